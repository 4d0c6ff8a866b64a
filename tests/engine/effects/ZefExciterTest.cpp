/*
 * Checks the exciter by its impulse response, its channel routing and its parameter glides. The
 * first two tests compare each output sample with a closed formula, which holds only if the rig's
 * settings are fully in effect at the first sample. The others drive the effect sample by sample,
 * and the glide test also reads its fields directly.
 */
#include "engine/effects/ZefExciter.h"
#include "tests/engine/effects/EffectRig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ZefExciter, WithoutMixIsAFractionalDelayOfOneToTwentyOneSamples)
{
    struct Case
    {
        int freq;
        double delay; // 21 - 20 * freq / 100
    };
    for (const Case c : {Case{100, 1.0}, Case{0, 21.0}, Case{50, 11.0}, Case{33, 14.4}, Case{97, 1.6}})
    {
        for (double rate : {44100.0, 96000.0})
        {
            SCOPED_TRACE(testing::Message() << "EX:FREQ " << c.freq << " at " << rate);
            EffectRig<ZefExciter> rig(rate, {{0, c.freq}, {1, 0}});
            const auto out = rig.impulseResponse(64);
            // A fractional delay splits the impulse over two neighbouring samples by linear
            // interpolation: 14.4 gives 0.6 at sample 14 and 0.4 at sample 15.
            const int whole = static_cast<int>(std::floor(c.delay));
            const double fraction = c.delay - whole;
            for (int n = 0; n < 64; ++n)
            {
                const double expected = n == whole ? 1.0 - fraction : (n == whole + 1 ? fraction : 0.0);
                EXPECT_NEAR(out[static_cast<size_t>(n)], expected, 2.0e-5) << "sample " << n;
            }
        }
    }
}

TEST(ZefExciter, MixAddsTheDelayedDifferenceAsAComb)
{
    // Impulse response: -2m at 0, 1 + 4m at D, -2m at 2D, for mix m and an
    // integer delay D (here 11 samples).
    for (int mixValue : {50, -50, 100, -100})
    {
        SCOPED_TRACE(mixValue);
        const double m = mixValue / 100.0;
        EffectRig<ZefExciter> rig(48000.0, {{0, 50}, {1, mixValue}});
        const auto out = rig.impulseResponse(40);
        for (int n = 0; n < 40; ++n)
        {
            const double expected = n == 0 ? -2 * m : n == 11 ? 1 + 4 * m : n == 22 ? -2 * m : 0.0;
            EXPECT_NEAR(out[static_cast<size_t>(n)], expected, 1.0e-6) << "sample " << n;
        }
    }
}

TEST(ZefExciter, ReadsTheLeftInputAndWritesBothChannels)
{
    EffectRig<ZefExciter> rig(44100.0, {{0, 100}, {1, 0}});
    rig.process(0.5f, -0.9f);
    // At frequency 100 the delay is one sample, so this call returns the first left input; the
    // differing right inputs would show if they were read.
    const auto [l, r] = rig.process(0.0f, 0.7f);
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(r, 0.5f);
}

TEST(ZefExciter, FrequencyAndMixGlideWhileTheRateChangeSnapsThem)
{
    EffectRig<ZefExciter> rig(96000.0, {{0, 0}, {1, 0}});
    rig.effect.setParameter(0, 100, 0);
    rig.effect.setParameter(1, -100, 0);
    EXPECT_FLOAT_EQ(rig.effect.freqTarget, 1.0f);
    EXPECT_FLOAT_EQ(rig.effect.mixTarget, -1.0f);
    // The glide lasts 4410 samples, so half of it takes both values halfway from 0 to their
    // targets.
    for (int i = 0; i < 2205; ++i)
        rig.process(0.0f, 0.0f);
    EXPECT_NEAR(rig.effect.freq, 0.5f, 1.0e-4f);
    EXPECT_NEAR(rig.effect.mix, -0.5f, 1.0e-4f);
    for (int i = 0; i < 2205; ++i)
        rig.process(0.0f, 0.0f);
    EXPECT_EQ(rig.effect.freq, 1.0f);
    EXPECT_EQ(rig.effect.mix, -1.0f);

    // A rate change takes the targets at once and clears the histories.
    rig.effect.setParameter(0, 40, 0);
    // One sample leaves the frequency still close to 1 and gives the history something to clear,
    // so the checks below can tell a snap from a glide.
    rig.process(0.8f, 0.8f);
    rig.effect.setSampleRate(48000.0);
    EXPECT_FLOAT_EQ(rig.effect.freq, 0.4f);
    for (float v : rig.effect.inputHistory)
        EXPECT_EQ(v, 0.0f);
}
