#include "engine/effects/ZefDoubling.h"
#include "tests/engine/effects/EffectRig.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

TEST(ZefDoubling, EchoTimeIsCountedInSamplesAt44100WhateverTheRate)
{
    // trunc(ms * 44.1), at least one sample.
    expectEchoTimes<ZefDoubling>({{0, 1}, {1, 44}, {7, 308}, {30, 1323}, {55, 2425}, {100, 4410}}, {1, 49});
}

TEST(ZefDoubling, MixRisesToHalfThenFeedbackTakesOver)
{
    struct Case
    {
        int value;
        float mix, feedback;
    };
    for (const Case c : {Case{0, 0.0f, 0.0f}, Case{20, 0.2f, 0.0f}, Case{49, 0.49f, 0.0f},
                         Case{50, 0.5f, 0.0f}, Case{75, 0.5f, 0.495f}, Case{100, 0.5f, 0.99f}})
    {
        SCOPED_TRACE(testing::Message() << "DB:MIX " << c.value);
        EffectRig<ZefDoubling> rig(44100.0, {{0, 10}, {1, c.value}});
        EXPECT_NEAR(rig.effect.mixTarget, c.mix, 1.0e-6f);
        EXPECT_NEAR(rig.effect.feedbackTarget, c.feedback, 1.0e-6f);
        EXPECT_NEAR(rig.effect.mix, c.mix, 1.0e-6f);
        EXPECT_NEAR(rig.effect.feedback, c.feedback, 1.0e-6f);

        // Heard: the first echo at 441 samples carries the mix (its sum is
        // the low-pass's unity gain at DC), the second one 441 samples later
        // the feedback on top, with the same shape since the feedback takes
        // the unfiltered echo.
        const auto out = rig.impulseResponse(1000, 0.5f);
        EXPECT_NEAR(out[0], 0.5f * (1.0f - c.mix), 1.0e-6f);
        double firstSum = 0.0;
        for (size_t i = 441; i < 481; ++i)
            firstSum += out[i];
        EXPECT_NEAR(firstSum, c.mix * 0.5, 0.01 * c.mix + 1.0e-6);
        if (c.mix > 0.0f)
        {
            const double first = SignalMeasure::rms(out.data() + 441, 100);
            const double second = SignalMeasure::rms(out.data() + 882, 100);
            EXPECT_NEAR(second / first, c.feedback, 0.005);
        }
    }
}

TEST(ZefDoubling, MixAndFeedbackGlideOverATenthOfASecond)
{
    EffectRig<ZefDoubling> rig(96000.0, {{1, 0}});
    rig.effect.setParameter(1, 100, 0);
    for (int i = 0; i < 2205; ++i)
        rig.process(0.0f, 0.0f);
    EXPECT_NEAR(rig.effect.mix, 0.25f, 1.0e-4f);
    EXPECT_NEAR(rig.effect.feedback, 0.495f, 1.0e-4f);
    for (int i = 0; i < 2205; ++i)
        rig.process(0.0f, 0.0f);
    EXPECT_EQ(rig.effect.mix, 0.5f);
    EXPECT_EQ(rig.effect.feedback, 0.99f);
}
