#include "platform/WorkerPool.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace
{
/** Routes JUCE's log, assertions included, to standard error and turns an
    assertion into a failure of the running test. */
class FailingAssertionLogger : public juce::Logger
{
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (message.contains("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // No test asks the real release service: every editor's update check
    // (and the application's, started from here) goes to a closed port on
    // this machine unless a test points it at a server of its own.
    setenv("VLM_UPDATE_CHECK_BASE_URL", "http://127.0.0.1:9", 0);
    // A test server answering a client that has already gone must see an
    // error, not have the whole test process killed.
    std::signal(SIGPIPE, SIG_IGN);

    FailingAssertionLogger logger;
    juce::Logger::setCurrentLogger(&logger);

    int result = 0;
    {
        // A message manager for the tests that post to the message thread;
        // it needs no display.
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    // A quit waits for no worker that has nothing to save (an editor's update
    // check, say): the test program ends only once they have, or the
    // framework's leak checks at the exit would count what they still hold.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;
    while (vlm::WorkerPool::getNumLiveThreads() > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep(10);
    if (const int left = vlm::WorkerPool::getNumLiveThreads(); left > 0)
        std::cerr << left << " worker thread(s) still running at the end of the tests" << std::endl;

    juce::Logger::setCurrentLogger(nullptr);
    return result;
}
