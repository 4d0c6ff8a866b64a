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

    // A message manager for the tests that post to the message thread; it
    // needs no display.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FailingAssertionLogger logger;
    juce::Logger::setCurrentLogger(&logger);

    const int result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger(nullptr);
    return result;
}
