#include "engine/voice/VlmRerEg.h"

#include <gtest/gtest.h>

#include <cmath>

// Reference values below were computed with a short independent script that
// follows the module's integer rules (exact powers, Python integers).

namespace
{
int vcfWord(float cv)
{
    return static_cast<int>(std::lround((5.0f - cv) * VlmRerEg::stepsPerVolt));
}

int vcaWord(float cv)
{
    return 8191 - vcfWord(cv);
}

/** The envelope settings the reference sequences were computed for. */
void setTestEnvelopes(VlmRerEg::Source& source)
{
    source.vca = {1, VlmRerEg::releaseStage, 0, 3, 10, 40, 5, 0};
    source.vcf = {0, VlmRerEg::releaseStage, 0, 1, 30, 20, 60, 0};
}
} // namespace

TEST(VlmRerEg, TickLengthAndRatesFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int tickPeriod;
        double tickRatio;
        int capDecrement;
    };
    const Case cases[] = {
        {44100.0, 8, 0.9674981103552531, 15},
        {48000.0, 9, 1.0, 15},
        {96000.0, 18, 1.0, 15},
        {22050.0, 4, 0.9674981103552531, 15},
        {8000.0, 2, 1.3333333333333333, 20},
    };
    for (const auto& c : cases)
    {
        VlmRerEg::Control control;
        control.setSampleRate(c.rate);
        EXPECT_EQ(control.tickPeriod, c.tickPeriod) << c.rate;
        EXPECT_NEAR(control.tickRatio, c.tickRatio, 1e-12) << c.rate;
        EXPECT_EQ(control.capDecrement, c.capDecrement) << c.rate;
        EXPECT_EQ(control.blockSize, 16);
    }

    // An exact ratio of 1 uses the tables unscaled.
    VlmRerEg::Control exact;
    exact.setSampleRate(48000.0);
    EXPECT_EQ(exact.tickRatio, 1.0);
    for (int i = 0; i <= 100; ++i)
    {
        ASSERT_EQ(exact.rates.linear[static_cast<size_t>(i)], std::uint64_t{VlmRerEg::linearSteps[i]} << 16);
        ASSERT_EQ(exact.rates.coefficient[static_cast<size_t>(i)],
                  std::uint64_t{VlmRerEg::vcfCoefficients[i]} << 16);
    }

    // At 44.1 kHz the steps shrink with the shorter tick.
    VlmRerEg::Control scaled;
    struct Rate
    {
        int index;
        std::uint64_t linear;
        double coefficient;
    };
    const Rate rates[] = {{0, 4115997644u, 0.0},
                          {1, 2038311273u, 293748768.0},
                          {50, 42164961u, 4130258000.0},
                          {100, 1775367u, 4288816770.0}};
    for (const auto& r : rates)
    {
        EXPECT_EQ(scaled.rates.linear[static_cast<size_t>(r.index)], r.linear) << r.index;
        EXPECT_NEAR(static_cast<double>(scaled.rates.coefficient[static_cast<size_t>(r.index)]),
                    r.coefficient, 8.0)
            << r.index;
    }

    // The table ends and a few spot values, as the module holds them.
    EXPECT_EQ(VlmRerEg::linearSteps[0], 64915);
    EXPECT_EQ(VlmRerEg::linearSteps[50], 665);
    EXPECT_EQ(VlmRerEg::linearSteps[100], 28);
    EXPECT_EQ(VlmRerEg::vcfCoefficients[0], 0);
    EXPECT_EQ(VlmRerEg::vcfCoefficients[50], 62940);
    EXPECT_EQ(VlmRerEg::vcfCoefficients[100], 65439);
    for (int i = 1; i <= 100; ++i)
    {
        ASSERT_LT(VlmRerEg::linearSteps[i], VlmRerEg::linearSteps[i - 1]) << i;
        ASSERT_GT(VlmRerEg::vcfCoefficients[i], VlmRerEg::vcfCoefficients[i - 1]) << i;
    }
}

TEST(VlmRerEg, TickCounterKeepsItsPhaseAcrossRateChanges)
{
    VlmRerEg::Control control; // period 8, counter 9 at 44.1 kHz
    EXPECT_EQ(control.tickPeriod, 8);
    control.tickCounter = 5;
    control.setSampleRate(96000.0); // period 18: lround(4 * 18 / 8) + 1
    EXPECT_EQ(control.tickCounter, 10);
    control.setSampleRate(0.0); // treated as 1 Hz: one block per tick
    EXPECT_EQ(control.tickPeriod, 1);
    EXPECT_EQ(control.tickCounter, 2); // lround(9 / 18) + 1, halves away from zero
}

TEST(VlmRerEg, AttackTimeIsTheSameAtEveryRate)
{
    struct Case
    {
        double rate;
        int attack;
        int ticksToTop;
    };
    const Case cases[] = {{44100.0, 0, 2},      {48000.0, 0, 2},      {96000.0, 0, 2},
                          {44100.0, 100, 2420}, {48000.0, 100, 2341}, {96000.0, 100, 2341}};
    for (const auto& c : cases)
    {
        VlmRerEg::Control control;
        control.setSampleRate(c.rate);
        VlmRerEg::Source source;
        source.vca.attack = c.attack;
        source.vca.stage = VlmRerEg::attackStage;
        int ticks = 0;
        while (source.vca.stage == VlmRerEg::attackStage && ticks < 100000)
        {
            source.tick(255, control.rates);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToTop) << c.rate << " attack " << c.attack;
        EXPECT_EQ(source.vca.level, VlmRerEg::topLevel);
        EXPECT_EQ(source.vca.hold, 1);
        if (c.attack == 100)
        {
            const double seconds = ticks * control.tickPeriod * 16 / c.rate;
            EXPECT_NEAR(seconds, 7.0, 0.05) << c.rate;
        }
    }
}

TEST(VlmRerEg, EnvelopesRunAttackDecaySustainReleaseAndRestart)
{
    VlmRerEg::Control control;
    control.setSampleRate(48000.0);
    VlmRerEg::Source source;
    setTestEnvelopes(source);

    // Gate held for 8 ticks (starting from release: a restart), released for
    // 6, then held again: {VCA stage, VCA level, VCF stage, VCF level}.
    const int expected[][4] = {
        {0, 15763, 0, 32147}, {0, 31526, 0, 64294}, {0, 47289, 1, 65535}, {0, 63052, 1, 56084},
        {1, 65535, 1, 47996}, {1, 60198, 1, 41074}, {1, 54861, 1, 35150}, {1, 49524, 1, 30080},
        {3, 44187, 3, 29456}, {3, 33885, 3, 28845}, {3, 23583, 3, 28247}, {3, 13281, 3, 27661},
        {3, 2979, 3, 27087},  {3, 0, 3, 26525},     {0, 15763, 0, 32147}, {0, 31526, 0, 64294},
    };
    int tick = 0;
    for (const auto& e : expected)
    {
        const unsigned gate = (tick < 8 || tick >= 14) ? 255u : 0u;
        source.tick(gate, control.rates);
        EXPECT_EQ(source.vca.stage, e[0]) << "tick " << tick;
        EXPECT_EQ(source.vca.level >> 16, static_cast<std::uint32_t>(e[1])) << "tick " << tick;
        EXPECT_EQ(source.vcf.stage, e[2]) << "tick " << tick;
        EXPECT_EQ(source.vcf.level >> 16, static_cast<std::uint32_t>(e[3])) << "tick " << tick;
        EXPECT_EQ(source.vcf.level & 0xffffu, 0u) << "exponential levels keep whole units";
        ++tick;
    }
}

TEST(VlmRerEg, DecayEdgeCases)
{
    VlmRerEg::Control control; // 44.1 kHz

    // Exponential decay with coefficient 0 drops to 0 in one tick (then sits
    // at sustain 0).
    VlmRerEg::Source fast;
    fast.vcf.stage = VlmRerEg::decayStage;
    fast.vcf.level = VlmRerEg::topLevel;
    fast.vca.stage = VlmRerEg::sustainStage;
    fast.tick(255, control.rates);
    EXPECT_EQ(fast.vcf.level, 0u);
    EXPECT_EQ(fast.vcf.stage, VlmRerEg::sustainStage);

    // Sustain 100 is 255 x 257 = 65535: decay ends at once at the top.
    VlmRerEg::Source full;
    full.vca.stage = VlmRerEg::decayStage;
    full.vca.level = VlmRerEg::topLevel;
    full.vca.sustain = 100;
    full.vca.decay = 100;
    full.vcf.stage = VlmRerEg::sustainStage;
    full.tick(255, control.rates);
    EXPECT_EQ(full.vca.stage, VlmRerEg::sustainStage);
    EXPECT_EQ(full.vca.level, VlmRerEg::topLevel);

    // Linear release never wraps below 0; out-of-range rates are clamped.
    VlmRerEg::Source release;
    release.vca.stage = VlmRerEg::releaseStage;
    release.vca.level = 5u << 16;
    release.vca.release = -7;
    release.tick(0, control.rates);
    EXPECT_EQ(release.vca.level, 0u);

    // A gate between 4 and 10 neither releases nor restarts.
    VlmRerEg::Source between;
    between.vca.stage = VlmRerEg::sustainStage;
    between.tick(7, control.rates);
    EXPECT_EQ(between.vca.stage, VlmRerEg::sustainStage);
    between.vca.stage = VlmRerEg::releaseStage;
    between.tick(7, control.rates);
    EXPECT_EQ(between.vca.stage, VlmRerEg::releaseStage);
}

TEST(VlmRerEg, ControlTicksHandTheChannelsFromEnvelopeToBreath)
{
    VlmRerEg::Control control;
    control.setSampleRate(48000.0);
    auto& source = control.source[0];
    setTestEnvelopes(source);
    auto& in = control.inputs[0];
    in.vcfEgDepth = 40;
    in.vcaEgDepth = 100;
    in.oscEgDepth = 50;
    in.breathVcf = 30;
    in.breathVca = 100;
    in.breathVco = -20; // negative: the breath adds to the envelope
    in.breathByte = 200;
    in.cutoffNote = 60.0f;
    in.pitchNote = 60.0f;

    control.flags[0].gate = 1;
    control.flags[0].retrigger = 1;

    // {VCF word, VCA word, PITCH word, VCF hold, VCA hold, PITCH hold}; the
    // gate is released after 8 ticks and the breath cap then falls by 15.
    const int expected[][6] = {
        {9022, 1962, 6992, 0, 0, 0},  {12224, 3925, 7324, 0, 0, 0}, {12347, 5888, 7337, 1, 0, 1},
        {11406, 7850, 7239, 1, 0, 1}, {10600, 8159, 7156, 1, 1, 1}, {9911, 7495, 7084, 1, 1, 1},
        {9620, 6830, 7023, 2, 1, 1},  {9620, 6375, 6970, 2, 2, 1},  {9620, 6375, 6964, 2, 2, 1},
        {9620, 6375, 6958, 2, 2, 1},  {9620, 6375, 6951, 2, 2, 1},  {9525, 6215, 6955, 2, 2, 1},
        {9240, 5737, 6964, 2, 2, 1},  {8955, 5259, 6979, 2, 2, 1},
    };
    int tick = 0;
    for (const auto& e : expected)
    {
        if (tick == 8)
            control.flags[0].gate = 0;
        control.controlTick(0);
        const auto& v = control.voltages[0];
        EXPECT_EQ(vcfWord(v.vcfCv), e[0]) << "tick " << tick;
        EXPECT_EQ(vcaWord(v.vcaCv), e[1]) << "tick " << tick;
        EXPECT_EQ(vcfWord(v.pitchCv), e[2]) << "tick " << tick;
        EXPECT_EQ(source.vcf.hold, e[3]) << "tick " << tick;
        EXPECT_EQ(source.vca.hold, e[4]) << "tick " << tick;
        EXPECT_EQ(source.holdO, e[5]) << "tick " << tick;
        ++tick;
    }
    EXPECT_EQ(control.flags[0].retrigger, 0);
    EXPECT_EQ(control.derived[0].breathCap, 255 - 6 * 15);
    EXPECT_EQ(control.lastBreath[0], 200);
    EXPECT_EQ(control.derived[0].vcfOffset, 5820);
    EXPECT_EQ(control.derived[0].pitchOffset, 7044);
}

TEST(VlmRerEg, ControlWordsAreClampedAndDepthZeroFollowsBreath)
{
    VlmRerEg::Control control;
    auto& d = control.derived[0];
    d.breathCap = 255;

    // Depth' 0: breath alone from the first tick, whatever the envelope.
    d.vcaEgAmount = 60000;
    d.breathVcaAmount = 255;
    d.vcaOffset = 0;
    control.updateControl(0, 128);
    EXPECT_EQ(vcaWord(control.voltages[0].vcaCv), (255 * 128) >> 3);

    struct Case
    {
        int vcfOffset, vcaOffset, pitchOffset;
        int vcfExpected, vcaExpected, pitchExpected;
    };
    const Case cases[] = {
        {-500, -9000, -100, 0, -8191, 0},
        {20000, 9000, 20000, 13567, 8191, 16383},
    };
    for (const auto& c : cases)
    {
        d = {};
        d.breathCap = 255;
        d.vcfOffset = c.vcfOffset;
        d.vcaOffset = c.vcaOffset;
        d.pitchOffset = c.pitchOffset;
        control.updateControl(0, 0);
        EXPECT_EQ(vcfWord(control.voltages[0].vcfCv), c.vcfExpected);
        EXPECT_EQ(vcaWord(control.voltages[0].vcaCv), c.vcaExpected);
        EXPECT_EQ(vcfWord(control.voltages[0].pitchCv), c.pitchExpected);
    }
    EXPECT_NEAR(control.voltages[0].vcfCv, -3.2806396f, 1e-6f); // 5 - 13567 / 1638.4

    // The breath used never exceeds the cap.
    d = {};
    d.breathVcfAmount = 100;
    d.breathCap = 40;
    control.updateControl(0, 255);
    EXPECT_EQ(vcfWord(control.voltages[0].vcfCv), (100 * 40) >> 2);
    EXPECT_EQ(control.lastBreath[0], 255);

    // Arithmetic shifts round towards minus infinity.
    d = {};
    d.breathCap = 255;
    d.breathVcfAmount = -1;
    d.vcfNegative = true;
    d.vcfOffset = 100;
    control.updateControl(0, 1);
    EXPECT_EQ(vcfWord(control.voltages[0].vcfCv), 99);
}

TEST(VlmRerEg, VcaSmootherIsTwoCascadedLags)
{
    const double rate = 48000.0;
    VlmRerEg::VcaSmoother smoother;
    smoother.prepare(static_cast<float>(1.0 / rate));
    const double ra = 1.0 / VlmRerEg::VcaSmoother::tau1, rb = 1.0 / VlmRerEg::VcaSmoother::tau2;
    EXPECT_NEAR(VlmRerEg::VcaSmoother::ra, 799.291, 1e-3);
    EXPECT_NEAR(VlmRerEg::VcaSmoother::rb, 6627.083, 1e-3);
    EXPECT_NEAR(VlmRerEg::VcaSmoother::k, 1.1371516, 1e-6);
    for (int n = 1; n <= 960; ++n)
    {
        smoother.advance(2.0f);
        const double t = n / rate;
        const double expected = 2.0 * (1.0 - (rb * std::exp(-ra * t) - ra * std::exp(-rb * t)) / (rb - ra));
        ASSERT_NEAR(smoother.s2, expected, 5e-5) << n;
    }
}

TEST(VlmRerEg, PitchSmootherSettlesAtTheLoadedVoltage)
{
    const float dt = 1.0f / 44100.0f;
    VlmRerEg::PitchSmoother plain;
    plain.prepare(dt);
    plain.s1 = 1.0f;
    EXPECT_FLOAT_EQ(plain.advance(3.0f, dt, false), 3.0f); // practically no lag
    EXPECT_NEAR(plain.s1, std::exp(-dt), 1e-7);

    VlmRerEg::PitchSmoother loaded;
    loaded.prepare(dt);
    float out = 0.0f;
    for (int n = 0; n < 44100; ++n)
        out = loaded.advance(2.0f, dt, true);
    EXPECT_NEAR(out, 2.0f * 0.990234375f, 1e-5);
    EXPECT_NEAR(loaded.s1, 2.0f * 0.9765625f, 1e-5);

    // A changed dt recomputes the cached coefficients.
    loaded.advance(2.0f, 1.0f / 96000.0f, true);
    EXPECT_FLOAT_EQ(loaded.dt, 1.0f / 96000.0f);
}

TEST(VlmRerEg, VcfSmootherFollowsTheKneeOfTheCutoffInput)
{
    const double rate = 48000.0;
    const float dt = static_cast<float>(1.0 / rate);

    // Converter voltage and its inverse agree at the knee and are inverse.
    for (float v : {0.2f, 0.9f, 1.4f, 3.0f})
        EXPECT_NEAR(VlmRerEg::vcfUnshape(VlmRerEg::vcfShape(v)), v, 1e-6f);

    // t = 3: the state stays below the knee (2.4) and lags towards 2.2 with
    // the fast time constant.
    VlmRerEg::VcfSmoother below;
    below.prepare(dt);
    for (int n = 1; n <= 480; ++n)
    {
        below.advance(3.0f, dt);
        ASSERT_NEAR(below.x, 2.2 * (1.0 - std::exp(-1063.8298 * n / rate)), 1e-4) << n;
    }

    // t = 1: the state rises on the fast lag to the knee (0.4), then moves on
    // with the slow lag towards 0.6.
    const double lowerTarget = 7.0 / 15.0;
    const double toKnee = -0.00094 * std::log((0.4 - lowerTarget) / (0.0 - lowerTarget));
    VlmRerEg::VcfSmoother crossing;
    crossing.prepare(dt);
    for (int n = 1; n <= 960; ++n)
    {
        crossing.advance(1.0f, dt);
        const double t = n / rate;
        const double expected = t < toKnee ? lowerTarget * (1.0 - std::exp(-t / 0.00094))
                                           : 0.6 - 0.2 * std::exp(-(t - toKnee) / 0.00282);
        ASSERT_NEAR(crossing.x, expected, 2e-4) << n;
    }

    // For a constant target the state settles at the inverse conversion.
    for (float t : {0.3f, 1.5f, 5.0f, 8.0f})
    {
        VlmRerEg::VcfSmoother s;
        s.prepare(dt);
        s.x = 4.0f;
        for (int n = 0; n < 4800; ++n)
            s.advance(t, dt);
        EXPECT_NEAR(s.x, VlmRerEg::vcfUnshape(t), 1e-4f) << t;
    }

    VlmRerEg::VcfSmoother frozen;
    frozen.x = 1.25f;
    EXPECT_EQ(frozen.advance(3.0f, 0.0f), 1.25f);
}
