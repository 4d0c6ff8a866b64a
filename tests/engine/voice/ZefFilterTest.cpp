#include "engine/voice/ZefFilter.h"
#include "engine/voice/ZefBiquadFilter.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefPreLpfPeak.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Steady-state gain in dB of a one-sample processor at a frequency: a sine
    runs for half a second to settle, then the output level is compared with
    the input level over the next half second. */
template <typename Process>
double gainDb(Process&& process, double frequency, double rate, float amplitude = 0.25f)
{
    const int settle = static_cast<int>(rate * 0.5);
    const int measure = static_cast<int>(rate * 0.5);
    std::vector<float> in, out;
    for (int n = 0; n < settle + measure; ++n)
    {
        const float x = amplitude * static_cast<float>(std::sin(2.0 * pi * frequency * n / rate));
        const float y = process(x);
        if (n >= settle)
        {
            in.push_back(x);
            out.push_back(y);
        }
    }
    return 20.0 * std::log10(SignalMeasure::rms(out) / SignalMeasure::rms(in));
}

double gainDb(ZefFilter& filter, double frequency)
{
    return gainDb(
        [&filter](float x)
        {
            filter.process(&x);
            return x;
        },
        frequency, filter.rate);
}

/** The voice filter with only the all-pass path or only the band-pass path
    audible (mixes set directly, no ramps). */
void soloMix(ZefFilter& filter, float dry, float allpass, float bandPass)
{
    filter.dryMixRamped = dry;
    filter.allpassMixRamped = allpass;
    filter.bandPassMixRamped = bandPass;
}
} // namespace

TEST(ZefBiquadFilter, CoefficientsAndResponse)
{
    ZefBiquadFilter lowPass;
    lowPass.rate = 44100.0;
    lowPass.frequency = 20000.0f;
    lowPass.calcCoefficients();
    EXPECT_NEAR(lowPass.a0, 0.855638, 1e-6);
    EXPECT_NEAR(lowPass.a1, 1.711276, 1e-6);
    EXPECT_NEAR(lowPass.a2, 0.855638, 1e-6);
    EXPECT_NEAR(lowPass.b1, 1.674254, 1e-6);
    EXPECT_NEAR(lowPass.b2, 0.748297, 1e-6);

    // The decimation low-pass at 4 x 44.1 kHz: flat in the audio band, unity
    // at its corner, steep above. Reference gains from the transfer function.
    ZefBiquadFilter decimation;
    decimation.rate = 176400.0;
    decimation.frequency = 20000.0f;
    decimation.calcCoefficients();
    const struct
    {
        double hz, db, tolerance;
    } cases[] = {
        {1000.0, 0.0099, 0.02}, {10000.0, 0.858, 0.03}, {20000.0, 0.0, 0.05}, {40000.0, -13.918, 0.1}};
    for (const auto& c : cases)
    {
        decimation.reset();
        EXPECT_NEAR(gainDb([&](float x) { return decimation.processSample(x); }, c.hz, decimation.rate), c.db,
                    c.tolerance)
            << c.hz;
    }
}

TEST(ZefPreLpfPeak, PeaksAt150Hz)
{
    ZefPreLpfPeak peak;
    const struct
    {
        double rate, g, a1, a2;
    } coefficients[] = {{44100.0, 0.012002957, -1.941365711, 0.941809141},
                        {48000.0, 0.011053976, -1.946034654, 0.946409843}};
    for (const auto& c : coefficients)
    {
        peak.prepare(c.rate);
        EXPECT_NEAR(peak.g, c.g, 1e-7);
        EXPECT_NEAR(peak.a1, c.a1, 1e-6);
        EXPECT_NEAR(peak.a2, c.a2, 1e-6);

        // Reference gains from H(z) = 1 + g (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2):
        // A = 10^(1.5/20) enters the peaking formula as the square root of the
        // gain, so the peak is 3 dB.
        const struct
        {
            double hz, db;
        } gains[] = {{15.0, 0.3098}, {150.0, 3.0}, {1000.0, 0.6263}, {8000.0, 0.0096}};
        for (const auto& point : gains)
        {
            peak.reset();
            EXPECT_NEAR(gainDb([&](float x) { return peak.process(x); }, point.hz, c.rate), point.db, 0.01)
                << c.rate << " " << point.hz;
        }
    }

    // The input is limited to -2 .. 2 before it is filtered.
    peak.prepare(44100.0);
    peak.reset();
    ZefPreLpfPeak reference;
    reference.prepare(44100.0);
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(peak.process(50.0f), reference.process(2.0f));
}

TEST(ZefFilter, ConstructionState)
{
    ZefFilter filter;
    EXPECT_EQ(filter.type, 0);
    EXPECT_EQ(filter.feedbackTap, 22);
    EXPECT_FLOAT_EQ(filter.feedback, 0.5f);
    EXPECT_FLOAT_EQ(filter.dryMixRamped, 1.0f);
    EXPECT_FLOAT_EQ(filter.allpassMixRamped, 0.0f);
    EXPECT_FLOAT_EQ(filter.bandPassMixRamped, 0.0f);

    // All-pass table at 44.1 kHz: 1 at 0, 0.5 at the middle, 0 at the top,
    // and the coefficient for 0.674.
    EXPECT_FLOAT_EQ(filter.allpassTable[0], 1.0f);
    EXPECT_FLOAT_EQ(filter.allpassTable[64], 0.75f);
    EXPECT_FLOAT_EQ(filter.allpassTable[128], 0.5f);
    EXPECT_FLOAT_EQ(filter.allpassTable[200], 0.21875f);
    EXPECT_NEAR(filter.allpassTable[256], 0.0f, 1e-7f);
    EXPECT_NEAR(filter.allpassCoef, 0.793633316, 1e-6);

    // Band-pass 500 Hz, half an octave: w0 = 0.071238, alpha about 0.0124.
    EXPECT_NEAR(filter.bpC1, 1.970480397, 1e-6);
    EXPECT_NEAR(filter.bpC2, -0.975490930, 1e-6);
    EXPECT_NEAR(filter.bpB0, 0.012254535, 1e-7);
    EXPECT_EQ(filter.bpB1, 0.0f);
    EXPECT_NEAR(filter.bpB2, -0.012254535, 1e-7);

    // The low-pass on the chain output is the 10 kHz biquad.
    EXPECT_NEAR(filter.lowPass.a0, 0.285841147, 1e-6);
    EXPECT_NEAR(filter.lowPass.b1, -0.194716512, 1e-6);
}

TEST(ZefFilter, AllpassCoefficientFollowsFrequencyAndRate)
{
    // Reference: the table rule and y = 256 x^4 with linear interpolation.
    const struct
    {
        double rate;
        float x;
        double coefficient;
    } cases[] = {
        {44100.0, 0.0f, 1.0},         {44100.0, 0.5f, 0.9375},        {44100.0, 0.675f, 0.792405859},
        {44100.0, 1.0f, 0.0},         {48000.0, 0.674f, 0.808916126}, {48000.0, 1.0f, 0.0639003622},
        {22050.0, 0.5f, 0.878669276}, {22050.0, 1.0f, -0.939062506},
    };
    for (const auto& c : cases)
    {
        ZefFilter filter;
        filter.setSampleRate(c.rate);
        filter.setAllpassFrequency(c.x);
        EXPECT_NEAR(filter.allpassCoef, c.coefficient, 1e-6) << c.rate << " " << c.x;
    }
}

TEST(ZefFilter, TypeZeroPassesTheInputUnchanged)
{
    ZefFilter filter;
    filter.setType(0);
    unsigned seed = 1;
    for (int n = 0; n < 2000; ++n)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        float y = x;
        filter.process(&y);
        ASSERT_EQ(y, x) << n;
    }
}

TEST(ZefFilter, SilentPathsRestAndFadeBackInFromRest)
{
    // A path with no share is not computed and its state is cleared, so a
    // type change brings it back from rest, faded in over the type ramp.
    ZefInterpolator ramps;
    ZefFilter filter;
    filter.setInterpolator(&ramps);
    const auto play = [&](int n, float& last)
    {
        for (int i = 0; i < n; ++i)
        {
            float y = (i % 40 < 20) ? 0.5f : -0.5f;
            filter.process(&y);
            ramps.tick();
            ASSERT_TRUE(std::isfinite(y));
            last = y;
        }
    };
    float last = 0.0f;
    filter.setType(3);
    play(8820, last);
    EXPECT_FALSE(filter.allStatesWithin(1e-3f));

    filter.setType(0);
    play(4411, last);
    EXPECT_TRUE(filter.allStatesWithin(0.0f));

    filter.setType(1);
    float first = 0.0f;
    play(1, first);
    EXPECT_NEAR(first, 0.5f, 0.01f); // the all-pass share starts at zero
    play(8820, last);
    EXPECT_FALSE(filter.allStatesWithin(1e-3f));
}

TEST(ZefFilter, TypesCrossfadeOverATenthOfASecond)
{
    ZefInterpolator ramps;
    ZefFilter filter;
    filter.setInterpolator(&ramps);

    const struct
    {
        int type;
        float allpass, bandPass, dry;
    } types[] = {{1, 1.0f, 0.0f, 1.0f}, {2, 0.0f, 2.0f, 0.0f}, {3, 0.5f, 2.0f, 0.5f}, {0, 0.0f, 0.0f, 1.0f}};
    for (const auto& t : types)
    {
        const float fromAllpass = filter.allpassMixRamped, fromBandPass = filter.bandPassMixRamped,
                    fromDry = filter.dryMixRamped;
        filter.setType(t.type);
        EXPECT_EQ(filter.type, t.type);
        EXPECT_EQ(filter.allpassMix, t.allpass);
        EXPECT_EQ(filter.bandPassMix, t.bandPass);
        EXPECT_EQ(filter.dryMix, t.dry);
        for (int n = 0; n < 2205; ++n)
            ramps.tick();
        EXPECT_NEAR(filter.allpassMixRamped, (fromAllpass + t.allpass) / 2, 1e-4f);
        EXPECT_NEAR(filter.bandPassMixRamped, (fromBandPass + t.bandPass) / 2, 1e-4f);
        EXPECT_NEAR(filter.dryMixRamped, (fromDry + t.dry) / 2, 1e-4f);
        for (int n = 2205; n < 4410; ++n)
            ramps.tick();
        EXPECT_EQ(filter.allpassMixRamped, t.allpass);
        EXPECT_EQ(filter.bandPassMixRamped, t.bandPass);
        EXPECT_EQ(filter.dryMixRamped, t.dry);
    }
}

TEST(ZefFilter, AllpassChainIsFlatAndPhaseShiftsLike22Stages)
{
    ZefFilter filter;
    filter.feedback = 0.0f;

    // The chain alone: flat magnitude (the 10 kHz low-pass is still flat
    // below 3 kHz).
    soloMix(filter, 0.0f, 1.0f, 0.0f);
    for (double hz : {100.0, 440.0, 1000.0, 3000.0})
        EXPECT_NEAR(gainDb(filter, hz), 20.0 * std::log10(hz == 3000.0 ? 1.030959 : 1.0), 0.05) << hz;

    // Chain plus dry (FILTER 1): 22 stages with coefficient 0.7936 turn the
    // phase by -pi at 115.5 Hz (a notch) and by -2 pi at 232.2 Hz (+6 dB).
    // Reference frequencies from the stage's transfer function.
    soloMix(filter, 1.0f, 1.0f, 0.0f);
    EXPECT_LT(gainDb(filter, 115.51), -30.0);
    EXPECT_NEAR(gainDb(filter, 232.19), 6.02, 0.05);
}

TEST(ZefFilter, FeedbackStaysStableAndDecays)
{
    for (float feedback : {0.5f, 0.99f, 1.0f})
    {
        ZefFilter filter;
        filter.feedback = feedback;
        filter.setAllpassFrequency(0.9f);
        soloMix(filter, 0.0f, 1.0f, 0.0f);
        std::vector<float> tail;
        for (int n = 0; n < 44100; ++n)
        {
            float x = n == 0 ? 1.0f : 0.0f;
            filter.process(&x);
            tail.push_back(x);
        }
        EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(tail)) << feedback;
        EXPECT_LT(SignalMeasure::peak(tail), 8.0) << feedback;
        if (feedback < 1.0f)
        {
            const std::vector<float> end(tail.end() - 4410, tail.end());
            EXPECT_LT(SignalMeasure::peak(end), 1e-4) << feedback;
        }
    }
}

TEST(ZefFilter, BandPassIsCentredAt500HzAtEveryRate)
{
    // FILTER 2 is twice the band-pass: +6 dB at the centre, 3 dB less a
    // quarter octave either side. After a rate change the band must not move
    // (kept at 44.1 kHz coefficients it would sit 8.8 % higher at 48 kHz).
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        ZefFilter filter;
        filter.setSampleRate(rate);
        soloMix(filter, 0.0f, 0.0f, 2.0f);
        EXPECT_NEAR(gainDb(filter, 500.0), 6.0206, 0.02) << rate;
        EXPECT_NEAR(gainDb(filter, 500.0 * std::pow(2.0, -0.25)), 6.0206 - 3.01, 0.05) << rate;
        EXPECT_NEAR(gainDb(filter, 500.0 * std::pow(2.0, 0.25)), 6.0206 - 3.01, 0.05) << rate;
        EXPECT_LT(gainDb(filter, 100.0), 6.0206 - 22.0) << rate;
        EXPECT_LT(gainDb(filter, 5000.0), 6.0206 - 29.0) << rate;
    }

    // The gains and a new centre from the global parameters.
    ZefFilter filter;
    filter.bandPassFreq = 1000.0f;
    filter.bandPassWidth = 2.0f;
    filter.bandPassGain = 0.5f;
    filter.calcBpfCoefficients();
    EXPECT_NEAR(filter.bpC1, 1.788518602, 1e-6);
    EXPECT_NEAR(filter.bpC2, -0.806826319, 1e-6);
    EXPECT_NEAR(filter.bpB0, 0.096586840, 1e-7);
    soloMix(filter, 0.0f, 0.0f, 2.0f);
    EXPECT_NEAR(gainDb(filter, 1000.0), 0.0, 0.02);
}

TEST(ZefFilter, StateSettlesAndClears)
{
    ZefFilter filter;
    filter.setType(3);
    EXPECT_TRUE(filter.allStatesWithin(0.0f));
    float x = 1.0f;
    filter.process(&x);
    EXPECT_FALSE(filter.allStatesWithin(3e-5f));

    int samples = 0;
    while (!filter.allStatesWithin(3e-5f) && samples < 441000)
    {
        float silence = 0.0f;
        filter.process(&silence);
        ++samples;
    }
    EXPECT_LT(samples, 441000);
    filter.resetState();
    EXPECT_TRUE(filter.allStatesWithin(0.0f));
}
