/*
 * Checks how the library keeps its list of favourite presets, both in memory and in a JSON file
 * under the local root. Some tests change the list through the library and compare it with what
 * the file holds. Others change the file from outside, then call loadFavorites() or wait for the
 * library to notice. The failure tests make the file unreadable or unwritable and look for the
 * library's message and a raised change counter.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

#include "soundfont/JuceSoundFontSource.h"

#include <sys/resource.h>

#include <csignal>
#include <string>

using namespace vlm::test;
using PresetRef = ZefSoundFontLibrary::PresetRef;

namespace
{
// Lets an expected list be written as a braced literal and compared with a whole juce::Array at
// once, so order counts as well as content.
juce::Array<PresetRef> refs(std::initializer_list<PresetRef> list)
{
    juce::Array<PresetRef> array;

    for (const auto& ref : list)
        array.add(ref);

    return array;
}

class FavoritesTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        // Set before the library is made, so that it never starts with a SoundFont as the current
        // source and no preset load runs beside the favourites.
        host.extSource = 0;
        makeLibrary();
    }

    juce::File favoritesFile() const
    {
        return localRoot().getChildFile(ZefSoundFontLibrary::favoritesFileName);
    }

    // Reads the file afresh, past the library's own list. When read() gives no value the result is
    // an empty list, so an empty result alone does not prove that the file was readable.
    juce::Array<PresetRef> inFile() const
    {
        return ZefSoundFontFavoritesFile::read(favoritesFile()).value_or(juce::Array<PresetRef>{});
    }
};

/** While it lives, no file of the process may grow: every write fails, as
    in a folder that cannot be written, also for root, whom permissions do
    not stop. */
class NoFileMayGrow
{
public:
    // Lowers only the soft limit: a process may raise that again up to its hard limit without
    // privileges, so the destructor can undo it. The limit holds for the whole process, including
    // a test log written to a file, so keep the object's scope small.
    NoFileMayGrow()
    {
        getrlimit(RLIMIT_FSIZE, &former);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write
        // fails with an error instead, which is what the tests need.
        formerHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = former;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }

    ~NoFileMayGrow()
    {
        // The limit goes back before the handler. The other way round, a write between the two
        // calls could still raise the signal under its default action.
        setrlimit(RLIMIT_FSIZE, &former);
        std::signal(SIGXFSZ, formerHandler);
    }

private:
    rlimit former{};
    void (*formerHandler)(int) = nullptr;
};
} // namespace

TEST_F(FavoritesTest, TogglingAppendsAndRemovesAndRewritesTheFile)
{
    library->toggleFavorite("A.sf2", 1);
    library->toggleFavorite("B.sf2", 2);
    library->toggleFavorite("A.sf2", 3);
    library->toggleFavorite("", 4); // ignored
    library->toggleFavorite("A.sf2", 1);

    // The first three calls give A1, B2, A3. The empty name adds nothing and the second A1 takes
    // the first out, which leaves B2, A3 in the order they were added.
    const auto expected = refs({{"B.sf2", 2}, {"A.sf2", 3}});
    EXPECT_EQ(library->getFavorites(), expected);
    EXPECT_TRUE(library->isFavorite("A.sf2", 3));
    // File names are compared with their case.
    EXPECT_FALSE(library->isFavorite("a.sf2", 3));

    juce::MemoryBlock bytes;
    ASSERT_TRUE(favoritesFile().loadFileAsData(bytes));
    const auto text = bytes.toString();
    // The cast matters: where char is signed, a 0xEF byte would read as -17 and never equal 0xEF,
    // so the check could not fail.
    EXPECT_NE((juce::uint8)bytes[0], 0xEF); // no byte-order mark
    EXPECT_TRUE(text.contains("\r\n"));
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    EXPECT_EQ((int)juce::JSON::parse(text)["version"], 1);

    // The file reads back into the same list.
    library->loadFavorites();
    EXPECT_EQ(library->getFavorites(), expected);

    // No temporary file is left beside it.
    EXPECT_EQ(localRoot().findChildFiles(juce::File::findFiles, false).size(), 1);
}

TEST_F(FavoritesTest, RemovingAFileDropsAllItsPresets)
{
    // The two A.sf2 entries have another between them, so removing just the first match or one run
    // would show.
    for (const auto& ref : {PresetRef{"A.sf2", 1}, PresetRef{"B.sf2", 2}, PresetRef{"A.sf2", 3}})
        library->toggleFavorite(ref.file, ref.preset);

    library->removeFavoritesForFile("A.sf2");

    EXPECT_EQ(library->getFavorites(), refs({{"B.sf2", 2}}));
    EXPECT_EQ(ZefSoundFontFavoritesFile::read(favoritesFile())->size(), 1);
}

TEST_F(FavoritesTest, FileContentDecidesWhatIsKept)
{
    // In the first row X.sf2 and Y.dls count, the latter without a preset number, while the empty
    // name and the bare 5 are dropped: 2. The last row checks how many entries stay, not which.
    const struct
    {
        std::string content;
        int expectedCount; // -1: the list in memory is unchanged
    } cases[] = {
        {R"({"favorites": [{"file": "X.sf2", "preset": 2}, {"file": ""}, 5, {"file": "Y.dls"}]})", 2},
        {R"({"favorites": "not an array"})", 0},
        {"{\"favorites\": [", -1},
        {"", -1},
        // Nesting the framework's parser could not survive, and values out
        // of range or outside the library: refused or left out.
        {"{\"favorites\": " + std::string(10000, '[') + std::string(10000, ']') + "}", -1},
        {R"({"favorites": [{"file": "A.sf2", "preset": 1e300}, {"file": "B.sf2", "preset": -5},
            {"file": "../C.sf2", "preset": 1}, {"file": "/tmp/D.sf2", "preset": 1}]})", 1},
    };

    for (const auto& c : cases)
    {
        // Puts a known entry in memory before each case. Without it, a list left by the case
        // before could pass for one that was kept or replaced.
        ASSERT_TRUE(ZefSoundFontFavoritesFile::write(favoritesFile(), refs({{"Kept.sf2", 0}})));
        library->loadFavorites();
        favoritesFile().replaceWithText(juce::String(c.content));
        library->loadFavorites();

        if (c.expectedCount < 0)
            EXPECT_EQ(library->getFavorites(), refs({{"Kept.sf2", 0}})) << c.content.substr(0, 60);
        else
            EXPECT_EQ(library->getFavorites().size(), c.expectedCount) << c.content.substr(0, 60);
    }
}

TEST_F(FavoritesTest, AFavoritesFileStillInICloudKeepsTheList)
{
    library->toggleFavorite("Kept.sf2", 0);
    // The file itself is gone and only its iCloud placeholder, a hidden name ending in .icloud, is
    // there. That must not be taken for an empty list.
    favoritesFile().deleteFile();
    localRoot().getChildFile(".SoundFontFavorites.json.icloud").replaceWithText("placeholder");

    library->loadFavorites();

    EXPECT_TRUE(library->isFavorite("Kept.sf2", 0));
}

TEST_F(FavoritesTest, AFileReplacedFromOutsideIsReadWithinASecond)
{
    library->toggleFavorite("Mine.sf2", 0);
    // Taken after the toggle, so only the change from outside can raise it.
    const auto counter = library->getLibraryChangeCounter();

    favoritesFile().replaceWithText(R"({"version": 1, "favorites": [{"file": "Theirs.sf2", "preset": 7}]})");
    // Moves the time well away from that of the save just made, which could otherwise fall within
    // the same tick of the file system's clock.
    favoritesFile().setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(5));

    EXPECT_TRUE(pumpUntil([this] { return library->isFavorite("Theirs.sf2", 7); }, 30000));
    EXPECT_GT(library->getLibraryChangeCounter(), counter);
    EXPECT_FALSE(library->isFavorite("Mine.sf2", 0));
}

TEST_F(FavoritesTest, AFileThatCannotBeReadKeepsTheListAndIsNeverWrittenOver)
{
    const auto three = refs({{"A.sf2", 1}, {"B.sf2", 2}, {"C.sf2", 3}});
    const auto counter = library->getLibraryChangeCounter();
    {
        // A pipe exists at the path but is no regular file. The toggle can then change only the
        // list in memory, and the pipe must still be there afterwards.
        const NamedPipe unreadable(favoritesFile());
        library->loadFavorites();
        library->toggleFavorite("D.sf2", 4);

        EXPECT_EQ(library->getFavorites(), refs({{"D.sf2", 4}}));
        EXPECT_FALSE(vlm::JuceSoundFontSource::isRegularFile(favoritesFile())) << "written over";
        EXPECT_TRUE(library->getLibraryMessage().isNotEmpty());
        EXPECT_GT(library->getLibraryChangeCounter(), counter);
    }

    if (geteuid() != 0) // permissions stop everyone but root
    {
        ASSERT_TRUE(ZefSoundFontFavoritesFile::write(favoritesFile(), three));
        // Mode 0 stops reading, yet a writable folder would still let a new file be renamed over
        // this one. Toggling E.sf2 must not do that.
        ASSERT_EQ(chmod(favoritesFile().getFullPathName().toRawUTF8(), 0), 0);
        library->loadFavorites();
        library->toggleFavorite("E.sf2", 5);
        ASSERT_EQ(chmod(favoritesFile().getFullPathName().toRawUTF8(), 0600), 0);
        EXPECT_EQ(inFile(), three);
        favoritesFile().deleteFile();
    }

    // Once the file reads again, what it holds comes first.
    ASSERT_TRUE(ZefSoundFontFavoritesFile::write(favoritesFile(), three));
    // The file's three entries replace what memory held, D.sf2 included, so this toggle adds D.sf2
    // instead of taking it out.
    library->toggleFavorite("D.sf2", 4);
    const auto four = refs({{"A.sf2", 1}, {"B.sf2", 2}, {"C.sf2", 3}, {"D.sf2", 4}});
    EXPECT_EQ(library->getFavorites(), four);
    EXPECT_EQ(inFile(), four);
    EXPECT_TRUE(library->getLibraryMessage().isEmpty());
}

TEST_F(FavoritesTest, ASaveThatFailsIsReportedThroughTheLibrary)
{
    const auto counter = library->getLibraryChangeCounter();
    {
        const NoFileMayGrow noWrites;
        library->toggleFavorite("A.sf2", 1);
    }
    EXPECT_EQ(library->getLibraryMessage(), "The SoundFont favourites could not be saved");
    EXPECT_GT(library->getLibraryChangeCounter(), counter);
    EXPECT_FALSE(favoritesFile().exists());

    // A save writes the whole list, so A.sf2, whose own save failed, reaches the file together
    // with B.sf2.
    library->toggleFavorite("B.sf2", 2);
    EXPECT_TRUE(library->getLibraryMessage().isEmpty());
    EXPECT_EQ(inFile(), refs({{"A.sf2", 1}, {"B.sf2", 2}}));
}
