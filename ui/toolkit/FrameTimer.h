#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A view's periodic work, with juce::Timer's interface, that runs inside
    its window's own refresh tick while its component is in a window.

    Every window already wakes the message thread on each refresh (100 times
    a second where the display reports no rate). A juce::Timer of a view
    wakes it again at moments of its own, since the framework's timer thread
    lets timers of different periods drift apart; for an idle window those
    extra wake-ups were most of what it cost. Here the callback comes on the
    first refresh at which the interval has passed, so the interval is the
    least time between two callbacks, rounded up to whole refreshes.

    Before the component is in a window (or when a test drives a component
    alone) an ordinary timer with the same interval stands in, kept to the
    same least interval. */
class FrameTimer
{
public:
    explicit FrameTimer(juce::Component& owner);
    virtual ~FrameTimer();

    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    virtual void timerCallback() = 0;

    /** Starts or restarts the interval from now. */
    void startTimer(int intervalMs);
    void stopTimer() noexcept;
    bool isTimerRunning() const noexcept { return intervalMs > 0; }
    int getTimerInterval() const noexcept { return intervalMs; }

private:
    class StandIn;
    class WindowWatcher;

    void refreshed();
    void standInFired();
    void choosePacer();
    bool ownerIsInAWindow() const;
    /** How much earlier than the interval a callback may come. */
    double earlinessAllowedMs(double gapBetweenRefreshesMs) const;
    /** The time left of the interval since the last callback (or start). */
    int msUntilDue() const;

    juce::Component& owner;
    std::unique_ptr<juce::VBlankAttachment> refreshes;
    std::unique_ptr<StandIn> standIn;
    std::unique_ptr<WindowWatcher> windowWatcher;
    int intervalMs = 0;
    double lastCallbackMs = 0.0;
    double lastRefreshMs = 0.0;
    double refreshGapMs = 0.0;
};
