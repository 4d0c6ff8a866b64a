#include "platform/WorkerPool.h"
#include "platform/WorkerMessages.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProbeProcess.h"
#include "tests/support/WorkerThreadsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using vlm::WorkerPool;
using vlm::test::pumpUntil;

namespace
{
/** What a test's jobs share with it, held by the jobs themselves. */
struct JobLog
{
    std::mutex lock;
    std::vector<int> started;
    int running = 0, mostAtOnce = 0;
    std::atomic<bool> release{false};

    void start(int job)
    {
        const std::lock_guard<std::mutex> guard(lock);
        started.push_back(job);
        mostAtOnce = juce::jmax(mostAtOnce, ++running);
    }

    void end()
    {
        const std::lock_guard<std::mutex> guard(lock);
        --running;
    }

    std::vector<int> getStarted()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return started;
    }
};

void waitForRelease(const JobLog& log)
{
    while (!log.release)
        juce::Thread::sleep(1);
}
} // namespace

TEST(WorkerPool, RunsEveryJobOnAtMostItsThreadsAndPostsTheirResults)
{
    auto log = std::make_shared<JobLog>();
    auto posted = std::make_shared<std::atomic<int>>(0);
    {
        WorkerPool pool("test pool", 2, 30000);

        for (int job = 0; job < 6; ++job)
            EXPECT_TRUE(pool.addJob(
                [log, posted, job]
                {
                    log->start(job);
                    juce::Thread::sleep(5);
                    log->end();
                    vlm::WorkerMessages::post([posted] { ++*posted; });
                }));

        EXPECT_TRUE(pumpUntil([posted] { return posted->load() == 6; }));
        EXPECT_TRUE(pool.stop(30000));
    }

    auto started = log->getStarted();
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_LE(log->mostAtOnce, 2);
    EXPECT_EQ(WorkerPool::getNumLiveThreads(), 0);
}

TEST(WorkerPool, StoppingDropsTheWaitingJobsAndTellsTheRunningOne)
{
    auto log = std::make_shared<JobLog>();
    auto toldToStop = std::make_shared<std::atomic<bool>>(false);
    WorkerPool pool("test pool", 1, 30000);

    pool.addJob(
        [log, toldToStop]
        {
            log->start(0);
            while (!WorkerPool::currentJobShouldStop())
                juce::Thread::sleep(1);
            *toldToStop = true;
        });
    pool.addJob([log] { log->start(1); });
    pool.addJob([log] { log->start(2); });
    ASSERT_TRUE(pumpUntil([log] { return !log->getStarted().empty(); }));
    pool.removeWaitingJobs();
    pool.addJob([log] { log->start(3); });

    EXPECT_FALSE(WorkerPool::currentJobShouldStop()) << "not on a worker";
    EXPECT_TRUE(pool.stop(30000));
    EXPECT_TRUE(toldToStop->load());
    EXPECT_EQ(log->getStarted(), std::vector<int>{0});
    EXPECT_EQ(log.use_count(), 1) << "the dropped jobs let go of what they held";
    EXPECT_FALSE(pool.addJob([log] { log->start(4); })) << "a stopped pool takes no job";
}

// A job that cannot see the stop (a read nothing cancels) is neither killed
// nor waited for without end: it goes on with what it holds, after the pool
// is gone, and its thread ends with it.
TEST(WorkerPool, AJobThatCannotStopIsLeftToEndByItself)
{
    const vlm::test::ThreadCensus threads;
    auto log = std::make_shared<JobLog>();
    std::weak_ptr<JobLog> held = log;
    {
        WorkerPool pool("test pool", 1, 30000);
        pool.addJob(
            [log]
            {
                log->start(0);
                waitForRelease(*log);
                log->end();
            });
        ASSERT_TRUE(pumpUntil([&log] { return !log->getStarted().empty(); }));

        EXPECT_FALSE(pool.stop(50));
        EXPECT_EQ(WorkerPool::getNumLiveThreads(), 1);
    }

    log->release = true;
    log.reset();
    EXPECT_TRUE(pumpUntil([&held] { return held.expired() && WorkerPool::getNumLiveThreads() == 0; }));
    EXPECT_TRUE(pumpUntil([&threads] { return threads.backToStart(); })) << threads.describe();
}

// A quit that waits for no busy job still leaves no thread behind: the
// threads with nothing to do end with the stop, however soon it gives up on
// the busy ones, and only those running a job are left to end by themselves.
TEST(WorkerPool, AStopThatWaitsForNothingEndsTheIdleThreadsAndLeavesOnlyTheBusyOnes)
{
    auto log = std::make_shared<JobLog>();
    {
        WorkerPool pool("test pool", 3, 0);
        for (int job = 0; job < 3; ++job)
            pool.addJob([log, job] { log->start(job); });
        ASSERT_TRUE(pumpUntil([&pool] { return pool.isIdle(); }));
        ASSERT_EQ(log->getStarted().size(), 3u);
        EXPECT_TRUE(pool.stop(0)) << "the finished jobs' threads were left behind";
        EXPECT_EQ(WorkerPool::getNumLiveThreads(), 0);
    }
    {
        WorkerPool pool("test pool", 1, 0);
        pool.addJob(
            [log]
            {
                log->start(9);
                waitForRelease(*log);
            });
        ASSERT_TRUE(pumpUntil([&log] { return log->getStarted().size() == 4; }));
        EXPECT_FALSE(pool.stop(0)) << "a quit waits for no busy job";
    }
    EXPECT_EQ(WorkerPool::getNumLiveThreads(), 1) << "the busy thread alone is left";
    log->release = true;
    EXPECT_TRUE(pumpUntil([] { return WorkerPool::getNumLiveThreads() == 0; }));
}

// The application quits while a worker that cannot stop runs: the quit goes
// on, the worker's posts stop as the framework's shutdown begins (while its
// message manager is still there), and the process may end under it.
TEST(WorkerPool, AQuitLeavesABusyWorkerAndPostsNothingOnceTheShutdownBegins)
{
    const juce::File probe(VLM_WORKER_QUIT_PROBE);
    ASSERT_TRUE(probe.existsAsFile());

    for (const char* mode : {"wait", "exit"})
    {
        SCOPED_TRACE(mode);
        const auto output = vlm::test::runProbe(probe, mode);
        EXPECT_TRUE(output.contains("posted while running")) << output;
        EXPECT_TRUE(output.contains("dropped once the shutdown began")) << output;
        EXPECT_TRUE(output.contains("left running at the quit")) << output;
        EXPECT_EQ(output.contains("ended by itself"), juce::String(mode) == "wait") << output;
        EXPECT_FALSE(output.contains("JUCE Assertion failure")) << output;
    }
}
