#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vlm::test
{
/** Runs the message loop until the condition holds or the time is up. */
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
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

/** How much earlier than asked the framework may run a timer. Its timer
    thread takes the whole time since it last woke off every timer, also a
    timer started meanwhile; and while a timer message waits for a busy
    message thread, it wakes only every 300 ms. Lower bounds on a timer's
    delay leave this much room. */
constexpr juce::uint32 frameworkTimerEarlinessMs = 300;

inline void pumpFor(int milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}

/** Runs the message loop until every call posted so far has run: the queue
    runs in order, so a call posted now runs after them. */
inline void flushMessages()
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { done->store(true); });
    pumpUntil([done] { return done->load(); });
}

/** Runs the message loop until every one-shot timer started so far with at
    most this delay has fired, and what they posted has run: the framework
    fires its timers in the order they fall due, so a one-shot started now
    with this delay fires after them. The checkpoint for a test that something
    does not happen when such a wait runs out. */
inline bool pumpUntilTimersDue(int delayMs, int timeoutMs = 30000)
{
    auto fired = std::make_shared<std::atomic<bool>>(false);
    juce::Timer::callAfterDelay(delayMs, [fired] { fired->store(true); });
    if (!pumpUntil([fired] { return fired->load(); }, timeoutMs))
        return false;
    flushMessages();
    return true;
}
} // namespace vlm::test
