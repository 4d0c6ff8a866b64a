#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The timing of a touch held still: a press starts it, and it fires once
    when it has lasted holdMs. A drag of the same finger by more than
    moveTolerance whole pixels, its release, or any new press (another finger
    included) cancels it. Only one press is timed at a time.

    The framework's Linux back end produces no touch input, so the view feeds
    this from its mouse handlers and its 30 ms timer and the timing stays
    testable on its own. Message thread only. */
class ZefLongPress
{
public:
    static constexpr juce::uint32 holdMs = 600;
    static constexpr int moveTolerance = 10;

    /** Any press: cancels a pending one, then starts timing when it is a
        touch (the caller checks that it lies where a long press counts). */
    void cancel() noexcept { pending = false; }
    void start(juce::Point<int> where, int sourceIndex, juce::uint32 nowMs) noexcept;

    void drag(int sourceIndex, juce::Point<int> where) noexcept;
    void release(int sourceIndex) noexcept;

    /** True exactly once, when a pending press has lasted holdMs (unsigned
        difference of millisecond counters, so the counter may wrap). */
    bool expire(juce::uint32 nowMs) noexcept;

    bool isPending() const noexcept { return pending; }
    juce::Point<int> getPosition() const noexcept { return position; }

private:
    bool pending = false;
    juce::Point<int> position;
    juce::uint32 startMs = 0;
    int source = -1;
};
