/*
 * Checks the iCloud file functions against local folders that stand in for the container and its
 * remote copies. Tests that use the fixture put an item into one state (absent, placeholder only,
 * evicted or delayed), then ask for its status, request it or wait for it. The outcome is read
 * from the return value and usually also from the files on disk. Waits that must end early are
 * given 60 s and have to return within half of that, so a slow machine does not fail them.
 */
#include "platform/ICloudFiles.h"

#include "platform/CloudContainerStandIn.h"
#include "tests/support/CloudStandInFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>

using namespace vlm;
using vlm::test::CloudStandInFolders;

namespace
{
constexpr auto standalone = WrapperKind::standalone;
constexpr auto auv3 = WrapperKind::audioUnitV3;
constexpr auto vst3 = WrapperKind::vst3;
constexpr auto audioUnit = WrapperKind::audioUnit;

// The platform layer's kinds are the framework's wrapper types, value for value.
#define VLM_SAME_KIND(kind, juceType) \
    static_assert(static_cast<int>(WrapperKind::kind) == juce::AudioProcessor::juceType, #kind)
// A value that differs on either side stops the build, with the kind's name as the message.
VLM_SAME_KIND(undefined, wrapperType_Undefined);
VLM_SAME_KIND(vst, wrapperType_VST);
VLM_SAME_KIND(vst3, wrapperType_VST3);
VLM_SAME_KIND(audioUnit, wrapperType_AudioUnit);
VLM_SAME_KIND(audioUnitV3, wrapperType_AudioUnitv3);
VLM_SAME_KIND(aax, wrapperType_AAX);
VLM_SAME_KIND(standalone, wrapperType_Standalone);
VLM_SAME_KIND(unity, wrapperType_Unity);
VLM_SAME_KIND(lv2, wrapperType_LV2);
#undef VLM_SAME_KIND

// The size is part of the name, so contents of 12 and 13 bytes can exist side by side in one test,
// while asking for the same size again rewrites the same file.
juce::File sampleContent(const CloudStandInFolders& folders, int bytes)
{
    const auto file = folders.scratch().getChildFile("content" + juce::String(bytes));
    file.getParentDirectory().createDirectory();
    // Zeros are enough, because the tests compare sizes and never the bytes themselves.
    juce::MemoryBlock block((size_t)bytes, true);
    file.replaceWithData(block.getData(), block.getSize());
    return file;
}

juce::uint32 millisecondsSince(juce::uint32 start)
{
    return millisecondsBetween(start, juce::Time::getMillisecondCounter());
}

/** Well short of the 60 s waits the tests ask for, yet beyond any delay a
    busy machine adds to a wait that ends early. */
constexpr juce::uint32 notWaitedOutMs = 30000;

class ICloudFilesTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before it destroys the fixture's members, so downloads still pending,
    // such as one delayed by 60 s, are cancelled while the folders exist.
    void TearDown() override { CloudContainerStandIn::cancelPendingDownloads(); }

    CloudStandInFolders folders;
};
} // namespace

TEST_F(ICloudFilesTest, AvailabilityFollowsTheContainerAndTheWayTheHostAsks)
{
    for (auto wrapper : {standalone, auv3, vst3, audioUnit})
        EXPECT_TRUE(isICloudAvailable(wrapper)) << static_cast<int>(wrapper);

    // Without "Documents" only the application and its extension, which ask
    // the system, see a container.
    folders.documents().deleteRecursively();
    EXPECT_TRUE(isICloudAvailable(standalone));
    EXPECT_TRUE(isICloudAvailable(auv3));
    EXPECT_FALSE(isICloudAvailable(vst3));
    EXPECT_FALSE(isICloudAvailable(audioUnit));

    // With the container itself gone, asking the system finds nothing either.
    folders.container().deleteRecursively();
    EXPECT_FALSE(isICloudAvailable(standalone));

    // The container comes back first. The application would then see it again even without
    // "Documents", as above, so the refusal below can only come from makeUnavailable().
    folders.container().createDirectory();
    CloudStandInFolders::makeUnavailable();
    EXPECT_FALSE(isICloudAvailable(standalone));
    EXPECT_TRUE(iCloudDocumentsFolder().isEmpty());
}

TEST_F(ICloudFilesTest, DocumentsFolderIsCreatedInsideTheContainer)
{
    // Removed first, so that the folder found at the end must have been made by the call.
    folders.documents().deleteRecursively();

    const auto documents = iCloudDocumentsFolder();

    EXPECT_EQ(documents.getScheme(), "file");
    EXPECT_EQ(documents.getLocalFile(), folders.documents());
    EXPECT_TRUE(folders.documents().isDirectory());
}

TEST_F(ICloudFilesTest, ItemsOutsideTheContainerCountBySize)
{
    // The two sizes straddle the limit: 12 bytes count as not downloaded, 13 as downloaded.
    const auto twelve = sampleContent(folders, 12);
    const auto thirteen = sampleContent(folders, 13);

    EXPECT_FALSE(iCloudIsDownloaded(juce::URL(twelve)));
    EXPECT_TRUE(iCloudIsDownloaded(juce::URL(thirteen)));
    EXPECT_FALSE(iCloudIsDownloaded(juce::URL(folders.scratch().getChildFile("absent"))));
    EXPECT_FALSE(iCloudIsDownloaded(juce::URL()));
    EXPECT_FALSE(iCloudIsDownloaded(juce::URL("https://example.com/Flute.sf2")));
    EXPECT_FALSE(iCloudWaitForDownload(juce::URL(), 1000, nullptr));

    iCloudStartDownload(juce::URL()); // no action, no crash
}

TEST_F(ICloudFilesTest, DownloadReplacesThePlaceholderWithTheRemoteBytes)
{
    const auto content = sampleContent(folders, 100);
    const auto item = folders.addCloudOnlyFile("SoundFonts/Flute.sf2", content);
    const auto placeholder = iCloudPlaceholderFor(item);
    ASSERT_EQ(placeholder.getFileName(), ".Flute.sf2.icloud");

    EXPECT_FALSE(iCloudIsDownloaded(juce::URL(item)));

    iCloudStartDownload(juce::URL(item));

    // No delay is set in this test, so the item has to be complete as soon as the request returns.
    EXPECT_TRUE(iCloudIsDownloaded(juce::URL(item)));
    EXPECT_EQ(item.getSize(), 100);
    EXPECT_FALSE(placeholder.exists());
}

TEST_F(ICloudFilesTest, AnEmptyFileInsideTheContainerIsAnEvictedItem)
{
    // The local file has no bytes and no placeholder beside it; only the remote copy holds the 40
    // bytes.
    const auto content = sampleContent(folders, 40);
    const auto item = folders.documents().getChildFile("Evicted.sf2");
    item.create();
    content.copyFileTo(folders.remoteDocuments().getChildFile("Evicted.sf2"));

    EXPECT_FALSE(iCloudIsDownloaded(juce::URL(item)));
    EXPECT_TRUE(iCloudWaitForDownload(juce::URL(item), 0, nullptr));
    EXPECT_EQ(item.getSize(), 40);
}

TEST_F(ICloudFilesTest, WaitingForNothingReturnsAtOnce)
{
    const auto start = juce::Time::getMillisecondCounter();

    EXPECT_FALSE(
        iCloudWaitForDownload(juce::URL(folders.documents().getChildFile("None.sf2")), 60000, nullptr));
    EXPECT_LT(millisecondsSince(start), notWaitedOutMs);
}

TEST_F(ICloudFilesTest, CancelledBeforeTheCallLeavesTheItemAlone)
{
    // Without a delay, a single request would bring the file in at once. The missing item and the
    // surviving placeholder therefore show that none was made.
    const auto item = folders.addCloudOnlyFile("Flute.sf2", sampleContent(folders, 100));
    std::atomic<bool> cancel{true};

    EXPECT_FALSE(iCloudWaitForDownload(juce::URL(item), 5000, &cancel));
    EXPECT_FALSE(item.exists());
    EXPECT_TRUE(iCloudPlaceholderFor(item).exists());
}

TEST_F(ICloudFilesTest, WaitEndsWithTheDelayedDownload)
{
    CloudStandInFolders::setDownloadDelay(500);
    const auto item = folders.addCloudOnlyFile("Flute.sf2", sampleContent(folders, 100));

    // A time-out of 0 makes one request and reports the status right after it.
    EXPECT_FALSE(iCloudWaitForDownload(juce::URL(item), 0, nullptr));

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE(iCloudWaitForDownload(juce::URL(item), 60000, nullptr));
    EXPECT_EQ(item.getSize(), 100);
    EXPECT_LT(millisecondsSince(start), notWaitedOutMs);
}

TEST_F(ICloudFilesTest, WaitGivesUpAtTheTimeOutOrWhenCancelled)
{
    // The delay outlasts both waits, so neither can end by success: the first must reach its
    // time-out, the second must notice the flag.
    CloudStandInFolders::setDownloadDelay(60000);
    const auto item = folders.addCloudOnlyFile("Flute.sf2", sampleContent(folders, 100));

    auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE(iCloudWaitForDownload(juce::URL(item), 500, nullptr));
    EXPECT_GE(millisecondsSince(start), 500u);

    std::atomic<bool> cancel{false};
    // The thread refers to the local flag and must be joined before the test returns, since
    // destroying a joinable std::thread ends the process. The checks before the join are EXPECT,
    // not ASSERT, because a failed ASSERT would return past it.
    std::thread canceller(
        [&cancel]
        {
            // The pause lets the wait begin, so the flag changes while it is under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });

    start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE(iCloudWaitForDownload(juce::URL(item), 60000, &cancel));
    EXPECT_LT(millisecondsSince(start), notWaitedOutMs);
    canceller.join();
}

TEST_F(ICloudFilesTest, ARefusedDownloadNeverCompletes)
{
    // The item has a placeholder but no remote copy to fetch.
    const auto item = folders.documents().getChildFile("Gone.sf2");
    iCloudPlaceholderFor(item).replaceWithText("placeholder");

    EXPECT_FALSE(iCloudWaitForDownload(juce::URL(item), 400, nullptr));
    EXPECT_FALSE(item.exists());
}

// From 0xffffff00 the counter needs 256 ms to reach zero and 16 more to reach 0x10, which makes
// 272 ms, or 0x110.
TEST(ICloudWaitClockTest, ElapsedTimeSurvivesTheCounterWrap)
{
    // A deadline of start + time-out would wrap to a small number and end a
    // wait begun just before the wrap at once.
    EXPECT_EQ(millisecondsBetween(0xffffff00u, 0x00000010u), 0x110u);
    EXPECT_EQ(millisecondsBetween(1000u, 1500u), 500u);
}
