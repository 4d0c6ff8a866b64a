#include "processor/updatecheck/ReleaseRequestWorkers.h"
#include "processor/updatecheck/ReleaseRequest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WorkerThreadsCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace vlm::updatecheck;

// A request held up where no cancel reaches it (a name lookup that never
// answers, say) neither holds the quit up for good nor is killed: it goes on
// once it can, asks nothing more of the service and shows nothing.
TEST(ReleaseRequestThreads, AQuitLeavesARequestThatCannotStopToEndByItself)
{
    vlm::test::LocalHttpServer server;
    server.serve(
        "/api/products/velmora/release",
        "{\"productPageUrl\": \"https://velmora.example/p\", \"latest\": {\"mac\": {\"version\": \"9\"}}}");
    const vlm::test::ThreadCensus threads;
    const vlm::test::ForcedKillWatch kills;
    auto stuck = std::make_shared<std::atomic<bool>>(true);
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);

    ASSERT_TRUE(ReleaseRequestWorkers::getInstance()->start(
        [stuck, started, ended, base = server.urlFor("/api").toString(false)]
        {
            *started = true;
            while (*stuck)
                juce::Thread::sleep(1);
            detail::fetchLatestRelease({}, base, "velmora", "1.0.39");
            *ended = true;
        }));
    ASSERT_TRUE(vlm::test::pumpUntil([started] { return started->load(); }));
    {
        const vlm::test::HangGuard guard(30000, "the quit waits for a request that cannot stop");
        ReleaseRequestWorkers::deleteInstance();
    }
    EXPECT_EQ(kills.getKills(), 0);

    *stuck = false;
    EXPECT_TRUE(vlm::test::pumpUntil([&] { return ended->load() && threads.backToStart(); }))
        << threads.describe();
    EXPECT_EQ(server.requestCount(), 0);
}
