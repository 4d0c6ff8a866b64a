/*
 * Covers the output shelf filter, the looping noise recording and the range check for global
 * values. The shelf is checked first as a frequency response computed from its coefficients, then
 * as a running filter whose tail has to end in exact zeros. For both the shelf and the noise loop,
 * the call that handles a run of samples has to give the same results as single-sample calls,
 * including the state carried from one run to the next.
 */
#include "engine/ZefGlobals.h"
#include "engine/output/ZefNoiseLoop.h"
#include "engine/output/ZefOutputShelf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
double magnitudeDb(const ZefOutputShelf::Coefficients& c, double frequency, double rate)
{
    // This variable holds the unit delay z^-1, hence the negative angle. The leading denominator
    // coefficient is taken as 1, so the coefficients must already be divided by a0.
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * frequency / rate);
    const auto numerator =
        static_cast<double>(c.b0) + static_cast<double>(c.b1) * z + static_cast<double>(c.b2) * z * z;
    const auto denominator = 1.0 + static_cast<double>(c.a1) * z + static_cast<double>(c.a2) * z * z;
    return 20.0 * std::log10(std::abs(numerator / denominator));
}
} // namespace

TEST(ZefOutputShelf, RaisesTheHighsByOneAndAHalfDecibels)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 384000.0})
    {
        const auto c = ZefOutputShelf::designFor(rate);
        EXPECT_NEAR(magnitudeDb(c, 20.0, rate), 0.0, 0.02) << rate;
        EXPECT_NEAR(magnitudeDb(c, 1680.0, rate), 0.75, 0.02) << rate; // half the gain at the corner
        EXPECT_NEAR(magnitudeDb(c, 10000.0, rate), 1.5, 0.1) << rate;
    }

    // Against the cookbook formulas with the standard library's sine.
    const double A = std::pow(10.0, 1.5 / 40.0), w0 = 2 * M_PI * 1680.0 / 48000.0;
    // A is the square root of the linear gain, 10^(1.5 / 40) = 1.090, and k is the middle term for
    // a shelf slope of 1.
    const double k = std::sqrt(2 * A) * std::sin(w0), a0 = (A + 1) - (A - 1) * std::cos(w0) + k;
    const auto c = ZefOutputShelf::designFor(48000.0);
    EXPECT_NEAR(c.b0, A * ((A + 1) + (A - 1) * std::cos(w0) + k) / a0, 1e-6);
    EXPECT_NEAR(c.a2, ((A + 1) - (A - 1) * std::cos(w0) - k) / a0, 1e-6);
}

TEST(ZefOutputShelf, DecayingTailNeverTurnsSubnormal)
{
    ZefOutputShelf shelf;
    shelf.setCoefficients(ZefOutputShelf::designFor(44100.0));
    float y = shelf.process(1.0f);
    for (int i = 0; i < 100000; ++i)
    {
        // Subnormal floats can slow arithmetic a lot on common processors, so the tail has to step
        // from normal values straight to zero.
        y = shelf.process(0.0f);
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << i;
    }
    EXPECT_EQ(y, 0.0f);
}

TEST(ZefOutputShelf, PairsOfChannelsMatchSingleSamplesThroughTheFlush)
{
    // Noise, then silence in which both tails decay past the flush
    // threshold: the pair must give every sample exactly, zeros included.
    std::vector<float> left(6000, 0.0f), right(6000, 0.0f);
    for (size_t i = 0; i < 1000; ++i)
    {
        left[i] = std::sin(0.37f * static_cast<float>(i));
        right[i] = 0.5f * std::cos(0.11f * static_cast<float>(i));
    }
    ZefOutputShelf singleLeft, singleRight, pairLeft, pairRight;
    for (auto* shelf : {&singleLeft, &singleRight, &pairLeft, &pairRight})
        shelf->setCoefficients(ZefOutputShelf::designFor(48000.0));

    std::vector<float> expectedLeft = left, expectedRight = right;
    // The single-sample run comes first because processPair overwrites left and right.
    for (size_t i = 0; i < left.size(); ++i)
    {
        expectedLeft[i] = singleLeft.process(left[i]);
        expectedRight[i] = singleRight.process(right[i]);
    }
    for (size_t i = 0; i < left.size(); i += 300)
        ZefOutputShelf::processPair(pairLeft, &left[i], pairRight, &right[i], 300);

    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(right, expectedRight);
    // Shows that the silence lasted long enough for the flush to happen.
    EXPECT_EQ(expectedLeft.back(), 0.0f);
}

TEST(ZefNoiseLoop, RunsAddWhatSingleSamplesGive)
{
    for (bool empty : {false, true})
    {
        ZefNoiseLoop single, runs;
        for (auto* loop : {&single, &runs})
        {
            if (!empty)
                loop->prepare(44100.0, {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}}, 44100.0);
            loop->gain = 0.3f;
            // Starting two points before the end of the seven makes the loop wrap early; after 40
            // samples the position is (5 + 40) mod 7 = 3.
            loop->position = empty ? 0 : 5;
        }
        // Adding +0.0 to -0.0 gives +0.0, so the left buffer reveals whether a run really adds
        // zeros or skips them. Since == treats both zeros as equal, the sign bits are compared
        // too.
        std::vector<float> left(40, -0.0f), right(40, 1.0f), expectedLeft = left, expectedRight = right;
        for (size_t i = 0; i < left.size(); ++i)
        {
            float l = 0.0f, r = 0.0f;
            single.next(l, r);
            expectedLeft[i] += l * 0.7f;
            expectedRight[i] += r * 0.7f;
        }
        runs.addTo(left.data(), right.data(), 15, 0.7f);
        runs.addTo(left.data() + 15, right.data() + 15, 25, 0.7f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            EXPECT_EQ(std::signbit(left[i]), std::signbit(expectedLeft[i])) << i;
            EXPECT_EQ(left[i], expectedLeft[i]) << i;
            EXPECT_EQ(right[i], expectedRight[i]) << i;
        }
        EXPECT_EQ(runs.position, single.position);
    }
}

TEST(ZefNoiseLoop, ResamplesLinearlyAndWraps)
{
    ZefNoiseLoop loop;
    const std::vector<std::vector<float>> recording{{0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, -1.0f, -2.0f, -3.0f}};
    // Each output point advances half a recorded sample, so point 7 lies at 3.5, midway between
    // the last sample 3 and the first sample 0, giving 1.5.
    loop.prepare(88200.0, recording, 44100.0);
    ASSERT_EQ(loop.left.size(), 8u);
    const float expectedLeft[] = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 1.5f}; // last point blends into the start
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(loop.left[i], expectedLeft[i]) << i;
        EXPECT_FLOAT_EQ(loop.right[i], -expectedLeft[i]) << i;
    }
    EXPECT_EQ(loop.preparedRate, 88200.0);

    // Mono recordings feed both channels; the position advances at gain 0.
    loop.prepare(44100.0, {{0.25f, 0.5f}}, 44100.0);
    // Non-zero starts show that next overwrites its outputs rather than adding to them.
    float l = 1, r = 1;
    loop.next(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(loop.position, 1u);
    loop.gain = 0.25f;
    // Reads point 1, 0.5 * 0.25 = 0.125, then wraps the two-point loop to 0.
    loop.next(l, r);
    EXPECT_EQ(l, 0.125f);
    EXPECT_EQ(r, 0.125f);
    EXPECT_EQ(loop.position, 0u);

    loop.prepare(44100.0, {}, 44100.0);
    EXPECT_TRUE(loop.isEmpty());
    EXPECT_EQ(loop.preparedRate, 0.0);
    loop.next(l, r);
    EXPECT_EQ(l, 0.0f);
}

TEST(ZefGlobals, OutOfRangeAndNaNBecomeTheDefault)
{
    // A value outside the range is replaced by the default, not clamped to the nearer limit: 450
    // becomes 440.
    EXPECT_EQ(ZefGlobals::validated(ZefGlobals::tuningA4, 450.0f), 440.0f);
    EXPECT_EQ(ZefGlobals::validated(ZefGlobals::tuningA4, 445.0f), 445.0f);
    // NaN compares false with every limit, so a check for below min or above max alone would let
    // it through.
    EXPECT_EQ(ZefGlobals::validated(ZefGlobals::testAllpassFrequency, std::nanf("")), 0.675f);
    EXPECT_EQ(ZefGlobals::validated(ZefGlobals::breathCurve, -101.0f), 0.0f);
    EXPECT_EQ(ZefGlobals::validated(ZefGlobals::globalTranspose, -3.7f), -3.7f);
    for (const auto& entry : ZefGlobals::info)
    {
        EXPECT_LE(entry.min, entry.defaultValue);
        EXPECT_LE(entry.defaultValue, entry.max);
        EXPECT_GE(entry.scale, 1.0f);
        // Every value travels as a 16-bit signed integer of value x scale.
        EXPECT_LE(std::abs(entry.max * entry.scale), 32767.0f);
        EXPECT_LE(std::abs(entry.min * entry.scale), 32767.0f);
    }
}
