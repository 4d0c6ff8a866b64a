#include "tests/soundfont/library/LibraryTestSupport.h"

#include "platform/ICloudFiles.h"
#include "tests/support/ProbeProcess.h"
#include "tests/support/WorkerThreadsCheck.h"

using namespace vlm::test;

namespace
{
/** A named pipe standing for a file on a slow network: a reader that opens
    it waits in its read until the test releases the writer, and no flag or
    cancel reaches that wait. Once released, every reader gets a few bytes
    and the end of the file. */
class SlowRemoteFile
{
public:
    explicit SlowRemoteFile(const juce::File& location) : file(location)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_EQ(mkfifo(path(), 0600), 0);

        writer = std::thread(
            [this]
            {
                // Waits here until the first reader opens the pipe; the
                // readers then wait in their reads while it stays open.
                const int fd = ::open(path(), O_WRONLY);
                arrived = true;

                while (!released)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));

                sendAndClose(fd);

                // Readers that come later are served at once.
                while (!finished)
                {
                    sendAndClose(::open(path(), O_WRONLY | O_NONBLOCK));
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }

    ~SlowRemoteFile()
    {
        released = true;
        finished = true;

        // A writer still waiting for its first reader gets one.
        const int fd = ::open(path(), O_RDONLY | O_NONBLOCK);
        writer.join();

        if (fd >= 0)
            ::close(fd);

        file.deleteFile();
    }

    bool readerArrived() const { return arrived; }
    void release() { released = true; }

private:
    const char* path() const { return file.getFullPathName().toRawUTF8(); }

    static void sendAndClose(int fd)
    {
        if (fd < 0)
            return;

        const char bytes[] = "not yet a SoundFont";
        juce::ignoreUnused(::write(fd, bytes, sizeof(bytes)));
        ::close(fd);
    }

    const juce::File file;
    std::atomic<bool> arrived{false}, released{false}, finished{false};
    std::thread writer;
};

class LibraryWorkerThreadsTest : public LibraryTest
{
};
} // namespace

// Every worker the library starts stops by itself when the library goes,
// however loaded the machine is: loads, listings, an import, a storage copy
// and folder scans, cut off at different stages of their work.
TEST_F(LibraryWorkerThreadsTest, EveryWorkerEndsByItselfWhileTheCoresAreBusy)
{
    const auto soundFonts = localSoundFonts();
    const auto files = juce::Array<juce::File>{install(soundFonts, "TimGM6mb.sf2"),
                                               install(soundFonts, "FluidR3_GS.sf2", fluidR3Gs)};
    const auto importSource = install(folders.scratch(), "Imported.sf2", fluidR3Gs);

    const ThreadCensus threads;
    const ForcedKillWatch kills;
    {
        const BusyCores busy;

        for (int round = 0; round < 20; ++round)
        {
            auto& lib = makeLibrary();
            assignCurrent("TimGM6mb.sf2", round % 4);
            lib.loadForCurrentProgram();
            lib.listPresetNamesAsync(files, [](juce::Array<ZefSoundFontLibrary::PresetInfo>) {});
            lib.importUrlAsync(juce::URL(importSource), [](juce::Result) {});
            lib.startStorageSync(
                ZefSoundFontLibrary::StorageKind::Local, "{}", nullptr, [](double) {}, [](juce::Result) {});
            lib.rescanSoundFontFolder();
            pumpFor(round % 5 * 15);
            library.reset();
        }
    }

    EXPECT_EQ(kills.getKills(), 0);
    EXPECT_TRUE(pumpUntil([&threads] { return threads.backToStart(); })) << threads.describe();
}

// A worker blocked in a read that nothing can cancel (an iCloud download
// from a slow network file) is neither killed nor waited for without end:
// the library goes, and the worker ends once its read returns.
TEST_F(LibraryWorkerThreadsTest, AWorkerStuckInAReadIsLeftToEndByItselfWhenTheLibraryGoes)
{
    const auto item = folders.documents().getChildFile("SoundFonts").getChildFile("Slow.sf2");
    item.getParentDirectory().createDirectory();
    vlm::iCloudPlaceholderFor(item).replaceWithText("placeholder");
    SlowRemoteFile remote(folders.remoteDocuments().getChildFile("SoundFonts").getChildFile("Slow.sf2"));
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;

    const ThreadCensus threads;
    const ForcedKillWatch kills;
    makeLibrary();
    ASSERT_TRUE(pumpUntil([this] { return library->getCloudOnlyFiles().contains("Slow.sf2"); }));
    assignCurrent("Slow.sf2", 0);
    library->loadForCurrentProgram();
    ASSERT_TRUE(pumpUntil([&remote] { return remote.readerArrived(); }));

    {
        const HangGuard guard(30000, "the SoundFont library waits for a worker that cannot stop");
        library.reset();
    }
    EXPECT_EQ(kills.getKills(), 0);

    remote.release();
    EXPECT_TRUE(pumpUntil([&threads] { return threads.backToStart(); })) << threads.describe();
}

// The application quits while a SoundFont load on a worker pool and a tape
// import wait in reads that nothing cancels (files on a slow network). The
// reads return only once every static object of the process is gone; the
// jobs then finish, and the process still ends cleanly.
TEST_F(LibraryWorkerThreadsTest, JobsLeftRunningAtTheQuitFinishAfterTheStaticObjectsAreGone)
{
    const auto pipes = folders.scratch().getChildFile("pipes");
    ASSERT_TRUE(pipes.createDirectory());

    const auto output = runProbe(juce::File(VLM_WORKERS_AT_EXIT_PROBE), pipes.getFullPathName().toRawUTF8());

    for (const auto* step : {"both jobs wait in their reads", "the load was left running at the quit",
                             "the reads are released after every static object is gone", "the SoundFont loaded",
                             "the tape arrived", "both jobs ended"})
        EXPECT_TRUE(output.contains(step)) << step;
    for (const auto* fault : {"Sanitizer", "runtime error", "after the quit", "Leaked objects", "Assertion failure"})
        EXPECT_FALSE(output.contains(fault)) << fault;
    if (HasFailure())
        ADD_FAILURE() << output;
}
