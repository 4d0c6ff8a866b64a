#include "engine/effects/ZefDelay.h"
#include "tests/engine/effects/EffectRig.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

TEST(ZefDelay, EchoTimeIsCountedInSamplesAt44100WhateverTheRate)
{
    // 2.5 ms steps up to 50, 20 ms steps from 0.1 s at 60; 51 to 59 sweep
    // back from 0.125 s to 0.1 s in 2.5 ms steps.
    expectEchoTimes<ZefDelay>({{0, 1},
                               {1, 110},
                               {2, 220},
                               {50, 5512},
                               {51, 5402},
                               {55, 4961},
                               {59, 4520},
                               {60, 4410},
                               {61, 5292},
                               {75, 17640},
                               {100, 39690}},
                              {3, 100});
}

TEST(ZefDelay, FeedbackAndMixMappings)
{
    const std::pair<int, float> feedback[] = {{0, 0.0f},   {25, 0.15f},  {50, 0.3f},  {51, 0.314f},
                                              {75, 0.65f}, {99, 0.986f}, {100, 0.99f}};
    for (const auto& [value, expected] : feedback)
    {
        EffectRig<ZefDelay> rig(44100.0, {{2, value}, {3, value}});
        EXPECT_NEAR(rig.effect.feedbackTarget, expected, 1.0e-6f) << "DL:FEEDBACK " << value;
        EXPECT_NEAR(rig.effect.feedback, expected, 1.0e-6f) << "DL:FEEDBACK " << value;
        EXPECT_NEAR(rig.effect.mix, value / 100.0f, 1.0e-6f) << "DL:MIX " << value;
    }
}

TEST(ZefDelay, DampingMovesBothCornersTogether)
{
    struct Case
    {
        int value;
        double lowPass, highPass;
    };
    for (const Case c : {Case{0, 20000, 1}, Case{10, 14000, 50}, Case{20, 8000, 100}, Case{25, 7000, 125},
                         Case{40, 4000, 200}, Case{50, 3000, 250}, Case{60, 2000, 350}, Case{75, 1250, 500},
                         Case{80, 1000, 600}, Case{90, 750, 800}, Case{100, 500, 1000}})
    {
        EXPECT_DOUBLE_EQ(ZefDelay::lowPassCornerFor(c.value), c.lowPass) << "DL:DAMP " << c.value;
        EXPECT_DOUBLE_EQ(ZefDelay::highPassCornerFor(c.value), c.highPass) << "DL:DAMP " << c.value;
    }

    // Heard: at DL:DAMP 100 a 700 Hz echo, between the corners, passes at
    // about a third (0.57 from the high-pass, 0.58 from the low-pass), while
    // 100 Hz and 5 kHz are cut to a tenth.
    const auto echoLevel = [](double frequency, int damp)
    {
        EffectRig<ZefDelay> rig(44100.0, {{0, 0}, {1, damp}, {3, 100}});
        const auto out = rig.run(sine(frequency, 44100.0, 44100, 0.5));
        return SignalMeasure::rms(out.data() + 22050, 22050) / (0.5 / std::sqrt(2.0));
    };
    EXPECT_NEAR(echoLevel(700.0, 0), 1.0, 0.01);
    EXPECT_NEAR(echoLevel(700.0, 100), 0.33, 0.05);
    EXPECT_LT(echoLevel(100.0, 100), 0.12);
    EXPECT_LT(echoLevel(5000.0, 100), 0.12);
}

TEST(ZefDelay, CornersAboveHalfTheRateAreLimitedToAStableFlatEcho)
{
    // At 22.05 kHz the 20 kHz low-pass of DL:DAMP 0 lies above half the
    // rate; the echo of a 1 kHz tone must still come through whole.
    for (double rate : {22050.0, 32000.0})
    {
        EffectRig<ZefDelay> rig(rate, {{0, 0}, {1, 0}, {3, 100}});
        EXPECT_GT(rig.effect.filter.lowPassC, -0.9f);
        const auto out = rig.run(sine(1000.0, rate, static_cast<size_t>(rate), 0.25));
        const double gain =
            SignalMeasure::rms(out.data() + out.size() / 2, out.size() / 2) / (0.25 / std::sqrt(2.0));
        EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(out));
        EXPECT_NEAR(gain, 1.0, 0.02);
    }
}

TEST(ZefDelay, SumsAreClippedIntoTheLineButTheOutputIsNot)
{
    EffectRig<ZefDelay> rig(44100.0, {{0, 1}, {3, 0}});
    std::vector<float> loud(300, 1.5f);
    const auto dry = rig.run(loud);
    EXPECT_FLOAT_EQ(dry.back(), 1.5f) << "the output path is not clipped";

    rig.set({{3, 100}});
    const auto echo = rig.run(std::vector<float>(1, 0.0f));
    // The line read back gives 1.0 (32767 / 32767), not 1.5; the 1 Hz
    // high-pass has taken a few percent of the step since.
    EXPECT_GT(echo[0], 0.95f);
    EXPECT_LE(echo[0], 1.0f);
}

TEST(ZefDelay, AnEchoLongerThanTheSilenceHoldStillComesOut)
{
    // A short note, then silence: at DL:TIME 100 its echo is due 0.9 s later,
    // well after the half second the gate waits for.
    EffectRig<ZefDelay> rig(44100.0, {{0, 100}, {2, 50}, {3, 100}});
    std::vector<float> input(120000, 0.0f);
    for (int i = 0; i < 441; ++i)
        input[static_cast<size_t>(i)] = (i / 20) % 2 ? 0.5f : -0.5f;
    const auto out = rig.run(input);
    EXPECT_EQ(firstEcho(out, 0.01f), 39690);
    // And its repeat, 0.9 s after that, at the feedback's 0.3.
    const double first = SignalMeasure::rms(out.data() + 39690, 441);
    const double second = SignalMeasure::rms(out.data() + 2 * 39690, 441);
    EXPECT_NEAR(second / first, 0.3, 0.01);
}

TEST(ZefDelay, RepeatsPassTheDampingFilterAgain)
{
    // With the feedback taken after the filter, each repeat is filtered once
    // more and loses more than the feedback takes: a little at DL:DAMP 0
    // (the 20 kHz low-pass), a lot at DL:DAMP 100.
    const auto repeatRatio = [](int damp)
    {
        EffectRig<ZefDelay> rig(44100.0, {{0, 10}, {1, damp}, {2, 100}, {3, 100}});
        const auto out = rig.impulseResponse(4000, 0.5f);
        const double first = SignalMeasure::rms(out.data() + 1102, 1102);
        const double second = SignalMeasure::rms(out.data() + 2204, 1102);
        return second / first;
    };
    EXPECT_LT(repeatRatio(0), 0.98);
    EXPECT_GT(repeatRatio(0), 0.9);
    EXPECT_LT(repeatRatio(100), 0.6);
}
