/*
 * Checks how the processor finds, reads, converts, limits and saves the user bank, and how its
 * SoundFont assignments travel with it. Most tests put a file in place with a helper, then either
 * make a new processor, which reads it at start, or call loadUserPresets on a running one. They
 * then look at the engine's stored programs, the library's assignments, the files on disk and the
 * notice for the player. Marker names such as "P5", "Local", "Cloud" and "Changed" tell which
 * source the programs came from. The order of steps matters: a load without force goes by what was
 * read before and by the file's date.
 */
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefLegacyProgram.h"
#include "platform/PlatformFolders.h"
#include "programfiles/BankFile.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <cstring>

using vlm::test::ProcessorTest;
using Bank = vlm::bankfile::Bank;

namespace
{
/** A bank whose records are recognisable: program p has FREQ p % 25 and the
    name "P" followed by its number. */
Bank markedBank()
{
    auto bank = factoryBank();
    for (int p = 0; p < 128; ++p)
    {
        auto& record = bank[static_cast<size_t>(p)];
        // The remainder keeps the value within 0 to 24, so programs 5 and 30 both get 5; only the
        // name tells such programs apart. The other parameters stay as in the factory bank.
        record.parameters[0] = static_cast<std::int8_t>(p % 25);
        record.setName(("P" + std::to_string(p)).c_str());
    }
    return bank;
}

/** Writes a bank file dated a little later than anything read so far: file
    times have whole seconds only. */
void writeBankFile(const juce::File& file, const Bank& bank, vlm::bankfile::Version version,
                   const juce::String* soundFontJson = nullptr)
{
    // The count lasts for the whole test process, so two writes within one second still get
    // different dates: the first is 2 seconds ahead, the next 3.
    static int secondsAhead = 0;
    // An output stream on an existing file appends to it, so the old bank has to go first.
    file.deleteFile();
    {
        // The stream lives in its own block: closing it flushes the data and would otherwise
        // replace the date set afterwards.
        juce::FileOutputStream out(file);
        // A failed ASSERT leaves only this helper, which therefore returns void; the calling test
        // goes on and the file keeps its plain date.
        ASSERT_TRUE(vlm::bankfile::writeBank(out, bank, version));
        // A null pointer writes no chunk at all, while a blank string writes a chunk with blank
        // text. The load treats the two differently.
        if (soundFontJson != nullptr) {
            ASSERT_TRUE(vlm::bankfile::writeSoundFontChunk(out, *soundFontJson));
        }
    }
    file.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(2 + secondsAhead++));
}

std::string storedName(ZEFAudioProcessor& processor, int program)
{
    return processor.getEngine().getProgram(program).getName();
}

/** The programs chunk as the framework writes it: program 7 with "A.sf2",
    program 8 with the given file name. */
std::string frameworkWrittenPrograms(const juce::String& program8File)
{
    return juce::JSON::toString(
               ZefSoundFontAssignmentJson::writePrograms({{7, {"A.sf2", 1}}, {8, {program8File, 1}}}))
        .toStdString();
}

// Writes a 12-byte header with the version in bytes 4 to 6, then the bare records. Nothing is
// deleted first, so the file must not exist yet, or the data would land behind the old content.
void writeLegacyFile(const juce::File& file, const Bank& bank, vlm::bankfile::Version version)
{
    juce::FileOutputStream out(file);
    const std::uint8_t header[12] = {'V', 'L', 'M', '2', static_cast<std::uint8_t>(version.major),
                                     static_cast<std::uint8_t>(version.minor), static_cast<std::uint8_t>(version.patch),
                                     0, 0, 128, 0, 135};
    out.write(header, sizeof header);
    out.write(bank.data(), vlm::bankfile::recordBytes);
}

// Compares only the first numParameters bytes, so records that differ in name or terminator still
// count as the same.
bool sameParameters(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::numParameters) == 0;
}
} // namespace

TEST_F(ProcessorTest, WithoutAnyBankTheFactoryBankIsLoadedAndSaved)
{
    auto processor = makeProcessor();
    const auto file = processor->getBankFile();
    ASSERT_TRUE(file.existsAsFile());
    // 17296 is the 16-byte header plus the 17280 bytes of records compared below. The 8 are the
    // SoundFont chunk's tag and length, four bytes each, followed by its JSON text in UTF-8.
    EXPECT_EQ(file.getSize(), 17296 + 8 + juce::JSON::toString(processor->getSoundFontLibrary()->createProgramsVar())
                                              .getNumBytesAsUTF8());

    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    const std::uint8_t header[] = {0x56, 0x4C, 0x4D, 0x52, 0x42, 0x61, 0x6E, 0x6B,
                                   0x01, 0x00, 0x27, 0x00, 0x00, 0x00, 0x43, 0x80};
    EXPECT_EQ(0, std::memcmp(bytes.getData(), header, sizeof header));
    const auto factory = factoryBank();
    EXPECT_EQ(0, std::memcmp(static_cast<const char*>(bytes.getData()) + 16, factory.data(), 17280));
    EXPECT_EQ(processor->getEngine().getCurrentProgram(), 0);
    // The start also has to bring program 0 into the edit buffer, not just fill the stored
    // programs.
    EXPECT_TRUE(sameParameters(processor->getEngine().getEditBuffer(), factory[0]));
}

TEST_F(ProcessorTest, TheBankFileIsReadOnceUnlessForced)
{
    auto processor = makeProcessor();
    const auto file = processor->getBankFile();
    writeBankFile(file, markedBank(), {1, 0, 39});
    processor->loadUserPresets(false);
    EXPECT_EQ(storedName(*processor, 5), "P5");

    // The same file again is not read without force.
    processor->getEngine().setProgramName(5, "Changed");
    // "Changed" exists only in the engine, so it survives exactly when the file is not read; the
    // forced load then brings "P5" back from the file.
    processor->loadUserPresets(false);
    EXPECT_EQ(storedName(*processor, 5), "Changed");
    processor->loadUserPresets(true);
    EXPECT_EQ(storedName(*processor, 5), "P5");
}

TEST_F(ProcessorTest, AnOldBankIsConvertedAndWrittenAgain)
{
    {
        // This processor only supplies the bank's path. The one made after the block finds the old
        // file at its start and converts it.
        auto processor = makeProcessor();
        auto bank = markedBank();
        writeBankFile(processor->getBankFile(), bank, {1, 0, 26});
    }
    auto processor = makeProcessor();
    juce::MemoryBlock bytes;
    processor->getBankFile().loadFileAsData(bytes);
    // Byte 10 holds the last part of the version: the file was written with 26, so 39 shows that
    // the converted bank was saved over it.
    EXPECT_EQ(static_cast<const std::uint8_t*>(bytes.getData())[10], 39);

    // The expectation runs through the same conversion function, so this proves that the load
    // applies it to the stored record, not that each converted value is right.
    auto expected = markedBank()[9];
    convertLegacyProgram(expected.bytes());
    EXPECT_TRUE(sameParameters(processor->getEngine().getProgram(9), expected));
}

TEST_F(ProcessorTest, TheSoundFontChunkDecidesTheAssignments)
{
    auto processor = makeProcessor();
    auto* library = processor->getSoundFontLibrary();
    const auto file = processor->getBankFile();
    // Assignments come from this file when the bank brings no usable chunk. The steps below use
    // programs 7, 8 and 9 in turn, so a leftover of an earlier step cannot pass for a result.
    const auto programsFile = library->getStorageRoot().getChildFile(ZefSoundFontLibrary::programsFileName);

    const juce::String withProgram7 = R"({"version": 1, "programs": {"7": {"file": "A.sf2", "preset": 2}}})";
    writeBankFile(file, markedBank(), {1, 0, 39}, &withProgram7);
    processor->loadUserPresets(true);
    EXPECT_EQ(library->getProgramAssignment(7).file, "A.sf2");

    const juce::String empty = "  ";
    // Relies on the step before, which gave program 7 a file: only then does an empty assignment
    // show that the blank chunk cleared it.
    writeBankFile(file, markedBank(), {1, 0, 39}, &empty);
    processor->loadUserPresets(true);
    EXPECT_TRUE(library->getProgramAssignment(7).file.isEmpty()) << "an empty chunk clears";

    programsFile.replaceWithText(R"({"version": 1, "programs": {"8": {"file": "B.sf2", "preset": 1}}})");
    writeBankFile(file, markedBank(), {1, 0, 39});
    processor->loadUserPresets(true);
    EXPECT_EQ(library->getProgramAssignment(8).file, "B.sf2") << "no chunk: the programs file";

    // A chunk longer than the limit counts as absent.
    juce::MemoryOutputStream huge;
    // Only the tag and a length are written, with no text behind them. 2097153 is one more than 2
    // x 1024 x 1024.
    huge.write("VLSF", 4);
    huge.writeInt(2097153);
    writeBankFile(file, markedBank(), {1, 0, 39});
    // The stream opens at the file's end, so the chunk lands behind the records. The write also
    // sets the date back to the present, which is why the load below is forced.
    juce::FileOutputStream(file).write(huge.getData(), huge.getDataSize());
    programsFile.replaceWithText(R"({"version": 1, "programs": {"9": {"file": "C.sf2", "preset": 1}}})");
    processor->loadUserPresets(true);
    EXPECT_EQ(library->getProgramAssignment(9).file, "C.sf2");
}

TEST_F(ProcessorTest, ADamagedSoundFontChunkAtStartUpKeepsTheProgramsAndTheBankAside)
{
    // A damaged chunk cannot be used as a whole, so program 7 keeps "Side.sf2" from the programs
    // file. Otherwise the chunk decides and just its bad entries are dropped: with "../A.sf2"
    // program 7 ends up empty and does not fall back to "Side.sf2".
    const struct
    {
        const char* what;
        std::string chunk;
        bool damaged;
        const char* program7File; // after the start
    } cases[] = {
        {"ten thousand nested arrays", std::string(10000, '[') + std::string(10000, ']'), true, "Side.sf2"},
        {"cut short", R"({"version": 1, "programs": {"7": )", true, "Side.sf2"},
        {"not an object", "[1, 2]", true, "Side.sf2"},
        {"numbers out of range",
         R"({"version": 1, "programs": {"7": {"file": "A.sf2", "preset": 1e300},
            "99999999999999999999": {"file": "B.sf2", "preset": 1}, "8": {"file": "C.sf2", "preset": -5}}})",
         false, "A.sf2"},
        {"files outside the library",
         R"({"version": 1, "programs": {"7": {"file": "../A.sf2", "preset": 1}, "8": {"file": "/tmp/A.sf2", "preset": 1}}})",
         false, ""},
        // Odd names beside a valid one, written as the framework writes them:
        // only the odd entries go.
        {"a control character", frameworkWrittenPrograms("B\a.sf2"), false, "A.sf2"},
        {"the home folder", frameworkWrittenPrograms("~"), false, "A.sf2"},
        {"another user's home folder", frameworkWrittenPrograms("~root"), false, "A.sf2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::File bankFile, programsFile;
        {
            auto processor = makeProcessor();
            bankFile = processor->getBankFile();
            programsFile = processor->getSoundFontLibrary()->getStorageRoot().getChildFile(
                ZefSoundFontLibrary::programsFileName);
        }
        // Runs after the processor above is gone, so copies left by the previous case, or made by
        // that processor, do not enter this case's count.
        for (const auto& old : bankFile.getParentDirectory().findChildFiles(juce::File::findFiles, false,
                                                                             "UserPresets.vlmrabank.unreadable-*"))
            old.deleteFile();
        programsFile.replaceWithText(R"({"version": 1, "programs": {"7": {"file": "Side.sf2", "preset": 1}}})");
        // Written in place: a new processor reads whatever the file's date.
        bankFile.deleteFile();
        {
            juce::FileOutputStream out(bankFile);
            ASSERT_TRUE(vlm::bankfile::writeBank(out, markedBank(), {1, 0, 39}));
            // The length is passed along, so the chunk's text is taken by its size rather than up
            // to a terminator.
            ASSERT_TRUE(vlm::bankfile::writeSoundFontChunk(
                out, juce::String::fromUTF8(c.chunk.data(), static_cast<int>(c.chunk.size()))));
        }
        // Taken before the next processor starts, because that one may move the file aside and
        // save a new one in its place.
        const auto written = bankFile.loadFileAsString();

        auto processor = makeProcessor();
        // The records must load in every case; damage in the chunk costs at most the assignments.
        EXPECT_EQ(storedName(*processor, 5), "P5");
        EXPECT_EQ(processor->getEngine().getProgram(5).parameters[0], 5);
        auto* library = processor->getSoundFontLibrary();
        EXPECT_EQ(library->getProgramAssignment(7).file, c.program7File);
        // Holds for all cases: the chunk's entry for program 8 is either missing or dropped, and
        // the programs file names only program 7.
        EXPECT_TRUE(library->getProgramAssignment(8).file.isEmpty());
        const auto aside = bankFile.getParentDirectory().findChildFiles(juce::File::findFiles, false,
                                                                        "UserPresets.vlmrabank.unreadable-*");
        // An ASSERT, because the checks below index the first copy.
        ASSERT_EQ(aside.size(), c.damaged ? 1 : 0);
        // The player is told of a damaged chunk as of a damaged bank.
        const auto notice = processor->takeUserBankNotice();
        if (c.damaged)
        {
            EXPECT_EQ(aside[0].loadFileAsString(), written);
            EXPECT_TRUE(notice.contains(bankFile.getFullPathName() + " could not be read")) << notice;
            EXPECT_TRUE(notice.contains(aside[0].getFileName())) << notice;
            EXPECT_TRUE(notice.contains("without their SoundFont assignments")) << notice;
        }
        else
        {
            EXPECT_TRUE(notice.isEmpty()) << notice;
        }
    }
}

TEST_F(ProcessorTest, ALegacyBankIsTakenOnceAndItsOldGlideValuesMended)
{
    const auto dataFolder = ZEFAudioProcessor::getAppDataFolder();
    auto bank = markedBank();
    // Has to be there before the first processor, since a start without any bank saves one of its
    // own and the legacy file would no longer be needed.
    writeLegacyFile(dataFolder.getChildFile("UserPresets.dat"), bank, {0, 0, 32});
    auto processor = makeProcessor();
    // The first, a middle and the last program stand for the whole bank. The names show that the
    // records really came from the legacy file and not from the factory bank.
    for (int p : {0, 64, 127})
    {
        const auto record = processor->getEngine().getProgram(p);
        EXPECT_EQ(record.parameters[78], 1);
        EXPECT_EQ(record.parameters[79], 100);
        EXPECT_EQ(record.parameters[80], 2);
        EXPECT_EQ(storedName(*processor, p), "P" + std::to_string(p));
    }
    EXPECT_TRUE(processor->getBankFile().existsAsFile());
}

TEST_F(ProcessorTest, AnUnreadableBankIsKeptAsideBeforeTheFallbackIsSaved)
{
    juce::File bankFile;
    {
        auto processor = makeProcessor();
        bankFile = processor->getBankFile();
        EXPECT_EQ(processor->takeUserBankNotice(), "") << "a missing bank is no news";
    }
    // The text begins like a bank but has only 26 bytes, far fewer than the 17296 of a bank
    // without a chunk.
    bankFile.replaceWithText("VLMRBank but not much else");
    auto processor = makeProcessor();
    const auto aside = bankFile.getParentDirectory().findChildFiles(juce::File::findFiles, false,
                                                                    "UserPresets.vlmrabank.unreadable-*");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].loadFileAsString(), "VLMRBank but not much else");
    // The original has moved aside, so a file at the old path is the newly saved fallback.
    EXPECT_TRUE(bankFile.existsAsFile());

    // The player hears of it once: which file, where it went, what plays.
    const auto notice = processor->takeUserBankNotice();
    EXPECT_TRUE(notice.contains(bankFile.getFullPathName() + " could not be read")) << notice;
    EXPECT_TRUE(notice.contains("kept beside it as " + aside[0].getFileName())) << notice;
    EXPECT_TRUE(notice.contains("factory programs are loaded")) << notice;
    // Taking the notice also empties it, so a second call has nothing to tell.
    EXPECT_EQ(processor->takeUserBankNotice(), "");

    // The bank saved in its place reads again without a word.
    processor.reset();
    // The reset before this matters: a plain assignment would build the new processor while the
    // old one still exists.
    processor = makeProcessor();
    EXPECT_EQ(processor->takeUserBankNotice(), "");
}

TEST_F(ProcessorTest, ValuesFromABankFileAreLimited)
{
    auto bank = markedBank();
    bank[3].parameters[115] = 127; // DL:FEEDBACK, at most 100
    bank[3].terminator = 9;
    {
        auto processor = makeProcessor();
        writeBankFile(processor->getBankFile(), bank, {1, 0, 39});
    }
    // The second processor reads the file at its start: 127 comes out as 100 and the terminator 9
    // as 0.
    auto processor = makeProcessor();
    const auto record = processor->getEngine().getProgram(3);
    EXPECT_EQ(record.parameters[115], 100);
    EXPECT_EQ(record.terminator, 0);
}

TEST_F(ProcessorTest, PlugInsOutsideTheApplicationKeepTheirBankInApplicationSupport)
{
    const auto support = folders.scratch().getChildFile("support");
    // The override holds for the whole process and is lifted on the test's last line. The checks
    // in between are EXPECTs, since a failing ASSERT would return early and leave later tests with
    // this folder.
    vlm::PlatformFolders::setApplicationSupportFolderForTests(support);
    auto vst3 = makeProcessor(juce::AudioProcessor::wrapperType_VST3);
    auto standalone = makeProcessor();
    EXPECT_EQ(vst3->getBankFile(), support.getChildFile("VELMORA/UserPresets.vlmrabank"));
    EXPECT_EQ(standalone->getBankFile(), ZEFAudioProcessor::getAppDataFolder().getChildFile("UserPresets.vlmrabank"));
    EXPECT_TRUE(vst3->getBankFile().existsAsFile());
    vlm::PlatformFolders::setApplicationSupportFolderForTests({});
}

TEST_F(ProcessorTest, TheCloudCopyIsUsedWhenPresentAndNeverReplacedWhilePending)
{
    const auto cloudCopy = folders.documents().getChildFile("UserPresets.vlmrabank");
    auto cloudBank = markedBank();
    // Program 0's name is the only difference between the cloud and the local bank, so it tells
    // which one was read.
    cloudBank[0].setName("Cloud");

    auto processor = makeProcessor();
    processor->setPresetSaveLocation(1);
    ASSERT_TRUE(processor->saveUserPresets());
    EXPECT_TRUE(cloudCopy.existsAsFile()) << "a save also writes the cloud copy";

    // Present: the cloud copy is the source.
    writeBankFile(cloudCopy, cloudBank, {1, 0, 39});
    processor->loadUserPresets(true);
    EXPECT_EQ(storedName(*processor, 0), "Cloud");

    // Still only a placeholder: the local bank is read, nothing is written.
    auto localBank = markedBank();
    localBank[0].setName("Local");
    writeBankFile(processor->getBankFile(), localBank, {1, 0, 39});
    folders.scratch().createDirectory();
    cloudCopy.moveFileTo(folders.scratch().getChildFile("saved-cloud-copy"));
    vlm::test::CloudStandInFolders::setDownloadDelay(300);
    folders.addCloudOnlyFile("UserPresets.vlmrabank", folders.scratch().getChildFile("saved-cloud-copy"));
    // writeBankFile dated this file ahead of the clock, so even a save within the same second
    // would change the date and be noticed.
    const auto localBefore = processor->getBankFile().getLastModificationTime();
    processor->loadUserPresets(true);
    EXPECT_EQ(storedName(*processor, 0), "Local");
    EXPECT_EQ(processor->getBankFile().getLastModificationTime(), localBefore);
    // The download may or may not have finished by now; what must not appear is an empty file in
    // its place.
    EXPECT_FALSE(cloudCopy.existsAsFile() && cloudCopy.getSize() == 0);

    // Once downloaded and newer, a load without force takes it.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return cloudCopy.existsAsFile(); }));
    cloudCopy.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(5));
    processor->loadUserPresets(false);
    EXPECT_EQ(storedName(*processor, 0), "Cloud");
}

TEST_F(ProcessorTest, AConvertedBankIsReadAgainOnlyWhenWritingItBackFailed)
{
    // An old date makes a rewritten file clearly newer than the one that was read, which is what
    // the first half below depends on.
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    const auto versionByte = [](const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        // Gives -1 for a file that is missing or too short to have a byte 10, so a comparison with
        // 39 fails cleanly.
        return bytes.getSize() > 10 ? static_cast<const std::uint8_t*>(bytes.getData())[10] : -1;
    };

    // Written back: the new file counts as read.
    {
        auto processor = makeProcessor();
        writeBankFile(processor->getBankFile(), markedBank(), {1, 0, 26});
        processor->getBankFile().setLastModificationTime(anHourAgo);
        processor->loadUserPresets(true);
        EXPECT_EQ(versionByte(processor->getBankFile()), 39);
        processor->getEngine().setProgramName(5, "Changed");
        // The write-back gave the file a present date. Had the processor remembered the date of an
        // hour ago, the file would look new here and "Changed" would be lost.
        processor->loadUserPresets(false);
        EXPECT_EQ(storedName(*processor, 5), "Changed");
    }

    // Not written back (the local bank's place is taken by a folder): the
    // next load converts and writes again.
    auto processor = makeProcessor();
    processor->setPresetSaveLocation(1);
    ASSERT_TRUE(processor->saveUserPresets());
    const auto cloudCopy = folders.documents().getChildFile("UserPresets.vlmrabank");
    writeBankFile(cloudCopy, markedBank(), {1, 0, 26});
    cloudCopy.setLastModificationTime(anHourAgo);
    const auto localBank = processor->getBankFile();
    // A folder with the bank's name makes every save to that path fail. The file has to be deleted
    // first, since the folder cannot be created while it is there.
    ASSERT_TRUE(localBank.deleteFile() && localBank.createDirectory());
    processor->loadUserPresets(true);
    EXPECT_EQ(storedName(*processor, 5), "P5");
    EXPECT_TRUE(localBank.isDirectory());

    processor->getEngine().setProgramName(5, "Changed");
    ASSERT_TRUE(localBank.deleteRecursively());
    // The cloud copy still has its old date and no force is given, so it is read again only
    // because the conversion could not be saved before.
    processor->loadUserPresets(false);
    EXPECT_EQ(storedName(*processor, 5), "P5");
    EXPECT_EQ(versionByte(localBank), 39);
}

TEST_F(ProcessorTest, ADamagedCloudCopyGivesWayToTheLocalBankAndSaysSo)
{
    auto processor = makeProcessor();
    processor->setPresetSaveLocation(1);
    auto localBank = markedBank();
    localBank[0].setName("Local");
    writeBankFile(processor->getBankFile(), localBank, {1, 0, 39});
    const auto cloudCopy = folders.documents().getChildFile("UserPresets.vlmrabank");
    // No save has run here that would have created the cloud folder, so the test makes it before
    // writing into it.
    ASSERT_TRUE(cloudCopy.getParentDirectory().createDirectory());
    ASSERT_TRUE(cloudCopy.replaceWithText("VLMRBank cut short"));

    processor->loadUserPresets(true);
    EXPECT_EQ(storedName(*processor, 0), "Local");
    const auto notice = processor->takeUserBankNotice();
    EXPECT_TRUE(notice.contains(cloudCopy.getFullPathName() + " could not be read")) << notice;
    // The notice has to name two files: the damaged cloud copy, and the local bank whose programs
    // play instead.
    EXPECT_TRUE(notice.contains("programs of " + processor->getBankFile().getFullPathName() + " are loaded"))
        << notice;
}
