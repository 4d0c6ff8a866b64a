#include "engine/voice/ZefVco.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** The oscillator block with its wave-mix inputs held here. */
struct Rig
{
    ZefVco vco;
    float pulseWidth[2] = {0.0f, 0.0f};
    float saw[2] = {0.0f, 0.0f};
    float triangle[2] = {0.0f, 0.0f};
    float pulse[2] = {0.0f, 0.0f};

    Rig()
    {
        for (int c = 0; c < 2; ++c)
        {
            vco.pulseWidthInput[c] = &pulseWidth[c];
            vco.sawGainInput[c] = &saw[c];
            vco.triangleGainInput[c] = &triangle[c];
            vco.pulseGainInput[c] = &pulse[c];
        }
    }

    /** The voice's wave settings: SAW, TRI, PWM (square) and S+T. */
    void setWave(int source, int wave)
    {
        saw[source] = (wave == 0 || wave == 3) ? 0.4f : 0.0f;
        triangle[source] = (wave == 1 || wave == 3) ? 0.5f : 0.0f;
        pulse[source] = wave == 2 ? 0.35f : 0.0f;
        pulseWidth[source] = wave == 2 ? 0.5f : 0.0f;
    }

    std::vector<float> render(int source, float increment, int count)
    {
        std::vector<float> out;
        for (int n = 0; n < count; ++n)
            out.push_back(vco.renderSource<false>(source, false, increment, 1.0f));
        return out;
    }

    /** OSC-1 hard-synced to OSC-2, as the voice's per-sample loop drives
        them. */
    std::vector<float> renderSynced(float increment, float masterIncrement, int count)
    {
        std::vector<float> out;
        for (int n = 0; n < count; ++n)
        {
            const bool sync = vco.phase[1] + masterIncrement >= 1.0f;
            const float fraction = sync ? (1.0f - vco.phase[1]) / masterIncrement : 1.0f;
            out.push_back(vco.renderSource<false>(0, sync, increment, fraction));
            vco.renderSource<false>(1, false, masterIncrement, fraction);
        }
        return out;
    }
};

float frac(float x)
{
    return x - std::floor(x);
}

/** The plain waveform the oscillator band-limits, written out again here. */
float naiveValue(float u, float s, float t, float p, float w)
{
    const float tri = 1.0f - 4.0f * std::abs(u - 0.5f);
    const float pulseOn = (w > 0.0f && u >= (1.0f - w) / 2 && u < (1.0f + w) / 2) ? 1.0f : 0.0f;
    return s * (u - 0.5f) + 0.5f * t * tri + p * (pulseOn - w);
}

/** Power of the aliased harmonics that fold back below 16 kHz, relative to
    the fundamental, in dB. */
double aliasDb(const std::vector<float>& x, double f0, double rate)
{
    const double fundamental = SignalMeasure::componentLevel(x, f0, rate);
    double aliasPower = 0.0;
    for (int k = 2; k * f0 < 40.0 * rate; ++k)
    {
        const double f = k * f0;
        if (f < rate / 2)
            continue;
        const double folded = std::abs(f - std::round(f / rate) * rate);
        const double distanceToHarmonic = std::abs(folded - std::round(folded / f0) * f0);
        if (folded > 16000.0 || distanceToHarmonic < 40.0)
            continue; // above the band of interest, or hidden under a harmonic
        const double level = SignalMeasure::componentLevel(x, folded, rate);
        aliasPower += level * level;
    }
    return 10.0 * std::log10(aliasPower / (fundamental * fundamental));
}
} // namespace

TEST(ZefVco, SawIsTheNaiveSawExceptAroundEachWrap)
{
    Rig rig;
    rig.setWave(0, 0);
    const float increment = 0.0123f;
    float phase = 0.0f;
    for (int n = 0; n < 2000; ++n)
    {
        const bool wrapsNow = phase + increment >= 1.0f;
        const bool wrappedBefore = n > 0 && phase < increment;
        const float out = rig.vco.renderSource<false>(0, false, increment, 1.0f);
        const float naive = 0.4f * (phase - 0.5f);
        if (wrapsNow || wrappedBefore)
            EXPECT_LE(std::abs(out - naive), 0.2f + 1e-6f) << n; // at most half the step
        else
            ASSERT_NEAR(out, naive, 1e-6f) << n;
        phase = frac(phase + increment);
    }
}

TEST(ZefVco, EveryWavePlaysItsPitchWithoutDc)
{
    const double rate = 176400.0; // 4 x 44.1 kHz, as the voice runs it
    for (int source = 0; source < 2; ++source)
        for (int wave = 0; wave < 4; ++wave)
            for (double hz : {55.0, 440.0, 3520.0})
            {
                Rig rig;
                rig.setWave(source, wave);
                const int periods = static_cast<int>(hz);
                const int count = static_cast<int>(std::round(periods * rate / hz));
                const auto out = rig.render(source, static_cast<float>(hz / rate), count);
                EXPECT_NEAR(SignalMeasure::zeroCrossingFrequency(out, rate), hz, hz * 1e-3)
                    << "source " << source << " wave " << wave;
                double mean = 0.0;
                for (float s : out)
                    mean += s;
                mean /= count;
                EXPECT_LT(std::abs(mean), 2e-3 * SignalMeasure::peak(out))
                    << "source " << source << " wave " << wave << " " << hz;
                EXPECT_GT(SignalMeasure::peak(out), 0.1);
            }
}

TEST(ZefVco, BandLimitingCutsAliasingFarBelowTheNaiveWaveform)
{
    // At 44.1 kHz without oversampling, where aliasing is plain to hear.
    const double rate = 44100.0;
    const int count = 16384;
    for (int wave = 0; wave < 4; ++wave)
        for (double hz : {1318.5, 2793.8})
        {
            Rig rig;
            rig.setWave(0, wave);
            const float increment = static_cast<float>(hz / rate);
            const auto limited = rig.render(0, increment, count);

            std::vector<float> naive;
            float phase = 0.0f;
            for (int n = 0; n < count; ++n, phase = frac(phase + increment))
                naive.push_back(
                    naiveValue(phase, rig.saw[0], rig.triangle[0], rig.pulse[0], rig.pulseWidth[0]));

            const double naiveAlias = aliasDb(naive, hz, rate), limitedAlias = aliasDb(limited, hz, rate);
            EXPECT_LT(limitedAlias, naiveAlias - 18.0) << "wave " << wave << " " << hz;
        }
}

TEST(ZefVco, PulseWidthAtTheEndsGivesNoPulse)
{
    // Width 0: no pulse at all; width 1: pulse 1 minus width 1. Either way the
    // pulse term is constant 0 and no edge is corrected. Out-of-range widths
    // are clamped to these ends.
    for (float width : {0.0f, 1.0f, -0.5f, 1.5f})
    {
        Rig rig;
        rig.pulse[0] = 0.35f;
        rig.pulseWidth[0] = width;
        for (float s : rig.render(0, 0.0371f, 500))
            ASSERT_EQ(s, 0.0f) << width;
    }
}

TEST(ZefVco, TriangleSideOutputIsTheBandLimitedUnitTriangle)
{
    Rig rig;
    rig.setWave(0, 0); // the side output does not depend on the mix
    Rig plain;
    plain.setWave(0, 0);
    const float increment = 0.0213f;
    float phase = 0.0f;
    std::vector<float> side;
    for (int n = 0; n < 4000; ++n, phase = frac(phase + increment))
    {
        // The main output is the same in both variants.
        ASSERT_EQ(rig.vco.renderSource<true>(0, false, increment, 1.0f),
                  plain.vco.renderSource<false>(0, false, increment, 1.0f));
        side.push_back(rig.vco.triangleOut[0]);
        const float corner = std::min({phase, std::abs(phase - 0.5f), 1.0f - phase});
        if (corner > 2.0f * increment)
        {
            ASSERT_NEAR(rig.vco.triangleOut[0], 1.0f - 4.0f * std::abs(phase - 0.5f), 1e-5f) << n;
        }
    }
    EXPECT_NEAR(SignalMeasure::zeroCrossingFrequency(side, 1.0), increment, increment * 1e-3);
    EXPECT_LE(SignalMeasure::peak(side), 1.0 + 1e-5);
    EXPECT_EQ(plain.vco.triangleCarry[0], 0.0f);
}

TEST(ZefVco, SecondOscillatorRunsAheadByItsOffset)
{
    Rig rig;
    rig.setWave(0, 0);
    rig.setWave(1, 0);
    EXPECT_FLOAT_EQ(rig.vco.renderSource<false>(0, false, 0.01f, 1.0f), 0.4f * (0.0f - 0.5f));
    EXPECT_FLOAT_EQ(rig.vco.renderSource<false>(1, false, 0.01f, 1.0f), 0.4f * (0.22f - 0.5f));
    // The accumulator itself excludes the offset.
    EXPECT_FLOAT_EQ(rig.vco.phase[1], 0.01f);
}

TEST(ZefVco, HardSyncRestartsOscOneWithTheMaster)
{
    for (int wave = 0; wave < 4; ++wave)
    {
        Rig rig;
        rig.setWave(0, wave);
        // A master period of exactly 64 samples: the synced output must repeat
        // every 64 samples although OSC-1 runs 1.73 times as fast.
        const float master = 1.0f / 64.0f;
        const auto out = rig.renderSynced(1.73f * master, master, 64 * 40);
        for (std::size_t n = 64 * 4; n < out.size(); ++n)
            ASSERT_NEAR(out[n], out[n - 64], 2e-4f) << "wave " << wave << " sample " << n;
    }

    // At the reset the accumulator restarts from 0 at the sync instant.
    Rig rig;
    rig.setWave(0, 0);
    rig.vco.phase[0] = 0.3f;
    rig.vco.renderSource<false>(0, true, 0.1f, 0.25f);
    EXPECT_FLOAT_EQ(rig.vco.phase[0], 0.75f * 0.1f);
}

TEST(ZefVco, SyncAtTheEndOfTheSampleLandsOnTheNext)
{
    // x = 1 leaves nothing of the value step in this sample: the output is
    // that of an unsynced sample, and the next sample carries -E/2.
    Rig synced, free;
    for (Rig* rig : {&synced, &free})
    {
        rig->setWave(0, 0);
        rig->vco.phase[0] = 0.4f;
    }
    const float increment = 0.05f;
    EXPECT_FLOAT_EQ(synced.vco.renderSource<false>(0, true, increment, 1.0f),
                    free.vco.renderSource<false>(0, false, increment, 1.0f));
    const float valueStep = 0.4f * (0.0f - 0.5f) - 0.4f * (0.45f - 0.5f);
    EXPECT_FLOAT_EQ(synced.vco.carry[0], -0.5f * valueStep);
    EXPECT_EQ(synced.vco.phase[0], 0.0f);
}

TEST(ZefVco, SyncedWaveIsBandLimitedToo)
{
    const double rate = 44100.0;
    const double masterHz = 1234.5;
    const float master = static_cast<float>(masterHz / rate);
    const float slave = 2.37f * master;
    const int count = 16384;

    Rig rig;
    rig.setWave(0, 0);
    const auto limited = rig.renderSynced(slave, master, count);

    // The same sync with the plain saw.
    std::vector<float> naive;
    float phase = 0.0f, masterPhase = 0.0f;
    for (int n = 0; n < count; ++n)
    {
        naive.push_back(0.4f * (phase - 0.5f));
        if (masterPhase + master >= 1.0f)
        {
            const float x = (1.0f - masterPhase) / master;
            phase = frac((1.0f - x) * slave);
        }
        else
        {
            phase = frac(phase + slave);
        }
        masterPhase = frac(masterPhase + master);
    }
    EXPECT_LT(aliasDb(limited, masterHz, rate), aliasDb(naive, masterHz, rate) - 15.0);
}

TEST(ZefVco, AnAbsurdIncrementStillReturns)
{
    Rig rig;
    rig.setWave(0, 3);
    rig.setWave(1, 2);
    rig.pulseWidth[1] = 0.3f;
    for (float increment : {1.0e9f, 3.5f, 0.0f, -0.2f})
        for (int source = 0; source < 2; ++source)
            EXPECT_TRUE(std::isfinite(rig.vco.renderSource<true>(source, false, increment, 1.0f)));
}

// The voice's fast paths: skipping the search for discontinuities in steps
// that quietFor clears, and rendering such steps four at a time, must give
// exactly what the step-by-step render gives; and a window that does hold a
// wrap, peak or edge must never be cleared.
TEST(ZefVco, QuietStepsRenderExactlyAsStepByStep)
{
    struct Case
    {
        float saw, triangle, pulse, pulseWidth, increment;
    };
    const Case cases[] = {
        {0.4f, 0.0f, 0.0f, 0.0f, 0.0061f},   // saw
        {0.0f, 0.5f, 0.0f, 0.0f, 0.0133f},   // triangle
        {0.0f, 0.0f, 0.35f, 0.5f, 0.0029f},  // square
        {0.4f, 0.5f, 0.0f, 0.0f, 0.0217f},   // S+T
        {0.2f, 0.1f, 0.3f, 0.83f, 0.0452f},  // narrow pulse in a mix
        {0.4f, 0.0f, 0.35f, 0.07f, 0.0008f}, // slow, pulse edges close together
    };
    for (const auto& c : cases)
        for (int source = 0; source < 2; ++source)
            for (int steps : {4, 16})
            {
                Rig stepwise, fast;
                for (Rig* rig : {&stepwise, &fast})
                {
                    rig->saw[source] = c.saw;
                    rig->triangle[source] = c.triangle;
                    rig->pulse[source] = c.pulse;
                    rig->pulseWidth[source] = c.pulseWidth;
                }
                int cleared = 0;
                for (int sample = 0; sample < 3000; ++sample)
                {
                    const auto frame = fast.vco.frame(source);
                    const bool quiet = fast.vco.quietFor(source, c.increment, steps, frame);
                    // What the step-by-step render meets in this window.
                    bool eventInWindow = false;
                    std::vector<float> expected;
                    for (int j = 0; j < steps; ++j)
                    {
                        expected.push_back(
                            stepwise.vco.renderSource<false>(source, false, c.increment, 1.0f));
                        // A discontinuity leaves a correction owed to the next step.
                        eventInWindow = eventInWindow || stepwise.vco.carry[source] != 0.0f;
                    }
                    if (quiet)
                    {
                        ++cleared;
                        ASSERT_FALSE(eventInWindow) << "sample " << sample;
                        std::vector<float> actual(static_cast<size_t>(steps));
                        fast.vco.renderQuiet(source, frame, c.increment, steps, actual.data());
                        for (int j = 0; j < steps; ++j)
                            ASSERT_EQ(actual[static_cast<size_t>(j)], expected[static_cast<size_t>(j)])
                                << "sample " << sample << " step " << j;
                    }
                    else
                    {
                        for (int j = 0; j < steps; ++j)
                            ASSERT_EQ(fast.vco.render<false>(source, frame, false, c.increment, 1.0f, false),
                                      expected[static_cast<size_t>(j)]);
                    }
                    ASSERT_EQ(fast.vco.phase[source], stepwise.vco.phase[source]);
                    ASSERT_EQ(fast.vco.carry[source], stepwise.vco.carry[source]);
                }
                // Most windows of a low note are cleared.
                if (c.increment * static_cast<float>(steps) < 0.1f)
                {
                    EXPECT_GT(cleared, 1500);
                }
            }
}
