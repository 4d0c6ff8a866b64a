#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vlm::test
{
/** Runs the message loop until the condition holds or the time is up. */
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32)timeoutMs)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    return true;
}

inline void pumpFor(int milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}
} // namespace vlm::test
