#include "tests/soundfont/library/LibraryTestSupport.h"

#include "engine/ZefFactoryPrograms.h"
#include "programfiles/ProgramFile.h"
#include "soundfont/library/ZefSoundFontAssignmentJson.h"
#include "soundfont/library/ZefSoundFontFileFilter.h"
#include "soundfont/library/ZefSoundFontImporter.h"
#include "soundfont/library/ZefSoundFontStorageCopy.h"
#include "tests/support/LocalHttpServer.h"

#include <cstring>

using namespace vlm::test;
using PresetRef = ZefSoundFontLibrary::PresetRef;

namespace
{
/** Names that are no plain file names of the SoundFont folder: the
    framework's paths take a leading "~" for a home folder (the user's, or
    "~root" another user's), control characters are written back by the
    framework's JSON writer as escapes (BEL as \a), and U+FFFD stands for a
    character that could not be read. */
const juce::String oddNames[] = {"~",         "~root",     "~A.sf2",  "A\a.sf2", "\001A.sf2",
                                 "A\x1f.sf2", "A\x7f.sf2", "A\t.sf2", "A\n.sf2", "A\r.sf2",
                                 juce::String(juce::CharPointer_UTF8("A\xef\xbf\xbd.sf2"))};

const PresetRef valid{"b.sf2", 2};
const PresetRef validAfter{"c.sf2", 3};

/** Names as other tools write them in JSON: a surrogate without its other
    half is valid JSON but no text, and must cost only its own entry. */
struct EscapedName
{
    const char* what;
    const char* json;
};
const EscapedName surrogateNames[] = {{"lone high half", "\\ud800.sf2"},
                                      {"lone low half", "\\udc00.sf2"},
                                      {"reversed pair", "\\udc00\\ud800.sf2"}};

juce::String printable(const juce::String& name)
{
    return juce::JSON::toString(name, true);
}

/** A file of the name in the folder; the name is never taken as a path. */
juce::File fileNamed(const juce::File& folder, const juce::String& name)
{
    return juce::File(folder.getFullPathName() + "/" + name);
}

/** The programs form as the library writes it: the valid assignment for
    program 0 and one naming the odd file for program 1. */
juce::var programsWith(const juce::String& oddName)
{
    return ZefSoundFontAssignmentJson::writePrograms({{0, valid}, {1, {oddName, 1}}});
}

class OddNamesTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        host.extSource = 0; // no loads
        makeLibrary();
    }

    void expectOnlyTheValidAssignment()
    {
        EXPECT_EQ(library->getProgramAssignment(0), valid);
        EXPECT_EQ(library->getProgramAssignment(1), PresetRef{});
    }
};
} // namespace

TEST_F(OddNamesTest, AreRefusedAtEveryEntryWhileTheValidEntriesStay)
{
    const auto programsFile = localRoot().getChildFile(ZefSoundFontLibrary::programsFileName);
    const auto favoritesFile = library->getFavoritesFile();

    for (const auto& name : oddNames)
    {
        SCOPED_TRACE(printable(name));
        EXPECT_FALSE(PresetRef::isPlainFileName(name));

        // Written by the framework, read by the library: the stored programs,
        // the state with its edit assignment, the programs file.
        library->clearAssignments();
        library->restoreProgramsVar(
            ZefSoundFontAssignmentJson::parse(juce::JSON::toString(programsWith(name))));
        expectOnlyTheValidAssignment();

        const PresetRef odd{name, 1};
        const auto state = ZefSoundFontAssignmentJson::writeState(
            {{0, valid}, {1, odd}}, ZefSoundFontAssignmentJson::EditEntry{1, odd});
        library->clearAssignments();
        library->restoreStateVar(juce::JSON::toString(state));
        expectOnlyTheValidAssignment();
        EXPECT_FALSE(library->getEditAssignment().valid);

        library->clearAssignments();
        ASSERT_TRUE(programsFile.replaceWithText(juce::JSON::toString(programsWith(name))));
        library->loadProgramsFile();
        expectOnlyTheValidAssignment();

        juce::Array<PresetRef> favorites{valid, {name, 1}};
        ASSERT_TRUE(ZefSoundFontFavoritesFile::write(favoritesFile, favorites));
        library->loadFavorites();
        EXPECT_EQ(library->getFavorites(), juce::Array<PresetRef>{valid});

        // Given by the instrument or the views.
        library->setProgramAssignment(2, {name, 1});
        EXPECT_EQ(library->getProgramAssignment(2), PresetRef{});
        library->setEditAssignment({3, name, 1, true, true});
        EXPECT_EQ(library->getProgramAssignment(3), PresetRef{});
        library->toggleFavorite(name, 1);
        EXPECT_FALSE(library->isFavorite(name, 1));
        EXPECT_EQ(library->getFavorites(), juce::Array<PresetRef>{valid});

        EXPECT_FALSE(ZefSoundFontFileFilter::matches(name));
        EXPECT_FALSE(ZefSoundFontFileFilter::matches("." + name + ".icloud"));
    }
}

TEST_F(OddNamesTest, ASurrogateWithoutItsOtherHalfCostsOnlyItsOwnEntry)
{
    const auto entry = [](const juce::String& file, int preset)
    { return "{\"file\": \"" + file + "\", \"preset\": " + juce::String(preset) + "}"; };
    for (const auto& name : surrogateNames)
    {
        SCOPED_TRACE(name.what);
        // Programs 0 and 2 on either side of the odd one.
        const auto programs = "\"programs\": {\"0\": " + entry(valid.file, valid.preset) + ", \"1\": " +
                              entry(name.json, 1) + ", \"2\": " + entry(validAfter.file, validAfter.preset) + "}";
        const auto expectNeighboursOnly = [this]
        {
            EXPECT_EQ(library->getProgramAssignment(0), valid);
            EXPECT_EQ(library->getProgramAssignment(1), PresetRef{});
            EXPECT_EQ(library->getProgramAssignment(2), validAfter);
        };

        // A state, with the odd name in its edit entry too.
        library->clearAssignments();
        library->restoreStateVar("{\"version\": 2, " + programs + ", \"edit\": {\"program\": 1, \"file\": \"" +
                                 name.json + "\", \"preset\": 1}}");
        expectNeighboursOnly();
        EXPECT_FALSE(library->getEditAssignment().valid);

        // A bank: its SoundFont chunk as the instrument reads the user bank's,
        // and the programs file beside it.
        const auto programsForm = "{\"version\": 1, " + programs + "}";
        juce::MemoryOutputStream chunk;
        ASSERT_TRUE(vlm::bankfile::writeSoundFontChunk(chunk, programsForm));
        juce::MemoryInputStream chunkIn(chunk.getData(), chunk.getDataSize(), false);
        const auto chunkText = vlm::bankfile::readSoundFontChunk(chunkIn);
        ASSERT_TRUE(chunkText.has_value());
        library->clearAssignments();
        library->restoreProgramsVar(ZefSoundFontAssignmentJson::parse(*chunkText));
        expectNeighboursOnly();

        library->clearAssignments();
        ASSERT_TRUE(localRoot().getChildFile(ZefSoundFontLibrary::programsFileName).replaceWithText(programsForm));
        library->loadProgramsFile();
        expectNeighboursOnly();

        // A program file: the program comes without its SoundFont.
        auto record = factoryProgram(4);
        record.setName("Odd name");
        juce::MemoryOutputStream file;
        ASSERT_TRUE(vlm::bankfile::writeFileHeader(file, "VLMRProg", {1, 0, 39}, ProgramRecord::size));
        ASSERT_TRUE(file.write(record.bytes(), ProgramRecord::size));
        ASSERT_TRUE(vlm::bankfile::writeJsonChunk(file, "VLS1", entry(name.json, 1)));
        juce::MemoryInputStream fileIn(file.getData(), file.getDataSize(), false);
        const auto read = vlm::programfiles::readProgramFile(fileIn);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(std::memcmp(read->record.bytes(), record.bytes(), ProgramRecord::size), 0);
        EXPECT_EQ(read->assignment, PresetRef{});
    }
}

TEST_F(OddNamesTest, FilesSoNamedAreNeitherListedNorCopiedNorImported)
{
    library.reset(); // made again once the folder holds its files, so its first scan finds them all
    const auto folder = localSoundFonts();
    install(folder, valid.file);
    juce::StringArray onDisk;
    for (const auto& name : oddNames)
        if (name.endsWith(".sf2"))
            onDisk.add(name);
    for (const auto& name : onDisk)
    {
        ASSERT_TRUE(timGm6mb.copyFileTo(fileNamed(folder, name))) << printable(name);
        ASSERT_TRUE(fileNamed(folder, "." + name + ".icloud").create().wasOk()) << printable(name);
    }

    makeLibrary();
    ASSERT_TRUE(pumpUntil([this] { return !library->getInstalledFiles().isEmpty(); }));
    EXPECT_EQ(library->getInstalledFiles(), juce::Array<juce::File>{folder.getChildFile(valid.file)});
    EXPECT_EQ(ZefSoundFontStorageCopy::filesToCopy(folder, true),
              juce::Array<juce::File>{folder.getChildFile(valid.file)});

    const auto elsewhere = folders.scratch();
    elsewhere.createDirectory();
    for (const auto& name : onDisk)
    {
        SCOPED_TRACE(printable(name));
        const auto source = fileNamed(elsewhere, name);
        ASSERT_TRUE(timGm6mb.copyFileTo(source));
        // A copy that started would stop at once: nothing is written either way.
        const auto result = ZefSoundFontImporter::importFile(folder, source, false, [] { return true; });
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().contains("cannot be used for a SoundFont"))
            << result.getErrorMessage();
    }

    LocalHttpServer server(std::map<juce::String, juce::MemoryBlock>{{"/fonts/~A.sf2", {}}});
    std::optional<juce::Result> downloaded;
    library->importUrlAsync(server.urlFor("/fonts/~A.sf2"),
                            [&downloaded](juce::Result r) { downloaded = r; });
    ASSERT_TRUE(pumpUntil([&downloaded] { return downloaded.has_value(); }));
    EXPECT_TRUE(downloaded->getErrorMessage().contains("cannot be used for a SoundFont"))
        << downloaded->getErrorMessage();
    EXPECT_EQ(server.requestCount(), 0);

    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1 + 2 * onDisk.size())
        << "nothing was imported";
}
