#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace vlm::test
{
/** Runs a probe program (a process of its own, for what ends a process) with
    one argument and returns what it printed; a probe that fails to start,
    does not end within two minutes or ends with another code than 0 fails
    the test. */
inline juce::String runProbe(const juce::File& probe, const char* argument)
{
    juce::ChildProcess process;

    if (!process.start(juce::StringArray{probe.getFullPathName(), argument}))
    {
        ADD_FAILURE() << "cannot start " << probe.getFullPathName();
        return {};
    }

    const auto output = process.readAllProcessOutput();

    if (!process.waitForProcessToFinish(120000))
        ADD_FAILURE() << "still running: " << probe.getFullPathName() << " " << argument;
    else
        EXPECT_EQ(process.getExitCode(), 0u) << output;

    return output;
}
} // namespace vlm::test
