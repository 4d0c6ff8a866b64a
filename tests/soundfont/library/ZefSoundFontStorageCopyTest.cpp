/*
 * Exercises copying the SoundFonts and the assignments text from one storage to the other, in both
 * directions. Most tests start the copy through the library and pump messages until the result
 * arrives, collecting progress and result in a CopyOutcome; the midway cancellation calls the
 * copying function directly and gets its result back at once. Between them they check that a
 * failed or cancelled copy leaves no programs file at the destination, that a file there is either
 * replaced whole or left as it was, and that a second copy is refused while one is running.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

using namespace vlm::test;
using StorageKind = ZefSoundFontLibrary::StorageKind;

namespace
{
// The seed makes the content repeatable, and different seeds keep files of equal size
// distinguishable, which the comparisons rely on.
void writeRandomBytes(const juce::File& file, int count, int seed)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryBlock block((size_t)count);
    juce::Random random(seed);
    random.fillBitsRandomly(block.getData(), block.getSize());
    file.replaceWithData(block.getData(), block.getSize());
}

// A file that is missing or cannot be read counts as different, so this also serves as a check
// that the target exists.
bool sameContent(const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first, second;
    return a.loadFileAsData(first) && b.loadFileAsData(second) && first == second;
}

/** Everything a copy reports, in order. */
struct CopyOutcome
{
    std::vector<double> progress;
    std::optional<juce::Result> result;

    // The callbacks hold a pointer to this object, so it must stay in place and outlive the copy.
    std::function<void(double)> progressCallback()
    {
        return [this](double fraction) { progress.push_back(fraction); };
    }
    std::function<void(juce::Result)> doneCallback()
    {
        return [this](juce::Result r) { result = r; };
    }
};

class StorageCopyTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        host.extSource = 0;
        makeLibrary();
    }

    juce::File cloudRoot() const { return folders.documents(); }
    juce::File cloudSoundFonts() const { return cloudRoot().getChildFile("SoundFonts"); }

    // The kind names the source: Local copies from the local storage to iCloud, ICloud the other
    // way. Returns false only if no result came within the time limit; whether the copy succeeded
    // is in the outcome. Pass a fresh outcome, since a result left from an earlier run would end
    // the wait at once.
    bool runCopy(StorageKind kind, CopyOutcome& outcome, const juce::String& json = R"({"version": 1})",
                 std::shared_ptr<std::atomic<bool>> cancel = {})
    {
        library->startStorageSync(kind, json, cancel, outcome.progressCallback(), outcome.doneCallback());
        return pumpUntil([&outcome] { return outcome.result.has_value(); }, 60000);
    }

    static juce::StringArray temporaryFilesIn(const juce::File& folder)
    {
        juce::StringArray names;

        // Searches subfolders as well, and hidden files are included, so a dotted temporary file
        // would be found too.
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, true))
            if (file.getFileName().contains("_temp"))
                names.add(file.getFullPathName());

        return names;
    }
};
} // namespace

TEST_F(StorageCopyTest, CopiesTheSoundFontsAndWritesTheAssignments)
{
    writeRandomBytes(localSoundFonts().getChildFile("a.SF2"), 3000000, 1);
    writeRandomBytes(localSoundFonts().getChildFile("b.dls"), 500, 2);
    writeRandomBytes(localSoundFonts().getChildFile("notes.txt"), 500, 3);
    writeRandomBytes(localSoundFonts().getChildFile("sub/c.sf2"), 500, 4);
    writeRandomBytes(localSoundFonts().getChildFile(".d.sf2.icloud"), 20, 5);
    writeRandomBytes(cloudSoundFonts().getChildFile("a.SF2"), 100, 6);    // replaced
    writeRandomBytes(cloudSoundFonts().getChildFile("keep.sf2"), 100, 7); // stays
    // Not SoundFonts of the library: hidden, a copy's leftover, a pipe.
    writeRandomBytes(localSoundFonts().getChildFile(".hidden.sf2"), 100, 8);
    writeRandomBytes(localSoundFonts().getChildFile("e_temp1a2b3c4d.sf2"), 100, 9);
    const NamedPipe pipe(localSoundFonts().getChildFile("Pipe.sf2"));

    CopyOutcome outcome;
    ASSERT_TRUE(runCopy(StorageKind::Local, outcome, "{\"programs\": {}}"));
    flushMessages(); // progress posted before the result

    ASSERT_TRUE(outcome.result->wasOk()) << outcome.result->getErrorMessage();
    EXPECT_TRUE(
        sameContent(localSoundFonts().getChildFile("a.SF2"), cloudSoundFonts().getChildFile("a.SF2")));
    EXPECT_TRUE(
        sameContent(localSoundFonts().getChildFile("b.dls"), cloudSoundFonts().getChildFile("b.dls")));
    EXPECT_TRUE(cloudSoundFonts().getChildFile("keep.sf2").existsAsFile());
    for (const auto* absent :
         {"notes.txt", "sub", ".d.sf2.icloud", "d.sf2", ".hidden.sf2", "e_temp1a2b3c4d.sf2", "Pipe.sf2"})
        EXPECT_FALSE(cloudSoundFonts().getChildFile(absent).exists()) << absent;
    // The text handed to the copy must arrive unchanged, not parsed and written again.
    EXPECT_EQ(cloudRoot().getChildFile(ZefSoundFontLibrary::programsFileName).loadFileAsString(),
              "{\"programs\": {}}");
    EXPECT_TRUE(temporaryFilesIn(cloudRoot()).isEmpty());

    ASSERT_GE(outcome.progress.size(), 3u);
    EXPECT_EQ(outcome.progress.front(), 0.0);
    EXPECT_EQ(outcome.progress.back(), 1.0);
    // Reports must be at least one percent apart: 0.30 followed by 0.31 passes, 0.30 followed by
    // 0.305 does not. The small allowance absorbs rounding in the subtraction. Starting at 2
    // leaves the step from the opening 0.0 to the first report unchecked.
    for (size_t i = 2; i < outcome.progress.size(); ++i)
    {
        if (outcome.progress[i] < 1.0) // the end is always reported
        {
            EXPECT_GE(outcome.progress[i] - outcome.progress[i - 1], 0.01 - 1e-12) << i;
        }
    }
}

TEST_F(StorageCopyTest, ACopyFromICloudWaitsForFilesStillThere)
{
    CloudStandInFolders::setDownloadDelay(400);
    const auto content = folders.scratch().getChildFile("content.sf2");
    writeRandomBytes(content, 2000, 8);
    folders.addCloudOnlyFile("SoundFonts/Remote.sf2", content);
    writeRandomBytes(cloudSoundFonts().getChildFile("Here.dls"), 300, 9);

    CopyOutcome outcome;
    ASSERT_TRUE(runCopy(StorageKind::ICloud, outcome));

    ASSERT_TRUE(outcome.result->wasOk()) << outcome.result->getErrorMessage();
    EXPECT_TRUE(sameContent(content, localSoundFonts().getChildFile("Remote.sf2")));
    EXPECT_TRUE(localSoundFonts().getChildFile("Here.dls").existsAsFile());
    EXPECT_TRUE(localRoot().getChildFile(ZefSoundFontLibrary::programsFileName).existsAsFile());
}

TEST_F(StorageCopyTest, FailuresAndTheirTexts)
{
    CopyOutcome outcome;
    // iCloud stays unavailable for both runs. It is the destination of the first and the source of
    // the second, which is why the two texts differ.
    CloudStandInFolders::makeUnavailable();
    ASSERT_TRUE(runCopy(StorageKind::Local, outcome));
    EXPECT_EQ(outcome.result->getErrorMessage(), "The destination storage is not available");

    CopyOutcome fromCloud;
    ASSERT_TRUE(runCopy(StorageKind::ICloud, fromCloud));
    EXPECT_EQ(fromCloud.result->getErrorMessage(), "The source storage is not available");
    EXPECT_FALSE(localRoot().getChildFile(ZefSoundFontLibrary::programsFileName).exists());
}

TEST_F(StorageCopyTest, ADestinationThatCannotBeWrittenFailsWithoutTheAssignments)
{
    writeRandomBytes(localSoundFonts().getChildFile("a.sf2"), 500, 1);
    // With a plain file at the folder's path, the folder cannot be created and no SoundFont can be
    // written below it.
    cloudSoundFonts().replaceWithText("a file where the folder should be");

    CopyOutcome outcome;
    ASSERT_TRUE(runCopy(StorageKind::Local, outcome));

    EXPECT_TRUE(outcome.result->failed());
    EXPECT_TRUE(outcome.result->getErrorMessage().isNotEmpty());
    EXPECT_FALSE(cloudRoot().getChildFile(ZefSoundFontLibrary::programsFileName).exists());
}

TEST_F(StorageCopyTest, WithoutASoundFontsFolderOnlyTheAssignmentsAreWritten)
{
    localSoundFonts().deleteRecursively();

    CopyOutcome outcome;
    // An empty assignments text is still written, as a file of size 0, and a missing source folder
    // is not an error.
    ASSERT_TRUE(runCopy(StorageKind::Local, outcome, {}));
    flushMessages();

    EXPECT_TRUE(outcome.result->wasOk());
    EXPECT_EQ(outcome.progress, (std::vector<double>{0.0, 1.0}));
    const auto assignments = cloudRoot().getChildFile(ZefSoundFontLibrary::programsFileName);
    EXPECT_TRUE(assignments.existsAsFile());
    EXPECT_EQ(assignments.getSize(), 0);
}

TEST_F(StorageCopyTest, CancellingMidwayLeavesNoHalfWrittenFile)
{
    const auto source = folders.scratch().getChildFile("source");
    const auto destination = folders.scratch().getChildFile("destination");
    const int fileSize = 2500000;

    for (int i = 0; i < 5; ++i)
        writeRandomBytes(source.getChildFile("SoundFonts/f" + juce::String(i) + ".sf2"), fileSize, i);
    // This target exists beforehand with other content, so cancelling must leave either the old
    // bytes or the whole new file, never a mixture.
    writeRandomBytes(destination.getChildFile("SoundFonts/f2.sf2"), 100, 99);
    const auto unchangedThird = folders.scratch().getChildFile("third");
    destination.getChildFile("SoundFonts/f2.sf2").copyFileTo(unchangedThird);

    // The listing order is the file system's; cancel once two whole files
    // and a block of the third are through.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The total is five files plus the 16 bytes of the assignments text, so this is 5500000 /
    // 12500016, about 0.44. Two whole files end just below 0.40 and three at about 0.60, so the
    // flag is raised inside the third file.
    const double cancelAt = (2.0 * fileSize + 500000.0) / (5.0 * fileSize + 16.0);
    // Runs on the calling thread and returns the result, so no messages need pumping. The progress
    // callback sets the very flag the copy watches, which makes the moment of cancelling
    // independent of timing.
    const auto result = ZefSoundFontLibrary::copyStorageContents(source, destination, StorageKind::Local,
                                                                 "{\"programs\": {}}", cancel,
                                                                 [cancel, cancelAt](double fraction)
                                                                 {
                                                                     if (fraction >= cancelAt)
                                                                         *cancel = true;
                                                                 });

    EXPECT_EQ(result.getErrorMessage(), "Cancelled");
    EXPECT_FALSE(destination.getChildFile(ZefSoundFontLibrary::programsFileName).exists());
    EXPECT_TRUE(temporaryFilesIn(destination).isEmpty());

    // Which two files got through depends on the listing order, so the loop accepts any two. A
    // file not copied must be absent, except f2, which must still hold its earlier content.
    int copied = 0;
    for (int i = 0; i < 5; ++i)
    {
        const auto name = "SoundFonts/f" + juce::String(i) + ".sf2";
        const auto target = destination.getChildFile(name);

        if (sameContent(source.getChildFile(name), target))
            ++copied;
        else if (i == 2)
            EXPECT_TRUE(sameContent(unchangedThird, target));
        else
            EXPECT_FALSE(target.exists()) << name;
    }
    EXPECT_EQ(copied, 2);
}

TEST_F(StorageCopyTest, OneCopyAtATime)
{
    writeRandomBytes(localSoundFonts().getChildFile("a.sf2"), 500, 1);
    CopyOutcome first, second, fromDone;

    library->startStorageSync(StorageKind::Local, "{}", {}, {},
                              [&](juce::Result r)
                              {
                                  first.result = r;
                                  // Running is over by the time the result arrives.
                                  library->startStorageSync(StorageKind::Local, "{}", {}, {},
                                                            fromDone.doneCallback());
                              });
    // No messages are pumped between the two starts, so the first result has not been delivered
    // yet and this call must be refused. The refusal also arrives through the done callback.
    library->startStorageSync(StorageKind::Local, "{}", {}, {}, second.doneCallback());

    ASSERT_TRUE(pumpUntil([&] { return first.result && second.result && fromDone.result; }));
    EXPECT_TRUE(first.result->wasOk());
    EXPECT_EQ(second.result->getErrorMessage(), "A SoundFont storage copy is already in progress");
    EXPECT_TRUE(fromDone.result->wasOk());
}

TEST_F(StorageCopyTest, DestroyingTheLibraryCancelsARunningCopy)
{
    // The download delay is far longer than the test, so the copy can only end by being cancelled.
    CloudStandInFolders::setDownloadDelay(600000);
    folders.addCloudOnlyFile("SoundFonts/Slow.sf2", timGm6mb);
    bool called = false;

    library->startStorageSync(StorageKind::ICloud, "{}", {}, {}, [&called](juce::Result) { called = true; });
    pumpFor(300); // the copy now waits for the download

    // Destroying the library has to interrupt the wait for the download instead of sitting it out.
    // The unsigned difference stays right even if the millisecond counter wraps.
    const auto start = juce::Time::getMillisecondCounter();
    library.reset();
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 2000u);

    // Pumping again gives a callback that was already posted the chance to run; the done callback
    // must stay silent once the library is gone.
    pumpFor(300);
    EXPECT_FALSE(called);
    EXPECT_FALSE(localSoundFonts().getChildFile("Slow.sf2").exists());
}
