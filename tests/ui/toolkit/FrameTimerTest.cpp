#include "ui/toolkit/FrameTimer.h"

#include "tests/support/gui/ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Counts the window's refreshes as the framework delivers them. */
struct RefreshProbe
{
    explicit RefreshProbe(juce::Component& component) : attachment(&component, [this] { ++refreshes; }) {}
    int refreshes = 0;
    juce::VBlankAttachment attachment;
};

struct RecordingTimer : FrameTimer
{
    using FrameTimer::FrameTimer;
    void timerCallback() override
    {
        callbackTimes.push_back(juce::Time::getMillisecondCounterHiRes());
        if (probe != nullptr)
            refreshOfCallback.push_back(probe->refreshes);
    }
    RefreshProbe* probe = nullptr;
    std::vector<double> callbackTimes;
    std::vector<int> refreshOfCallback;
};

// Lists the timer before juce::Component: the component part is deleted
// first and must not leave the timer holding it.
struct TimerFirstComponent : RecordingTimer, juce::Component
{
    TimerFirstComponent() : RecordingTimer(static_cast<juce::Component&>(*this)) {}
};
} // namespace

TEST(FrameTimer, OffScreenAnOrdinaryTimerPacesItAndStoppingEndsTheCallbacks)
{
    juce::Component alone;
    RecordingTimer timer(alone);
    EXPECT_FALSE(timer.isTimerRunning());
    timer.startTimer(5);
    EXPECT_TRUE(timer.isTimerRunning());
    EXPECT_EQ(timer.getTimerInterval(), 5);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= 3; }));

    timer.stopTimer();
    EXPECT_FALSE(timer.isTimerRunning());
    const auto calls = timer.callbackTimes.size();
    toolkittest::pump(50);
    EXPECT_EQ(timer.callbackTimes.size(), calls);
}

TEST(FrameTimer, InAWindowItIsCalledInTheRefreshesAtMostOnceEach)
{
    toolkittest::TestWindow window;
    auto& view = window.content();
    RefreshProbe probe(view);
    RecordingTimer timer(view);
    timer.probe = &probe;
    // Far shorter than a refresh: an ordinary timer would come many times
    // between two refreshes.
    timer.startTimer(1);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= 20; }));
    for (size_t i = 1; i < timer.refreshOfCallback.size(); ++i)
        EXPECT_GT(timer.refreshOfCallback[i], timer.refreshOfCallback[i - 1]) << "callback " << i;
}

TEST(FrameTimer, AnIntervalOfSeveralRefreshesKeepsItsLeastGap)
{
    toolkittest::TestWindow window;
    RefreshProbe probe(window.content());
    RecordingTimer timer(window.content());
    timer.probe = &probe;
    timer.startTimer(40);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= 6; }));
    // A callback may come up to half a refresh early, never more than half
    // of a 50 Hz refresh, however long the refreshes stall.
    for (size_t i = 1; i < timer.callbackTimes.size(); ++i)
        EXPECT_GE(timer.callbackTimes[i] - timer.callbackTimes[i - 1], 40.0 - 10.0 - 1.0) << "callback " << i;
    EXPECT_GT(probe.refreshes, timer.refreshOfCallback.back() - timer.refreshOfCallback.front());
}

TEST(FrameTimer, StartingAgainWithTheSameIntervalCountsItFromThenOnAndOffScreen)
{
    constexpr int interval = 300;
    // Half of a 50 Hz refresh, and a millisecond for the clocks' rounding.
    constexpr double earliestMs = interval - 10.0 - 1.0;
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    for (const bool inAWindow : {false, true})
    {
        SCOPED_TRACE(inAWindow ? "in a window" : "off screen");
        toolkittest::TestWindow window;
        juce::Component view;
        view.setBounds(0, 0, 50, 50);
        if (inAWindow)
            window.content().addAndMakeVisible(view);
        RecordingTimer timer(view);
        timer.startTimer(interval);
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return !timer.callbackTimes.empty(); }));

        // Half-way between two callbacks: the old count would call back
        // after half the interval.
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return now() - timer.callbackTimes.back() >= interval / 2; }));
        const double restartedAt = now();
        timer.startTimer(interval);
        const auto first = timer.callbackTimes.size();
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= first + 2; }));
        // Lower bounds only: a late callback on a busy machine passes.
        EXPECT_GE(timer.callbackTimes[first] - restartedAt, earliestMs);
        EXPECT_GE(timer.callbackTimes[first + 1] - timer.callbackTimes[first], earliestMs);
    }
}

TEST(FrameTimer, FollowsItsComponentIntoAWindowAndOutAgain)
{
    toolkittest::TestWindow window;
    juce::Component view;
    view.setBounds(0, 0, 50, 50);
    RefreshProbe probe(window.content());
    RecordingTimer timer(view);
    timer.probe = &probe;
    timer.startTimer(1);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= 5; }));

    window.content().addAndMakeVisible(view);
    timer.callbackTimes.clear();
    timer.refreshOfCallback.clear();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= 10; }));
    // The stand-in may have fired once more before it saw the window.
    for (size_t i = 2; i < timer.refreshOfCallback.size(); ++i)
        EXPECT_GT(timer.refreshOfCallback[i], timer.refreshOfCallback[i - 1]) << "callback " << i;

    window.content().removeChildComponent(&view);
    const auto calls = timer.callbackTimes.size();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return timer.callbackTimes.size() >= calls + 5; }));
}

TEST(FrameTimer, AComponentDeletedBeforeItsTimerLeavesNothingBehind)
{
    toolkittest::TestWindow window;
    auto owner = std::make_unique<TimerFirstComponent>();
    owner->setBounds(0, 0, 50, 50);
    window.content().addAndMakeVisible(*owner);
    owner->startTimer(1);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return owner->callbackTimes.size() >= 3; }));
    owner.reset();
    toolkittest::pump(50);

    // And a timer that deletes its owner from its own callback.
    struct SelfDeleting : TimerFirstComponent
    {
        std::unique_ptr<SelfDeleting>* holder = nullptr;
        void timerCallback() override { holder->reset(); }
    };
    auto doomed = std::make_unique<SelfDeleting>();
    doomed->holder = &doomed;
    doomed->setBounds(0, 0, 50, 50);
    window.content().addAndMakeVisible(*doomed);
    doomed->startTimer(1);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return doomed == nullptr; }));
    toolkittest::pump(50);
}
