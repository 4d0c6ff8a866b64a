/*
 * Computes cutoff, amplitude and pitch control voltages for each source from two envelopes and a
 * breath value. Control::setSampleRate() scales the rate tables to the tick length and prepares
 * the smoothers; the constructor calls it so that the tables are filled before any tick. Each
 * controlTick() then advances the envelopes, derives integer amounts and offsets from them, and
 * lets updateControl() combine these into voltages. That order matters, because each step reads
 * what the one before it stored.
 */
#include "engine/voice/VlmRerEg.h"

#include "engine/dsp/ZefDenormal.h"
#include "engine/dsp/ZefDspMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VlmRerEg
{
// Level change per nominal tick in units of the level's upper 16 bits, indexed by a 0..100 rate.
// Larger rates give smaller steps and so slower slopes.
const std::uint16_t linearSteps[101] = {
    64915, 32147, 21225, 15763, 12487, 10302, 8742, 7571, 6661, 5933, 5337, 4841, 4421, 4061, 3749,
    3475,  3235,  3020,  2829,  2656,  2500,  2358, 2229, 2110, 2001, 1900, 1807, 1720, 1639, 1564,
    1494,  1427,  1365,  1307,  1252,  1200,  1151, 1104, 1060, 1018, 978,  940,  904,  869,  836,
    804,   774,   745,   717,   690,   665,   640,  616,  593,  571,  550,  529,  509,  490,  472,
    454,   437,   420,   403,   388,   372,   358,  343,  329,  316,  303,  290,  277,  265,  253,
    242,   231,   220,   209,   199,   189,   179,  169,  160,  151,  142,  133,  124,  116,  108,
    100,   92,    84,    77,    69,    62,    55,   48,   41,   35,   28,
};

// Share of the level kept per nominal tick, over 65536. Entry 0 drops to zero at once; entry 100
// keeps 65439 / 65536, about 99.85 %.
const std::uint16_t vcfCoefficients[101] = {
    0,     4096,  7936,  11536, 14911, 18075, 21042, 23823, 26430, 28875, 31167, 33315, 35329, 37217, 38987,
    40647, 42203, 43662, 45030, 46312, 47514, 48641, 49697, 50687, 51615, 52485, 53301, 54066, 54783, 55455,
    56085, 56676, 57230, 57750, 58237, 58694, 59122, 59523, 59899, 60252, 60583, 60893, 61184, 61456, 61711,
    61950, 62175, 62385, 62582, 62767, 62940, 63103, 63255, 63398, 63532, 63658, 63776, 63886, 63990, 64087,
    64178, 64263, 64343, 64418, 64488, 64554, 64616, 64674, 64728, 64779, 64827, 64872, 64914, 64953, 64990,
    65025, 65057, 65087, 65115, 65142, 65167, 65190, 65212, 65233, 65252, 65270, 65287, 65303, 65318, 65332,
    65345, 65357, 65369, 65380, 65390, 65400, 65409, 65417, 65425, 65432, 65439,
};

namespace
{
int clampRate(std::int32_t value) noexcept
{
    return std::clamp(static_cast<int>(value), 0, 100);
}

/** A 0..100 panel value as the module's 0..255 byte. */
int toByte(int value) noexcept
{
    // 100 gives 65500 >> 8 = 255 and 50 gives 127.
    return (std::clamp(value, 0, 100) * 655) >> 8;
}

/** A -100..100 breath amount as the module's signed byte. */
int toSignedByte(int value) noexcept
{
    // The sign is put back after the scaling, so 50 and -50 give 127 and -127; shifting a negative
    // product would round it away from zero.
    const int magnitude = toByte(std::min(std::abs(value), 100));
    return value < 0 ? -magnitude : magnitude;
}

/** e^(-rate dt) through the single-precision table lookup. */
float decay(float rate, float dt) noexcept
{
    // 1.442695 is 1 / ln 2, which turns the power of e into a power of two.
    return ZefDspMath::exp2LookupF(-1.442695f * rate * dt);
}

/** Decay or release step; returns the new level. */
std::uint32_t fallStep(const Envelope& env, int index, const Rates& rates) noexcept
{
    if (env.curve == 1)
    {
        const std::uint64_t step = rates.linear[static_cast<size_t>(index)];
        return env.level < step ? 0u : static_cast<std::uint32_t>(env.level - step);
    }
    const std::uint64_t scaled =
        (static_cast<std::uint64_t>(env.integerLevel()) * rates.coefficient[static_cast<size_t>(index)]) >>
        16;
    // The mask drops the fraction, so a slow fall cannot stall: level 100 times 65439 / 65536 is
    // 99.85 and becomes 99.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, topLevel)) & 0xffff0000u;
}

/** One step of an envelope in its present stage. Returns true when the
    attack overflowed (the envelope then sits at the top in decay). */
bool stepEnvelope(Envelope& env, const Rates& rates) noexcept
{
    switch (env.stage)
    {
        case decayStage:
        case releaseStage:
        {
            const bool decaying = env.stage == decayStage;
            env.level = fallStep(env, clampRate(decaying ? env.decay : env.release), rates);
            if (decaying)
            {
                // Times 257 spreads a byte over 16 bits: 255 becomes 65535 and 127 becomes 32639.
                // Landing exactly on this level ends the decay, even when the step went past it.
                const std::uint32_t sustainLevel = static_cast<std::uint32_t>(toByte(env.sustain) * 257)
                                                   << 16;
                if (env.level <= sustainLevel)
                {
                    env.stage = sustainStage;
                    env.level = sustainLevel;
                }
            }
            return false;
        }
        case attackStage:
        {
            // The sum is 64 bits wide, so passing the top is seen and does not wrap round to a low
            // level.
            const std::uint64_t raised = env.level + rates.linear[static_cast<size_t>(clampRate(env.attack))];
            if (raised > topLevel)
            {
                env.stage = decayStage;
                env.level = topLevel;
                return true;
            }
            env.level = static_cast<std::uint32_t>(raised);
            return false;
        }
        // Sustain keeps the level it was entered with; a sustain setting changed meanwhile is not
        // followed here.
        default:
            return false;
    }
}

/** The envelope-to-breath hand-over of one channel, before scaling. */
int handOver(int egAmount, int breathAmount, bool negative, int depth, std::int32_t& hold) noexcept
{
    // A negative breath amount is added to the envelope and never takes over from it.
    if (negative)
        return egAmount + breathAmount;
    if (depth == 0 || hold == 2)
        return breathAmount;
    // hold is 0 until the attack has peaked, then 1, and 2 once breath has caught up with the
    // falling envelope. With hold 1, an envelope of 9000 against breath of 12000 hands over, and
    // breath stays in charge even if it drops, until a new attack resets hold.
    if (hold == 1 && egAmount <= breathAmount)
    {
        hold = 2;
        return breathAmount;
    }
    return egAmount;
}
} // namespace

void Source::tick(unsigned gate, const Rates& rates) noexcept
{
    // The amplitude envelope's stage before this step decides for both envelopes. Gate values from
    // 4 to 10 change nothing, which keeps a wavering gate from retriggering.
    const std::int32_t entryStage = vca.stage;
    if (stepEnvelope(vca, rates))
        vca.hold = 1;

    if (entryStage == releaseStage && gate > 10)
    {
        vcf.hold = vca.hold = holdO = 0;
        vcf.stage = vca.stage = attackStage;
        vcf.level = vca.level = 0;
        // The first step above was still a release step, so the new attack gets its own within the
        // same tick.
        if (stepEnvelope(vca, rates))
            vca.hold = 1;
    }
    else if (entryStage != releaseStage && gate < 4)
    {
        // The amplitude envelope has already stepped and starts to fall at the next tick; the
        // filter envelope falls in this one.
        vcf.stage = vca.stage = releaseStage;
    }

    if (stepEnvelope(vcf, rates))
        vcf.hold = holdO = 1;
}

void VcaSmoother::prepare(float dt) noexcept
{
    c1 = decay(ra, dt);
    c2 = decay(rb, dt);
}

void PitchSmoother::prepare(float newDt) noexcept
{
    dt = newDt;
    plainDecay = decay(1.0e7f, dt);
    secondDecay = decay(1.0f, dt);
    fastDecay = decay(rf, dt);
    slowDecay = decay(rs, dt);
}

void VcfSmoother::prepare(float newDt) noexcept
{
    dt = newDt;
    cf = decay(fastRate, dt);
    cs = decay(slowRate, dt);
}

float VcfSmoother::crossKnee(float knee, bool above, float upperTarget, float lowerTarget, float share,
                             float sampleDt) noexcept
{
    const float tau = above ? 0.00282f : 0.00094f;
    // Solves share = e^(-t / tau) for the time to reach the knee; 0.6931472 is ln 2. With tau
    // 0.00282 and share 0.995 that is about 14 of the 20.8 microseconds in a 48 kHz sample, and
    // the rest runs towards the other target at the other rate. The limit keeps the rest from
    // going negative.
    const float toKnee = std::min(-tau * ZefDspMath::log2LookupF(share) * 0.6931472f, sampleDt);
    const float rest = sampleDt - toKnee;
    x = knee;
    if (rest > 0.0f)
    {
        const float otherTarget = above ? lowerTarget : upperTarget;
        const float otherRate = above ? fastRate : slowRate;
        x = otherTarget + (knee - otherTarget) * decay(otherRate, rest);
    }
    return x;
}

Control::Control()
{
    setSampleRate(44100.0);
}

void Control::setSampleRate(double sampleRate) noexcept
{
    const double fs = sampleRate <= 1.0 ? 1.0 : sampleRate;
    blockSize = 16;

    // A nominal tick lasts 0.1875 ms: 9 samples at 48000 Hz, 8 (from 8.27) at 44100 Hz.
    const int ticks = std::max(1, static_cast<int>(std::lround(fs * 0.0001875)));
    // Keeps the place within the running tick, so it needs the old tickPeriod: counter 5 of 9
    // becomes 9 of 18.
    tickCounter =
        static_cast<int>(std::lround(static_cast<double>(tickCounter - 1) * ticks / tickPeriod)) + 1;
    tickPeriod = ticks;
    // Real tick length over the nominal one, for instance 128 / 132.3 = 0.9675 at 44100 Hz.
    tickRatio = ticks * 16 / (fs * 0.003);

    for (size_t i = 0; i < 101; ++i)
    {
        if (tickRatio == 1.0)
        {
            rates.linear[i] = static_cast<std::uint64_t>(linearSteps[i]) << 16;
            rates.coefficient[i] = static_cast<std::uint64_t>(vcfCoefficients[i]) << 16;
        }
        else
        {
            rates.linear[i] = static_cast<std::uint64_t>(std::llround(linearSteps[i] * tickRatio * 65536.0));
            // Linear steps scale in proportion to the tick length, but a kept share compounds, so
            // it is raised to that power.
            rates.coefficient[i] = static_cast<std::uint64_t>(
                std::llround(ZefDspMath::powLookup(vcfCoefficients[i] / 65536.0, tickRatio) * 4294967296.0));
        }
    }

    // At ratio 1 the cap falls by 15 per tick, from 255 to 0 in 17 ticks. The minimum of 1 makes
    // sure it gets there.
    capDecrement = std::max(1, static_cast<int>(std::lround(tickRatio * 15.3)));

    const float dt = static_cast<float>(1.0 / fs);
    for (int w = 0; w < numSources; ++w)
    {
        vcaSmoother[static_cast<size_t>(w)].prepare(dt);
        pitchSmoother[static_cast<size_t>(w)].prepare(dt);
        vcfSmoother[static_cast<size_t>(w)].prepare(dt);
    }
}

void Control::controlTick(int w) noexcept
{
    const auto i = static_cast<size_t>(w);
    Source& src = source[i];
    Flags& flag = flags[i];
    // Restarts both envelopes from zero even while the gate stays open. The request is cleared
    // here so that it acts once.
    if (flag.retrigger != 0)
    {
        src.vcf.stage = src.vca.stage = attackStage;
        src.vcf.level = src.vca.level = 0;
        src.vcf.hold = src.vca.hold = src.holdO = 0;
        flag.retrigger = 0;
    }

    src.tick(flag.gate != 0 ? 255u : 0u, rates);

    Derived& d = derived[i];
    d.gate = flag.gate;
    // After the gate closes, the sinking cap fades the breath out instead of cutting it off.
    d.breathCap = flag.gate != 0 ? 255 : std::max(0, d.breathCap - capDecrement);

    deriveAmounts(w);
    computeOffsets(w);
    updateControl(w, static_cast<unsigned>(inputs[i].breathByte));
}

void Control::deriveAmounts(int w) noexcept
{
    const auto i = static_cast<size_t>(w);
    const Source& src = source[i];
    const Inputs& in = inputs[i];
    Derived& d = derived[i];

    d.vcfDepth = toByte(in.vcfEgDepth);
    d.vcaDepth = toByte(in.vcaEgDepth);
    d.oscDepth = toByte(in.oscEgDepth);

    const int vcfLevel = static_cast<int>(src.vcf.integerLevel());
    d.vcfEgAmount = (vcfLevel * d.vcfDepth) >> 8;
    d.vcaEgAmount = (static_cast<int>(src.vca.integerLevel()) * d.vcaDepth) >> 8;
    d.oscEgAmount = (vcfLevel * d.oscDepth) / 12288;
    // Nearly cancels the envelope's pitch shift at its sustain level: with everything full, 1359 -
    // 1354 leaves 5 steps. The pitch bend is thus heard in attack and decay while the note settles
    // near its own pitch.
    d.oscSustainAmount = (toByte(src.vcf.sustain) * d.oscDepth) / 48;

    d.breathVcfAmount = toSignedByte(in.breathVcf);
    d.breathVcaAmount = toSignedByte(in.breathVca);
    const int vcoMagnitude = std::min(std::abs(in.breathVco), 100) >> 1;
    d.breathVcoAmount = in.breathVco < 0 ? -vcoMagnitude : vcoMagnitude;

    // Taken from the raw setting, because a pitch amount of -1 halves to 0 and would lose its
    // sign.
    d.vcfNegative = in.breathVcf < 0;
    d.vcaNegative = in.breathVca < 0;
    d.vcoNegative = in.breathVco < 0;
}

void Control::computeOffsets(int w) noexcept
{
    const auto i = static_cast<size_t>(w);
    const Inputs& in = inputs[i];
    Derived& d = derived[i];

    const float v = (87.79554f - in.cutoffNote) / 32.0f;
    d.vcfOffset = static_cast<int>(std::lround((5.0f - vcfShape(v)) * stepsPerVolt)) + in.vibVcfDac;
    d.vcaOffset = in.vibVcaDac;
    // Note 71.2131 gives 5 volts' worth of steps, which updateControl() turns into 0 V; 16 notes
    // higher gives -1 V.
    d.pitchOffset = static_cast<int>(std::lround((5.0f + (in.pitchNote - 71.2131f) / 16.0f) * stepsPerVolt));
}

void Control::updateControl(int w, unsigned breath) noexcept
{
    const auto i = static_cast<size_t>(w);
    Source& src = source[i];
    Derived& d = derived[i];

    lastBreath[i] = static_cast<int>(breath);
    const int v = static_cast<int>(std::min({breath, 255u, static_cast<unsigned>(std::max(d.breathCap, 0))}));

    // Arithmetic shifts round towards minus infinity, as the module's do.
    const int x =
        handOver(d.vcfEgAmount, d.breathVcfAmount * v, d.vcfNegative, d.vcfDepth, src.vcf.hold) >> 2;
    // A full envelope at full depth is 65279 >> 3 = 8159, just inside the 8191 limit below.
    const int y =
        handOver(d.vcaEgAmount, d.breathVcaAmount * v, d.vcaNegative, d.vcaDepth, src.vca.hold) >> 3;
    const int z =
        handOver(d.oscEgAmount, ((v >> 2) * d.breathVcoAmount) / 2, d.vcoNegative, d.oscDepth, src.holdO);

    const int vcfWord = std::clamp(x + d.vcfOffset, 0, 13567);
    const int vcaWord = std::clamp(y + d.vcaOffset, -8191, 8191);
    const int pitchWord = std::clamp(z - d.oscSustainAmount + d.pitchOffset, 0, 16383);

    Voltages& out = voltages[i];
    out.vcfCv = 5.0f - static_cast<float>(vcfWord) / stepsPerVolt;
    // Runs opposite to the other two: a larger amplitude word raises the voltage, up to 5 V at
    // 8191, while larger filter and pitch words lower theirs.
    out.vcaCv = 5.0f - static_cast<float>(8191 - vcaWord) / stepsPerVolt;
    out.pitchCv = 5.0f - static_cast<float>(pitchWord) / stepsPerVolt;
}
} // namespace VlmRerEg
