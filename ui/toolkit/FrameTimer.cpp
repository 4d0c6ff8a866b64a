#include "ui/toolkit/FrameTimer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxRefreshGapMs = 20.0;
} // namespace

class FrameTimer::StandIn : public juce::Timer
{
public:
    explicit StandIn(FrameTimer& timerToPace) : paced(timerToPace) {}
    void timerCallback() override { paced.standInFired(); }

private:
    FrameTimer& paced;
};

// Follows the owner into and out of windows, and lets go of it when it is
// deleted before this timer (a component that lists this class before
// juce::Component among its bases).
class FrameTimer::WindowWatcher : public juce::ComponentListener
{
public:
    explicit WindowWatcher(FrameTimer& timerToTell) : told(timerToTell) { told.owner.addComponentListener(this); }
    ~WindowWatcher() override
    {
        if (!ownerGone)
            told.owner.removeComponentListener(this);
    }

    void componentParentHierarchyChanged(juce::Component&) override { told.choosePacer(); }
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        ownerGone = true;
        told.refreshes.reset();
        told.stopTimer();
    }

    bool ownerGone = false;

private:
    FrameTimer& told;
};

FrameTimer::FrameTimer(juce::Component& ownerToFollow) : owner(ownerToFollow) {}

FrameTimer::~FrameTimer()
{
    stopTimer();
    refreshes.reset();
}

void FrameTimer::startTimer(int newIntervalMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (newIntervalMs <= 0)
    {
        stopTimer();
        return;
    }
    if (windowWatcher == nullptr)
        windowWatcher = std::make_unique<WindowWatcher>(*this);
    if (windowWatcher->ownerGone)
        return;
    // Made on first use: the owner is fully built by then even when it lists
    // this class before juce::Component.
    if (refreshes == nullptr)
        refreshes = std::make_unique<juce::VBlankAttachment>(&owner, [this] { refreshed(); });
    intervalMs = newIntervalMs;
    lastCallbackMs = juce::Time::getMillisecondCounterHiRes();
    // The stand-in counts again from now too, also with the same interval.
    if (standIn != nullptr)
        standIn->stopTimer();
    choosePacer();
}

void FrameTimer::stopTimer() noexcept
{
    intervalMs = 0;
    if (standIn != nullptr)
        standIn->stopTimer();
}

bool FrameTimer::ownerIsInAWindow() const
{
    return owner.getPeer() != nullptr;
}

void FrameTimer::choosePacer()
{
    const bool standInPaces = isTimerRunning() && !ownerIsInAWindow();
    if (!standInPaces)
    {
        if (standIn != nullptr)
            standIn->stopTimer();
        return;
    }
    if (standIn == nullptr)
        standIn = std::make_unique<StandIn>(*this);
    if (!standIn->isTimerRunning())
        standIn->startTimer(msUntilDue());
}

double FrameTimer::earlinessAllowedMs(double gapBetweenRefreshesMs) const
{
    // Half a refresh of slack, so that a refresh arriving a little early
    // does not postpone the callback by a whole refresh. (A long gap, a
    // stall, does not widen it beyond half of a 50 Hz refresh.)
    return std::min({gapBetweenRefreshesMs, (double)intervalMs, maxRefreshGapMs}) * 0.5;
}

int FrameTimer::msUntilDue() const
{
    const double sinceLast = juce::Time::getMillisecondCounterHiRes() - lastCallbackMs;
    return std::max(1, (int)std::ceil(intervalMs - sinceLast));
}

void FrameTimer::refreshed()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (lastRefreshMs > 0.0)
        refreshGapMs = now - lastRefreshMs;
    lastRefreshMs = now;
    // The attachment keeps listening to a window the owner has left.
    if (!isTimerRunning() || !ownerIsInAWindow())
        return;
    if (now - lastCallbackMs + earlinessAllowedMs(refreshGapMs) < intervalMs)
        return;
    lastCallbackMs = now;
    timerCallback();
}

void FrameTimer::standInFired()
{
    if (ownerIsInAWindow())
    {
        // The owner entered a window without a hierarchy change reaching
        // this timer (an ancestor was added to the desktop): its refreshes
        // pace from now on.
        choosePacer();
        return;
    }
    // The framework's timer thread counts a timer from its own last wake-up,
    // which may be long before the timer started: the stand-in then fires
    // early, and waits out the rest of the interval.
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - lastCallbackMs + earlinessAllowedMs(maxRefreshGapMs) < intervalMs)
    {
        standIn->startTimer(msUntilDue());
        return;
    }
    lastCallbackMs = now;
    // Set before the callback, which may restart, stop or delete this timer.
    if (standIn->getTimerInterval() != intervalMs)
        standIn->startTimer(intervalMs);
    timerCallback();
}
