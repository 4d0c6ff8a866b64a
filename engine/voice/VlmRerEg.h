#pragma once

#include "engine/dsp/ZefDenormal.h"

#include <array>
#include <cmath>
#include <cstdint>

/** The emulated control processor of the RER2000 inside the voice: per source
    a pair of envelope generators in the module's 16.16 fixed-point arithmetic
    on a control tick of about 3 ms, the integer combination of envelope, breath
    and offsets into three 14-bit converter words (VCF, VCA and PITCH), and the
    smoothers that model how the analogue circuits slew those voltages.

    Voltages: 1638.4 converter steps per volt, 5 V = 8192 steps; a word n stands
    for the voltage 5 - n / 1638.4. */
namespace VlmRerEg
{
/** Converter steps per volt. */
constexpr float stepsPerVolt = 1638.4f;

/** Top envelope level, 65535.0 in 16.16. */
constexpr std::uint32_t topLevel = 65535u << 16;

/** Envelope step sizes per tick (16.16 level units) at the module's own 3 ms
    tick, indexed by the rate parameter 0..100. */
extern const std::uint16_t linearSteps[101];

/** Per-tick exponential multipliers x 65536 at the 3 ms tick, indexed by the
    rate parameter 0..100. */
extern const std::uint16_t vcfCoefficients[101];

/** The envelope speed tables scaled to the actual tick length. */
struct Rates
{
    /** Step per tick in 16.16 level units. */
    std::array<std::uint64_t, 101> linear{};
    /** Multiplier per tick with 32 fractional bits. */
    std::array<std::uint64_t, 101> coefficient{};
};

/** Stages of an envelope. */
enum Stage : std::int32_t
{
    attackStage = 0,
    decayStage = 1,
    sustainStage = 2,
    releaseStage = 3
};

/** One envelope generator: eight 32-bit fields in the module's order. */
struct Envelope
{
    /** 1 = linear decay and release, anything else = exponential. */
    std::int32_t curve = 0;
    std::int32_t stage = releaseStage;
    /** 16.16 level, 0 to topLevel. */
    std::uint32_t level = 0;
    std::int32_t attack = 0;
    std::int32_t decay = 0;
    std::int32_t sustain = 0;
    std::int32_t release = 0;
    /** Hand-over state of the channel this envelope drives: 0 after a
        (re)start, 1 once the attack has completed, 2 once breath took over. */
    std::int32_t hold = 0;

    std::uint32_t integerLevel() const noexcept { return level >> 16; }
};

/** Both envelopes of one voice source (17 fields in the module's order). */
struct Source
{
    /** Exponential decay and release; hold is the VCF channel's. */
    Envelope vcf{0};
    /** Linear decay and release; hold is the VCA channel's. */
    Envelope vca{1};
    /** Hold state of the PITCH channel, driven by the VCF envelope. */
    std::int32_t holdO = 0;

    /** One control tick of both envelopes; gate is 255 (held) or 0. */
    void tick(unsigned gate, const Rates& rates) noexcept;
};

/** Two cascaded first-order lags: the amplifier's control voltage. */
struct VcaSmoother
{
    static constexpr double tau1 = 0.001251108740353763;
    static constexpr double tau2 = 0.00015089595007775666;
    static constexpr float ra = static_cast<float>(1.0 / tau1);
    static constexpr float rb = static_cast<float>(1.0 / tau2);
    static constexpr float k = rb / (rb - ra);

    float s1 = 0.0f, s2 = 0.0f;
    float c1 = 0.0f, c2 = 0.0f;

    void prepare(float dt) noexcept;
    /** One sample towards target; the caller reads s2. */
    float advance(float target) noexcept
    {
        const float d = s1 - target;
        s1 = zefFlushTiny(target + c1 * d);
        s2 = zefFlushTiny(target + c2 * (s2 - target) + k * (c1 - c2) * d);
        return s2;
    }
};

/** The pitch voltage as loaded by the envelope-FM circuit: a two-state linear
    system with a very fast and a slow (23.4 ms) mode. */
struct PitchSmoother
{
    static constexpr double fastPole = -17142886.904835977;
    static constexpr double slowPole = -42.66659259253684;
    static constexpr float m00 = 0.99999827f, m01 = -0.41666698f;
    static constexpr float m10 = -4.1666699e-6f, m11 = 1.7361167e-6f;
    static constexpr float rf = 17142886.0f;
    static constexpr float rs = 42.666592f;
    static constexpr float d0 = 0.990234375f;
    static constexpr float d1 = 0.9765625f;

    // Double states: in single precision the slow mode stalls about 3e-5 V
    // short of the steady state (a step of 0.1 % per sample falls below the
    // rounding of the state), which would leave a small pitch error.
    double s0 = 0.0, s1 = 0.0;
    float dt = 0.0f;
    float plainDecay = 0.0f;  // e^(-1e7 dt)
    float secondDecay = 0.0f; // e^(-dt)
    float fastDecay = 0.0f;   // e^(-rf dt)
    float slowDecay = 0.0f;   // e^(-rs dt)

    void prepare(float newDt) noexcept;
    /** One sample towards target; returns the first state. Inline, like the
        other smoothers': the voice calls them every sample. */
    float advance(float target, float sampleDt, bool envFm) noexcept
    {
        if (sampleDt != dt)
            prepare(sampleDt);

        if (!envFm)
        {
            s0 = target + (s0 - target) * plainDecay;
            s1 = std::abs(s1) < 1.0e-30 ? 0.0 : s1 * secondDecay;
            return static_cast<float>(s0);
        }

        const double u0 = d0 * target, u1 = d1 * target;
        const double e0 = s0 - u0, e1 = s1 - u1;
        const double p0 = m00 * e0 + m01 * e1;
        const double p1 = m10 * e0 + m11 * e1;
        s0 = u0 + fastDecay * p0 + slowDecay * (e0 - p0);
        s1 = u1 + fastDecay * p1 + slowDecay * (e1 - p1);
        return static_cast<float>(s0);
    }
};

/** The filter's control voltage: a lag whose target and speed change at a
    knee, the diode network of the cutoff input. */
struct VcfSmoother
{
    static constexpr float fastRate = 1063.8298f; // 0.94 ms
    static constexpr float slowRate = 354.60992f; // 2.82 ms

    float x = 0.0f;
    float dt = 0.0f;
    float cf = 0.0f; // e^(-fastRate dt)
    float cs = 0.0f; // e^(-slowRate dt)

    void prepare(float newDt) noexcept;
    /** One sample of dt seconds towards the converter voltage t. */
    float advance(float t, float sampleDt) noexcept
    {
        if (sampleDt <= 0.0f)
            return x;
        if (sampleDt != dt)
            prepare(sampleDt);

        const float knee = t - 0.6f;
        const bool above = x >= knee && !(x == knee && t > 1.5f);
        const float upperTarget = 0.6f * t;
        const float lowerTarget = (13.0f * t - 6.0f) / 15.0f;
        const float q = above ? upperTarget : lowerTarget;
        const float y = q + (x - q) * (above ? cs : cf);

        const bool crosses = above ? y < knee : y > knee;
        if (crosses)
        {
            const float share = (knee - q) / (x - q);
            if (share > 0.0f && share < 1.0f)
                return crossKnee(knee, above, upperTarget, lowerTarget, share, sampleDt);
        }
        x = y;
        return x;
    }

private:
    /** The rest of a sample in which the voltage passes the knee: the time to
        the knee at one speed, the remainder at the other. */
    float crossKnee(float knee, bool above, float upperTarget, float lowerTarget, float share,
                    float sampleDt) noexcept;
};

/** The converter voltage of the cutoff as the smoother's internal variable. */
inline float vcfShape(float v) noexcept
{
    return v <= 0.9f ? v / 0.6f : (15.0f * v + 6.0f) / 13.0f;
}

/** Inverse of vcfShape. */
inline float vcfUnshape(float y) noexcept
{
    return y <= 1.5f ? 0.6f * y : (13.0f * y - 6.0f) / 15.0f;
}

/** The whole control processor of the voice: both sources' envelopes, the
    inputs the per-sample loop writes, the integer control arithmetic and the
    smoothers. */
struct Control
{
    static constexpr int numSources = 2;

    /** Inputs written by the per-sample loop. */
    struct Inputs
    {
        int vcfEgDepth = 0, vcaEgDepth = 0, oscEgDepth = 0; // 0..100
        int breathVcf = 0, breathVca = 0, breathVco = 0;    // -100..100
        int breathByte = 0;                                 // 0..255
        float cutoffNote = 0.0f;
        float pitchNote = 0.0f;
        bool envFmOn = false;
        int vibVcfDac = 0, vibVcaDac = 0; // converter steps
    };

    /** Control values the per-sample loop derives from the smoothed voltages. */
    struct Outputs
    {
        float vcfNoteOut = 60.0f;
        float vcaLevel = 0.0f;
        float pitchOffset = 0.0f;
    };

    /** Note and breath flags; gate, retrigger and previousGate are written by
        MIDI input. */
    struct Flags
    {
        std::uint8_t gate = 0;
        std::uint8_t retrigger = 0;
        bool initialised = false;
        std::uint8_t previousGate = 0;
    };

    /** Integer amounts derived at each control tick. */
    struct Derived
    {
        int vcfDepth = 0, vcaDepth = 0, oscDepth = 0; // 0..255
        int vcfEgAmount = 0, vcaEgAmount = 0, oscEgAmount = 0, oscSustainAmount = 0;
        int breathVcfAmount = 0, breathVcaAmount = 0; // -255..255
        int breathVcoAmount = 0;                      // -50..50
        bool vcfNegative = false, vcaNegative = false, vcoNegative = false;
        std::uint8_t gate = 0;
        int breathCap = 0;                                 // 0..255
        int vcfOffset = 0, vcaOffset = 0, pitchOffset = 0; // converter steps
    };

    /** Output voltages in volts. */
    struct Voltages
    {
        float vcaCv = 0.0f, vcfCv = 0.0f, pitchCv = 0.0f;
    };

    Control();

    /** Sets the tick length and every rate-dependent table for the output
        rate (not the oversampled one). */
    void setSampleRate(double sampleRate) noexcept;

    /** One control tick of source w: retrigger, envelopes, breath cap,
        derived amounts, offsets and the three voltages. */
    void controlTick(int w) noexcept;

    /** Recomputes the integer amounts of source w from its envelopes and inputs. */
    void deriveAmounts(int w) noexcept;

    /** Recomputes the three converter offsets of source w from its cutoff and
        pitch notes and the vibrato offsets. */
    void computeOffsets(int w) noexcept;

    /** Recomputes the three output voltages of source w for a breath byte. */
    void updateControl(int w, unsigned breath) noexcept;

    std::array<Source, numSources> source{};
    std::array<Inputs, numSources> inputs{};
    std::array<Outputs, numSources> outputs{};

    int tickPeriod = 8;
    int tickCounter = 9;
    double tickRatio = 1.0;

    Rates rates;
    int blockSize = 16;

    std::array<PitchSmoother, numSources> pitchSmoother{};
    std::array<VcaSmoother, numSources> vcaSmoother{};
    std::array<VcfSmoother, numSources> vcfSmoother{};

    std::array<Flags, numSources> flags{};
    bool rerMode = false;
    bool smoothingOff = false;

    int capDecrement = 15;
    std::array<int, numSources> lastBreath{-1, -1};
    std::array<Derived, numSources> derived{};
    std::array<Voltages, numSources> voltages{};
};
} // namespace VlmRerEg
