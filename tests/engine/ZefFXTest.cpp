/*
 * Exercises what effects inherit from their base: default rate and hold, parameter tables, the
 * silence gate, and the robustness check that has to catch unstable blocks. Two small effects
 * serve as subjects: one smooths its input behind the gate and exposes its state and a count of
 * processed samples, the other feeds back until it grows without bound. Samples are passed in
 * place, so a call replaces the input in left and right with the output.
 */
#include "engine/effects/ZefEffect.h"
#include "engine/effects/ZefEffectParameters.h"
#include "engine/dsp/ZefInterpolator.h"
#include "tests/support/ZefFXRobustness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
/** A one-pole low-pass behind the silence gate: its state is the tail. */
class GatedSmoother : public ZefEffect
{
public:
    GatedSmoother() : ZefEffect(ZefEffectParameters::doubling) {}

    void setSampleRate(double rate) override { setSampleRateAndSilenceHold(rate); }
    void processOneSample(float* left, float* right) override
    {
        // A closed gate returns before the count, the state or the samples are touched, which the
        // gate test relies on.
        if (!silenceGateOpen(*left, *right))
            return;
        ++processed;
        state += 0.5f * (*left - state);
        if (std::abs(state) < 1.0e-20f)
            state = 0.0f; // keep the decaying tail out of subnormal numbers
        *left = *right = state;
        // The gate is told about the output, not the input, so a tail that is still audible keeps
        // the block running after the input has gone quiet.
        silenceGateClose(isAudible(state));
    }

    float state = 0.0f;
    int processed = 0;

protected:
    void applyParameter(int, int) override {}
};

/** Feeds its output back with a gain above one: must be caught. */
class Runaway : public ZefEffect
{
public:
    Runaway() : ZefEffect(ZefEffectParameters::exciter) {}
    void setSampleRate(double rate) override { setSampleRateAndSilenceHold(rate); }
    void processOneSample(float* left, float* right) override
    {
        // With no further input a value grows by 1% per sample: over 2205 samples, 0.05 s at 44100
        // Hz, that is a factor of about 3e9.
        memory = memory * 1.01f + *left;
        *left = *right = memory;
    }
    float memory = 0.0f;

protected:
    void applyParameter(int, int) override {}
};
} // namespace

TEST(ZefFX, BaseDefaultsAndEffectTables)
{
    GatedSmoother block;
    ZefFX& base = block;
    // Starts at -1 so that the zero expected below can only have been written by the call.
    int count = -1;
    EXPECT_EQ(base.getParameterValueStringArray(0, count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(base.sampleRate, 44100.0);
    EXPECT_EQ(base.silenceHold, 22050);
    EXPECT_EQ(base.interpolator, nullptr);

    ZefInterpolator ramps;
    base.setInterpolator(&ramps);
    EXPECT_EQ(base.interpolator, &ramps);
    // The hold is half a second at either rate, so a new rate has to recompute it: 96000 / 2 =
    // 48000 samples.
    base.setSampleRate(96000.0);
    EXPECT_EQ(base.silenceHold, 48000);

    struct Expected
    {
        const ZefParameterInfo* table;
        int count;
        const char* names;
        int min, max;
        std::vector<int> defaults;
    };
    using namespace ZefEffectParameters;
    const Expected expected[] = {
        {exciter, 2, "EX:FREQ EX:MIX", 0, 100, {0, 0}},
        {doubling, 2, "DB:TIME DB:MIX", 0, 100, {30, 0}},
        {delay, 4, "DL:TIME DL:DAMP DL:FEEDBACK DL:MIX", 0, 100, {50, 0, 0, 0}},
        {verb, 4, "RV:TIME RV:DAMP RV:WIDTH RV:MIX", 0, 100, {70, 50, 100, 20}},
        {masterEQ, 3, "EQ:LOW EQ:HIGH EQ:GAIN", -18, 18, {0, 0, 0}},
    };
    for (const auto& e : expected)
    {
        std::string names;
        for (int i = 0; i < e.count; ++i)
        {
            names += (i ? " " : "") + std::string(e.table[i].name);
            EXPECT_EQ(e.table[i].maximum, e.max);
            EXPECT_EQ(e.table[i].defaultValue, e.defaults[static_cast<size_t>(i)]);
            const bool mixOfExciter = e.table == exciter && i == 1;
            EXPECT_EQ(e.table[i].minimum, mixOfExciter ? -100 : e.min);
        }
        EXPECT_EQ(names, e.names);
    }

    block.setParameter(1, 77, 0);
    EXPECT_EQ(block.getParameter(1), 77);
    EXPECT_EQ(block.getParameterDefault(0), 30);
    EXPECT_STREQ(block.getParameterName(1), "DB:MIX");
    block.setParameter(7, 1, 0); // out of range: ignored
    EXPECT_EQ(block.getNumberOfParameters(), 2);
}

TEST(ZefFX, SilenceGateStopsAfterTheHoldAndRestartsOnTheFirstLoudSample)
{
    GatedSmoother block;
    block.setSampleRate(44100.0);

    float left = 1.0f, right = 1.0f;
    block.processOneSample(&left, &right);
    EXPECT_EQ(block.silenceCountdown, block.silenceHold);

    // Feed silence until the tail has decayed and the hold has run out.
    int silentSamples = 0;
    while (block.silenceCountdown > 0 && silentSamples < 100000)
    {
        // Both are cleared for every sample, since the call has just overwritten them with the
        // tail, which would otherwise be fed back as input.
        left = right = 0.0f;
        block.processOneSample(&left, &right);
        ++silentSamples;
    }
    EXPECT_EQ(block.silenceCountdown, 0);
    EXPECT_GT(silentSamples, block.silenceHold);
    // The state halves from 0.5 with each silent sample and becomes zero at the 66th, when 2^-67
    // falls below 1e-20, so the tail ends well within 100 samples.
    EXPECT_LT(silentSamples, block.silenceHold + 100);

    // Gated: samples pass untouched and no state moves.
    const int processedBefore = block.processed;
    const float stateBefore = block.state;
    // Nonzero and of opposite sign: the block writes one value to both channels, so processing
    // would show.
    left = 5.0e-7f;
    right = -5.0e-7f;
    block.processOneSample(&left, &right);
    EXPECT_EQ(left, 5.0e-7f);
    EXPECT_EQ(right, -5.0e-7f);
    EXPECT_EQ(block.processed, processedBefore);
    EXPECT_EQ(block.state, stateBefore);

    // The first audible sample is processed itself.
    left = right = 0.5f;
    block.processOneSample(&left, &right);
    EXPECT_EQ(block.processed, processedBefore + 1);
    EXPECT_NE(left, 0.5f);
    EXPECT_EQ(block.silenceCountdown, block.silenceHold);
}

TEST(ZefFXRobustness, PassesAStableBlockAndCatchesRunawayFeedback)
{
    ZefFXRobustness check;
    check.sampleRates = {44100.0};
    check.seconds = 0.05;
    check.run([] { return std::make_unique<GatedSmoother>(); });

    // Passes only if run reports exactly one non-fatal failure whose text contains the given
    // words.
    EXPECT_NONFATAL_FAILURE(check.run([] { return std::make_unique<Runaway>(); }), "failing cases");
}
