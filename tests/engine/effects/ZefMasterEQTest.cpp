/*
 * Measures the equaliser from outside with sines and steps and compares it with an independently
 * computed response. One helper runs a sine through a rig and returns the output-to-input level
 * ratio; the other evaluates the ideal shelves and DC blocker at the same frequency. The output
 * level glides to its target over 4410 samples, so it has to settle before it is measured. The
 * last test requires block processing to match single samples exactly, down to the filter states.
 */
#include "engine/effects/ZefMasterEQ.h"
#include "tests/engine/effects/EffectRig.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.141592653589793;

/** Level of a sine after the equaliser, relative to its input, measured over
    the second half of a one-second run. */
double measuredGain(EffectRig<ZefMasterEQ>& rig, double frequency, double rate)
{
    const auto input = sine(frequency, rate, static_cast<size_t>(rate), 0.1);
    std::vector<float> out;
    for (float x : input)
        out.push_back(rig.process(x, x).first);
    // Skipping the first half lets the filters forget their start and the previous frequency run
    // on the same rig. The slowest part, the DC blocker, has a time constant of 1/16 second, so
    // half a second shrinks its transient by e^-8, about 0.0003.
    const size_t half = out.size() / 2;
    return SignalMeasure::rms(out.data() + half, half) / SignalMeasure::rms(input.data() + half, half);
}

/** The expected response: analog first-order shelves (gain V below or above
    the corner) mapped with the pre-warped bilinear transform, times the DC
    blocker's (1 - z^-1) / (1 - p z^-1). */
double expectedGain(double frequency, double rate, double lowDb, double highDb)
{
    const double w = std::tan(pi * frequency / rate); // warped frequency
    const std::complex<double> s(0.0, w);
    const double low = std::pow(10.0, lowDb / 20.0), high = std::pow(10.0, highDb / 20.0);
    // The corners get the same warping as the measured frequency, because the bilinear transform
    // bends both alike. Dividing the low corner by the gain for cuts makes a cut the exact
    // reciprocal of the boost of the same size.
    const double kl = std::tan(pi * 250.0 / rate), kh = std::tan(pi * 5000.0 / rate);
    // Low shelf: V at DC, 1 at high frequencies; corner kl (boost) or kl / V (cut).
    const auto lowShelf = low >= 1 ? (s + low * kl) / (s + kl) : (s + kl) / (s + kl / low);
    // High shelf: 1 at DC, V at high frequencies.
    const auto highShelf = high >= 1 ? (high * s + kh) / (s + kh) : (s + kh) / (s / high + kh);
    const std::complex<double> z = std::polar(1.0, 2.0 * pi * frequency / rate);
    const double p = 1.0 - 16.0 / rate;
    const auto dc = (1.0 - 1.0 / z) / (1.0 - p / z);
    return std::abs(lowShelf * highShelf * dc);
}
} // namespace

TEST(ZefMasterEQ, ShelvesMatchTheirAnalogPrototypes)
{
    struct Case
    {
        int low, high;
    };
    for (double rate : {44100.0, 96000.0})
    {
        for (const Case c : {Case{0, 0}, Case{18, 0}, Case{-18, 0}, Case{0, 18}, Case{0, -18}, Case{6, -6}})
        {
            EffectRig<ZefMasterEQ> rig(rate, {{0, c.low}, {1, c.high}});
            for (double frequency : {40.0, 250.0, 1000.0, 5000.0, 15000.0})
            {
                SCOPED_TRACE(testing::Message() << "EQ:LOW " << c.low << " EQ:HIGH " << c.high << " at "
                                                << frequency << " Hz, rate " << rate);
                const double expected = expectedGain(frequency, rate, c.low, c.high);
                // Taking the ratio makes the 1 % tolerance relative, so an 18 dB cut is held as
                // tightly as a boost.
                EXPECT_NEAR(measuredGain(rig, frequency, rate) / expected, 1.0, 0.01);
            }
        }
    }
}

TEST(ZefMasterEQ, FlatSettingsLeaveOnlyTheDcBlocker)
{
    EffectRig<ZefMasterEQ> rig(48000.0);
    EXPECT_NEAR(measuredGain(rig, 1000.0, 48000.0), 1.0, 1.0e-3);
    // The blocker itself passes about 0.992 at 20 Hz, which the wider tolerance allows for.
    EXPECT_NEAR(measuredGain(rig, 20.0, 48000.0), 1.0, 0.01);
    // Corner at 16 / (2 pi) = 2.5 Hz: a step has decayed to e^-16 after
    // one second.
    EffectRig<ZefMasterEQ> fresh(48000.0);
    const auto out = fresh.run(std::vector<float>(48000, 0.5f));
    EXPECT_NEAR(out[0], 0.5f, 1.0e-6f);
    // One time constant is 48000 / 16 = 3000 samples.
    EXPECT_NEAR(out[3000], 0.5 * std::exp(-1.0), 1.0e-3);
    EXPECT_LT(std::abs(out.back()), 1.0e-6f);
}

TEST(ZefMasterEQ, OutputLevelIsTheSquaredMasterLevelTimesTheGain)
{
    struct Case
    {
        float masterLevel;
        int gainDb;
    };
    for (const Case c : {Case{100, -18}, Case{50, 0}, Case{100, 6}, Case{80, 18}, Case{0, 12}, Case{100, 0}})
    {
        SCOPED_TRACE(testing::Message() << "level " << c.masterLevel << ", EQ:GAIN " << c.gainDb);
        EffectRig<ZefMasterEQ> rig(44100.0, {{2, c.gainDb}});
        rig.effect.setMasterLevel(c.masterLevel);
        rig.settle();
        const double expected = std::pow(c.masterLevel / 100.0, 2.0) * std::pow(10.0, c.gainDb / 20.0);
        // At level 80 and 18 dB the result is 0.64 * 7.943 = 5.08. The 1e-9 term is needed for
        // master level 0, where a purely relative tolerance would be zero.
        EXPECT_NEAR(rig.effect.outputLevel, expected, 1.0e-4 * expected + 1.0e-9);
        EXPECT_NEAR(measuredGain(rig, 1000.0, 44100.0), expected, 1.0e-3 * expected + 1.0e-9);
    }
    EXPECT_NEAR(ZefMasterEQ::decibelsToGain(-18), 0.125893, 1.0e-5);
    EXPECT_EQ(ZefMasterEQ::decibelsToGain(0), 1.0);
}

TEST(ZefMasterEQ, LevelChangesArriveInAStraightLineAfter4410Samples)
{
    // The glide is counted in samples, not seconds: 100 ms at 44.1 kHz but about 46 ms at 96 kHz.
    for (double rate : {44100.0, 96000.0})
    {
        EffectRig<ZefMasterEQ> rig(rate);
        rig.effect.setParameter(2, -6, 0);
        const float target = rig.effect.levelTarget;
        for (int n = 1; n <= 4410; ++n)
        {
            rig.process(0.5f, 0.5f);
            if (n % 441 == 0 && n < 4410)
            {
                ASSERT_NEAR(rig.effect.outputLevel, 1.0f + (target - 1.0f) * n / 4410.0f, 1.0e-4f) << n;
            }
        }
        EXPECT_EQ(rig.effect.outputLevel, target);

        // Level 50 scales the gain target by 0.5 squared and starts another full-length glide:
        // after 4409 samples the level is still above the target, and the next one lands on it
        // exactly.
        rig.effect.setMasterLevel(50.0f);
        EXPECT_FLOAT_EQ(rig.effect.levelTarget, 0.25f * target);
        for (int n = 0; n < 4409; ++n)
            rig.process(0.5f, 0.5f);
        EXPECT_GT(rig.effect.outputLevel, 0.25f * target);
        rig.process(0.5f, 0.5f);
        EXPECT_EQ(rig.effect.outputLevel, 0.25f * target);
    }
}

TEST(ZefMasterEQ, BlocksFlushDecayedStatesLikeSingleSamples)
{
    // After an impulse the shelves decay below the flush threshold long
    // before the gate closes; blocks must end in the same flushed states.
    ZefMasterEQ single, blocks;
    for (auto* eq : {&single, &blocks})
    {
        eq->setSampleRate(48000.0);
        eq->setParameter(0, 12, 0);
        eq->setParameter(1, -12, 0);
    }
    std::vector<float> left(12000, 0.0f), right(12000, 0.0f);
    left[0] = 1.0f;
    // The channels differ in size and sign, so swapped or shared states would show.
    right[0] = -0.5f;
    // Copied before the loop, which works on left and right through pointers.
    std::vector<float> blockLeft = left, blockRight = right;
    for (size_t i = 0; i < left.size(); ++i)
        single.processOneSample(&left[i], &right[i]);
    // 256 does not divide 12000, so the last block has only 224 samples.
    for (size_t i = 0; i < left.size(); i += 256)
        blocks.processBlock(&blockLeft[i], &blockRight[i],
                            static_cast<int>(std::min<size_t>(256, left.size() - i)));

    EXPECT_EQ(blockLeft, left);
    EXPECT_EQ(blockRight, right);
    for (size_t c = 0; c < 2; ++c)
    {
        // Proves that the flush was reached; otherwise the comparisons below could pass without
        // exercising it.
        EXPECT_EQ(single.states[c].highShelf, 0.0f) << "flushed";
        EXPECT_EQ(blocks.states[c].input, single.states[c].input);
        EXPECT_EQ(blocks.states[c].highShelf, single.states[c].highShelf);
        EXPECT_EQ(blocks.states[c].lowShelf, single.states[c].lowShelf);
        EXPECT_EQ(blocks.states[c].dcBlocker, single.states[c].dcBlocker);
    }
}
