#include "processor/MessageThreadCall.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using vlm::callOnMessageThread;

namespace
{
struct Record
{
    std::atomic<int> runs{0};
    std::atomic<bool> onMessageThread{false};

    std::function<void()> work()
    {
        return [this]
        {
            onMessageThread.store(juce::MessageManager::getInstance()->isThisTheMessageThread());
            runs.fetch_add(1);
        };
    }
};
} // namespace

TEST(MessageThreadCall, RunsAtOnceOnTheMessageThreadAndUnderItsLock)
{
    Record direct;
    callOnMessageThread(direct.work());
    EXPECT_EQ(direct.runs.load(), 1);
    EXPECT_TRUE(direct.onMessageThread.load());

    // A thread holding the lock must not wait for the message thread, which
    // cannot run until the lock is released.
    Record locked;
    std::thread other(
        [&]
        {
            const juce::MessageManagerLock lock;
            callOnMessageThread(locked.work());
        });
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return locked.runs.load() == 1; }));
    other.join();
    EXPECT_FALSE(locked.onMessageThread.load());
}

TEST(MessageThreadCall, AnotherThreadWaitsForTheMessageThread)
{
    Record record;
    std::atomic<bool> returned{false};
    std::thread other(
        [&]
        {
            callOnMessageThread(record.work());
            // Done before the call returns.
            EXPECT_EQ(record.runs.load(), 1);
            returned.store(true);
        });
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return returned.load(); }));
    other.join();
    EXPECT_TRUE(record.onMessageThread.load());
}

TEST(MessageThreadCall, WithoutAnAnsweringMessageThreadTheCallerRunsTheWorkOnce)
{
    Record record;
    // The message thread is busy joining: the call gives up waiting.
    std::thread other([&] { callOnMessageThread(record.work(), 50); });
    other.join();
    EXPECT_EQ(record.runs.load(), 1);
    EXPECT_FALSE(record.onMessageThread.load());

    // The posted message arrives later and finds the work taken.
    vlm::test::flushMessages();
    EXPECT_EQ(record.runs.load(), 1);
}
