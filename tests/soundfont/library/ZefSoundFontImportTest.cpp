/*
 * Brings SoundFont files into the library's local folder from plain files, file URLs and a local
 * HTTP server, and checks what is stored and what is reported. A refused or interrupted import
 * must leave no file there, and a good one copies its source without moving it. importFile()
 * returns its result, while importUrlAsync() hands it to a callback, so those tests pump the
 * message loop until it comes. Where order matters, the server holds its answers to keep one
 * import busy while others wait or the library is destroyed.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

#include "soundfont/library/ZefSoundFontImporter.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/soundfont/Sf2Fixture.h"

using namespace vlm::test;

namespace
{
class ImportTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        host.extSource = 0;
        makeLibrary();
    }

    // Makes the asynchronous import look synchronous: the callback fills the optional and the loop
    // is pumped until it has a value. After a timeout the expectation fails and the caller gets a
    // failed result with the text "no result".
    juce::Result importAndWait(const juce::URL& url)
    {
        std::optional<juce::Result> result;
        library->importUrlAsync(url, [&result](juce::Result r) { result = r; });
        EXPECT_TRUE(pumpUntil([&result] { return result.has_value(); }, 30000));
        return result.value_or(juce::Result::fail("no result"));
    }

    // Puts a copy into the scratch folder, which is not part of the library. The name is free, so
    // a valid SoundFont can be given an extension that does not fit it.
    juce::File outside(const juce::String& name, const juce::File& source = timGm6mb) const
    {
        return install(folders.scratch(), name, source);
    }
};
} // namespace

TEST_F(ImportTest, RejectsWhatIsNotASoundFontWithItsReason)
{
    const auto textAsDls = folders.scratch().getChildFile("Text.dls");
    // The files below are written straight into this folder, so it has to exist first.
    folders.scratch().createDirectory();
    textAsDls.replaceWithText("just some text, long enough to be read as something");

    auto withoutPresets = Sf2Fixture::single();
    withoutPresets.presets.clear(); // only the terminal preset record is left
    const auto bytes = withoutPresets.build();
    const auto emptySf2 = folders.scratch().getChildFile("Empty.sf2");
    emptySf2.replaceWithData(bytes.data(), bytes.size());

    // Lists its preset, but its sample header points past the sample data:
    // it could never load.
    auto pastTheData = Sf2Fixture::single();
    pastTheData.samples[0].end = 1000;
    const auto damaged = folders.scratch().getChildFile("Damaged.sf2");
    const auto damagedBytes = pastTheData.build();
    damaged.replaceWithData(damagedBytes.data(), damagedBytes.size());

    const auto bombBytes = Sf2Fixture::zoneBomb(2048, 2048).build();
    const auto bomb = folders.scratch().getChildFile("Bomb.sf2");
    bomb.replaceWithData(bombBytes.data(), bombBytes.size());

    // A plain open for reading waits until a pipe has a writer, so an import that opened it before
    // checking its type could hang here.
    const NamedPipe pipe(folders.scratch().getChildFile("Pipe.sf2"));

    // An absent path, a folder and an empty juce::File share one reason. Strings.sf3 holds a valid
    // SoundFont, so its name alone gets it refused, whereas Text.dls has a fitting name and fails
    // by its content.
    const struct
    {
        juce::File source;
        const char* error; // null: any reader text but "No presets found"
    } cases[] = {
        {folders.scratch().getChildFile("Absent.sf2"), "File does not exist"},
        {folders.scratch(), "File does not exist"},
        {juce::File(), "File does not exist"},
        {outside("Strings.sf3"), "Not a SoundFont 2 or DLS file"},
        {textAsDls, nullptr},
        {emptySf2, "No presets found"},
        {damaged, "SoundFont sample range is outside the sample data"},
        {bomb, "SoundFont is damaged: its presets expand to too many zones"},
        {pipe.file, "Not a SoundFont 2 or DLS file"},
    };

    for (const auto& c : cases)
    {
        const auto result = library->importFile(c.source, false);
        ASSERT_TRUE(result.failed()) << c.source.getFullPathName();

        if (c.error != nullptr)
            EXPECT_EQ(result.getErrorMessage(), c.error);
        else
            EXPECT_TRUE(result.getErrorMessage().isNotEmpty() &&
                        result.getErrorMessage() != "No presets found")
                << result.getErrorMessage();
    }

    // Checked once after all cases, and with folders counted, so nothing that any of the refused
    // imports left behind goes unseen.
    EXPECT_EQ(localSoundFonts().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(ImportTest, ACopyThatStopsHalfwayLeavesNoFileBehind)
{
    // Six blocks: the copy is told to stop before the fourth.
    const auto source = outside("Big.sf2");
    int blocks = 0;
    // The callback is asked before each block and answers false for calls 1 to 3, then true at the
    // fourth, as 4 > 3. A count of exactly 4 also shows that the copy does not ask again once told
    // to stop.
    const auto result = ZefSoundFontImporter::importFile(localSoundFonts(), source, false,
                                                         [&blocks] { return ++blocks > 3; });

    EXPECT_TRUE(result.failed());
    EXPECT_EQ(blocks, 4);
    // Hidden files included: the temporary file went too.
    EXPECT_EQ(localSoundFonts().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(ImportTest, StoresACopyUnderAFreeName)
{
    // The upper-case extension must be accepted and kept in the numbered names too.
    const auto piano = outside("Piano.SF2");
    // A folder does not take a name, but a copy cannot replace it either.
    localSoundFonts().getChildFile("Piano 3.SF2/inside").create();

    // The first copy takes "Piano.SF2" and the second "Piano 2.SF2", so the third import arrives
    // at the name held by the folder.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(library->importFile(piano, false).wasOk());

    const auto third = library->importFile(piano, false);
    EXPECT_FALSE(third.wasOk()); // "Piano 3.SF2" is the folder
    EXPECT_TRUE(third.getErrorMessage().startsWith("Could not copy SoundFont to "));

    EXPECT_TRUE(piano.existsAsFile()); // copied, not moved
    EXPECT_EQ(localSoundFonts().getChildFile("Piano.SF2").getSize(), timGm6mb.getSize());
    EXPECT_EQ(localSoundFonts().getChildFile("Piano 2.SF2").getSize(), timGm6mb.getSize());
}

TEST_F(ImportTest, AFileAlreadyInTheLibraryIsLeftAlone)
{
    const auto inLibrary = install(localSoundFonts(), "Piano.sf2");

    // The same file by its own path, and through a linked folder.
    const auto link = folders.scratch().getChildFile("linked");
    folders.scratch().createDirectory();
    // The object the call is made on is the target, and the argument is the link to create.
    ASSERT_TRUE(localSoundFonts().createSymbolicLink(link, true));

    // The second path differs as text but leads to the same file, so comparing path strings would
    // not be enough. A count of 1 rules out a second copy, and the size rules out a file cut short
    // by being copied onto itself.
    for (const auto& source : {inLibrary, link.getChildFile("Piano.sf2")})
    {
        EXPECT_TRUE(library->importFile(source, false).wasOk()) << source.getFullPathName();
        EXPECT_EQ(inLibrary.getSize(), timGm6mb.getSize());
        EXPECT_EQ(localSoundFonts().getNumberOfChildFiles(juce::File::findFiles), 1);
    }
}

TEST_F(ImportTest, UrlImportsReportOnTheMessageThread)
{
    const auto source = outside("Flute.sf2");
    std::vector<juce::Result> results;
    auto collect = [&results](juce::Result result)
    {
        // Has to be checked inside the callback, since only there is the calling thread known.
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
        results.push_back(result);
    };

    library->importUrlAsync(juce::URL(source), collect);
    ASSERT_TRUE(pumpUntil([&results] { return results.size() == 1; }));
    EXPECT_TRUE(results[0].wasOk());
    EXPECT_TRUE(localSoundFonts().getChildFile("Flute.sf2").existsAsFile());
    EXPECT_TRUE(source.existsAsFile());

    // A missing file is reported through the callback as well, with the same text that
    // importFile() gives.
    library->importUrlAsync(juce::URL(folders.scratch().getChildFile("Nothing.sf2")), collect);
    ASSERT_TRUE(pumpUntil([&results] { return results.size() == 2; }));
    EXPECT_EQ(results[1].getErrorMessage(), "File does not exist");
}

TEST_F(ImportTest, OtherUrlsAreDownloadedThroughTheTemporaryFolder)
{
    // This SoundFont must be installed on the machine; without it the assertion ends the test.
    const juce::File small("/usr/share/sounds/sf2/basic.sf2");
    juce::MemoryBlock soundFont;
    ASSERT_TRUE(small.loadFileAsData(soundFont));
    // The second path answers with an empty body, so that download has nothing to import.
    LocalHttpServer server({{"/fonts/Remote.sf2", soundFont}, {"/fonts/Empty.sf2", {}}});

    const auto downloaded = importAndWait(server.urlFor("/fonts/Remote.sf2"));
    EXPECT_TRUE(downloaded.wasOk()) << downloaded.getErrorMessage();
    EXPECT_EQ(localSoundFonts().getChildFile("Remote.sf2").getSize(), small.getSize());

    EXPECT_EQ(importAndWait(server.urlFor("/fonts/Empty.sf2")).getErrorMessage(), "Could not read Empty.sf2");

    // The downloads must be gone from the temporary folder after the failed import as well as
    // after the good one.
    const auto temporary = ZefSoundFontImporter::temporaryFolder();
    EXPECT_FALSE(temporary.getChildFile("Remote.sf2").exists());
    EXPECT_FALSE(temporary.getChildFile("Empty.sf2").exists());
}

TEST_F(ImportTest, TheNewestWaitingImportWins)
{
    juce::MemoryBlock soundFont;
    ASSERT_TRUE(juce::File("/usr/share/sounds/sf2/basic.sf2").loadFileAsData(soundFont));
    LocalHttpServer server({{"/Busy.sf2", soundFont}});
    // Held before the first request goes out, so that import is surely still running when the next
    // two are added.
    server.holdAnswers();
    const auto second = outside("Second.sf2");
    const auto third = outside("Third.sf2");
    juce::StringArray delivered;

    library->importUrlAsync(server.urlFor("/Busy.sf2"),
                            [&delivered](juce::Result) { delivered.add("busy"); });
    ASSERT_TRUE(pumpUntil([&server] { return server.requestCount() == 1; })); // the pool's thread now waits
    // Still waiting when the third import comes, so it is replaced: its file is not copied and its
    // callback is not called.
    library->importUrlAsync(juce::URL(second), [&delivered](juce::Result) { delivered.add("second"); });
    library->importUrlAsync(juce::URL(third),
                            [&delivered](juce::Result r) { delivered.add("third " + r.getErrorMessage()); });

    server.releaseAnswers();
    ASSERT_TRUE(pumpUntil([&delivered] { return delivered.size() == 2; }));
    // Both expected results are in by now. The extra time lets a wrongly kept "second" arrive and
    // spoil the comparison.
    pumpFor(300);

    // The space after "third" is followed by an empty error text, which means that the import
    // succeeded.
    EXPECT_EQ(delivered, juce::StringArray("busy", "third "));
    EXPECT_FALSE(localSoundFonts().getChildFile("Second.sf2").exists());
    EXPECT_TRUE(localSoundFonts().getChildFile("Third.sf2").existsAsFile());
    EXPECT_TRUE(localSoundFonts().getChildFile("Busy.sf2").existsAsFile());
}

TEST_F(ImportTest, DestroyingTheLibraryEndsADownloadThatGetsNoAnswer)
{
    LocalHttpServer server({{"/Silent.sf2", juce::MemoryBlock()}});
    server.holdAnswers();
    bool called = false;
    library->importUrlAsync(server.urlFor("/Silent.sf2"), [&called](juce::Result) { called = true; });
    // Once the server has seen the request, the download is truly under way and not just queued.
    ASSERT_TRUE(pumpUntil([&server] { return server.requestCount() == 1; }));

    const auto start = juce::Time::getMillisecondCounter();
    library.reset();
    // The destructor has to break the download off, not wait for an answer that is still held.
    // Unsigned subtraction stays right even if the millisecond counter wraps.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 2000u);

    pumpFor(300);
    EXPECT_FALSE(called);
}

TEST_F(ImportTest, ADestroyedLibraryCallsNothingBack)
{
    bool called = false;
    library->importUrlAsync(juce::URL(outside("Late.sf2")), [&called](juce::Result) { called = true; });
    // The loop has not been pumped since the request, so even a finished import cannot have
    // delivered yet. Any result already posted meets a destroyed library in the pump below.
    library.reset();

    pumpFor(500);
    EXPECT_FALSE(called);
}
