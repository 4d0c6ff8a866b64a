/*
 * Exercises ramps that move caller-owned floats to an end value, one step per tick. A request from
 * the ticking thread takes a slot at once, while one from another thread waits in a queue until a
 * tick collects it. The fixture therefore ticks once before its tests add anything, and the later
 * tests use threads or held ticks to separate the two paths. The targets are plain pointers, so
 * each float must outlive its ramp.
 */
#include "engine/dsp/ZefInterpolator.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** Ticks once on the calling thread so that later adds from it apply at once. */
struct RampFixture : ::testing::Test
{
    ZefInterpolator ramps;
    void SetUp() override { ramps.tick(); }
    void tick(int n)
    {
        for (int i = 0; i < n; ++i)
            ramps.tick();
    }
};
} // namespace

TEST_F(RampFixture, ShortTimesReachTheEndValueOnTheNextTick)
{
    // All of these come to fewer than two samples; 1.9 is cut to one, and zero and negative times
    // also finish on the next tick.
    for (float time : {0.0f, 1.0f / 44100.0f, 1.9f / 44100.0f, -1.0f})
    {
        float value = 0.0f;
        ramps.add(&value, 0.75f, time);
        EXPECT_EQ(value, 0.0f);
        ramps.tick();
        EXPECT_EQ(value, 0.75f) << "time " << time;
    }
}

TEST_F(RampFixture, LengthIsCountedIn44100HzSamples)
{
    float value = 1.0f;
    ramps.add(&value, 0.0f, 0.1f);
    EXPECT_EQ(ramps.getSlots()[0].remaining, 4410);
    tick(2205);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    // This makes 4409 of 4410 ticks, leaving one step of about 0.00023; the last tick lands on the
    // end value and frees the slot.
    tick(2204);
    EXPECT_GT(value, 0.0f);
    ramps.tick();
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(ramps.getSlots()[0].target, nullptr);
}

TEST_F(RampFixture, EndValueIsExactNotTheSumOfSteps)
{
    float value = 0.1f;
    // 0.0113 * 44100 is about 498.3, and the fraction is dropped.
    ramps.add(&value, 0.7f, 0.0113f); // 498 steps of an inexact float
    tick(498);
    EXPECT_EQ(value, 0.7f);
}

TEST_F(RampFixture, RestartReusesTheSlotFromThePresentValue)
{
    float other = 0.0f, value = 0.0f;
    ramps.add(&other, 1.0f, 1.0f);
    ramps.add(&value, 1.0f, 1.0f);
    tick(4410); // value is now about 0.1
    const float present = value;
    // The new step runs from the present value, about 0.1, to 0 over 4410 samples. Slot 2 staying
    // empty shows that the same target does not take a second slot.
    ramps.add(&value, 0.0f, 0.1f);

    const auto& slot = ramps.getSlots()[1];
    EXPECT_EQ(slot.target, &value);
    EXPECT_EQ(ramps.getSlots()[2].target, nullptr);
    EXPECT_EQ(slot.step, -present / 4410.0f);
    EXPECT_NEAR(present, 0.1f, 1e-5f);
    tick(4410);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(RampFixture, NinthRampEvictsTheOldestWhichJumpsToItsEnd)
{
    float values[9] = {};
    for (int i = 0; i < 9; ++i)
        ramps.add(&values[i], static_cast<float>(i + 1), 1.0f);

    EXPECT_EQ(values[0], 1.0f); // evicted: completed at once
    EXPECT_EQ(ramps.getSlots()[0].target, &values[8]);
    // No tick runs in this test body, so the order of the adds alone decides which ramp is oldest.
    EXPECT_EQ(ramps.getSlots()[0].age, 1);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(values[i], 0.0f);

    // The next eviction takes the now oldest ramp, slot 1.
    float tenth = 0.0f;
    ramps.add(&tenth, 10.0f, 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(ramps.getSlots()[1].target, &tenth);
}

TEST(ZefInterpolator, AddsFromAnotherThreadArriveInOrderAtTheNextTick)
{
    ZefInterpolator ramps;
    ramps.tick();
    float value = 0.0f;
    std::thread(
        [&]
        {
            ramps.add(&value, 0.25f, 0.0f);
            ramps.add(&value, 0.5f, 0.0f);
        })
        .join();
    EXPECT_EQ(value, 0.0f);
    ramps.tick();
    EXPECT_EQ(value, 0.5f);
}

TEST(ZefInterpolator, OverflowingRequestsWithoutAudioKeepTheirOrder)
{
    ZefInterpolator ramps;
    ramps.tick();
    float value = 0.0f;
    std::thread(
        [&]
        {
            for (int i = 1; i <= 5000; ++i)
                ramps.add(&value, static_cast<float>(i), 0.0f);
        })
        .join();
    // One tick must work through all 5000 requests; the value ends at 5000 only if the last one is
    // applied last.
    ramps.tick();
    EXPECT_EQ(value, 5000.0f);
}

TEST(ZefInterpolator, ConcurrentAddsAndTicksLoseNoRequest)
{
    ZefInterpolator ramps;
    float values[4] = {};
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            while (!done.load())
                ramps.tick();
            // done is set after the final add, so this extra tick picks up requests that arrived
            // after the loop's last one.
            ramps.tick();
        });
    for (int i = 1; i <= 20000; ++i)
        ramps.add(&values[i % 4], static_cast<float>(i), 0.0f);
    done = true;
    audio.join();
    // Each target keeps the last i with its remainder modulo 4: 20000 for 0, 19997 for 1, 19998
    // for 2 and 19999 for 3.
    EXPECT_EQ(values[0], 20000.0f);
    EXPECT_EQ(values[1], 19997.0f);
    EXPECT_EQ(values[2], 19998.0f);
    EXPECT_EQ(values[3], 19999.0f);
}

TEST(ZefInterpolator, HeldTicksApplyOwnRequestsAtOnceAndOthersAtTheNextTick)
{
    ZefInterpolator ramps;
    // Fatal on failure, since the held calls below rely on this thread owning the ticks until
    // endTicks().
    ASSERT_TRUE(ramps.beginTicks());
    float own = 0.0f, other = 0.0f;
    ramps.add(&own, 1.0f, 2.5f / 44100.0f); // two samples
    EXPECT_TRUE(ramps.isRamping(&own));
    EXPECT_FALSE(ramps.hasPendingRequests());

    std::thread([&] { ramps.add(&other, 1.0f, 0.0f); }).join();
    EXPECT_TRUE(ramps.hasPendingRequests());
    EXPECT_FALSE(ramps.isRamping(&other));
    ramps.advanceHeld(); // leaves the queue alone
    EXPECT_EQ(own, 0.5f);
    EXPECT_EQ(other, 0.0f);

    ramps.tickHeld();
    EXPECT_EQ(own, 1.0f);
    EXPECT_EQ(other, 1.0f);
    EXPECT_FALSE(ramps.hasPendingRequests());
    EXPECT_FALSE(ramps.isRamping(&own));
    // Free slots have a null target, so a plain pointer match would wrongly report a ramp here.
    EXPECT_FALSE(ramps.isRamping(nullptr));
    ramps.endTicks();
}
