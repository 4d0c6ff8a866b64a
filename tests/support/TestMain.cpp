#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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

    // A message manager for the tests that post to the message thread; it
    // needs no display.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FailingAssertionLogger logger;
    juce::Logger::setCurrentLogger(&logger);

    const int result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger(nullptr);
    return result;
}
