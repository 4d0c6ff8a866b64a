/*
 * Rewrites the sound bytes of an old program record in place, for two sources one after the other.
 * Most bytes are refitted the same way: compute what the old byte meant, compute what each new
 * setting from 0 to 100 would give, and store the nearest. The order within a source matters: the
 * envelopes come first, because the pitch step reads the refitted sustain and oscillator depth,
 * and the filter depth comes last, because it starts from the pitch and cutoff bytes that step may
 * have changed.
 */
#include "engine/ZefLegacyProgram.h"

#include "engine/voice/VlmRerEg.h"
#include "engine/voice/ZefFilterTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Candidates = std::array<double, 101>;

int clampPercent(int x)
{
    return std::min(std::max(x, 0), 100);
}

/** Index of the candidate nearest to target; among candidates within a
    relative tolerance of 1e-12 the lowest index wins, unless a preferred end
    is given, which then breaks such ties. */
int nearestIndex(const Candidates& c, double target, int preferred = -1)
{
    int best = 0;
    double bestError = std::abs(c[0] - target);
    for (int k = 1; k <= 100; ++k)
    {
        const double error = std::abs(c[static_cast<size_t>(k)] - target);
        // Differences this small count as rounding noise. The floor of 1.0 keeps the tolerance
        // above zero when both errors are close to zero.
        const double tolerance = 1e-12 * std::max({bestError, error, 1.0});
        if (error < bestError - tolerance)
        {
            best = k;
            bestError = error;
        }
        else if (preferred >= 0 && std::abs(error - bestError) <= tolerance &&
                 std::abs(k - preferred) < std::abs(best - preferred))
        {
            best = k;
            bestError = error;
        }
    }
    return best;
}

/** The hardware's 8-bit scaling of a 0..100 value. */
int scaledStep(int k)
{
    return (655 * k) >> 8;
}

double roundHalfAwayFromZero(double x)
{
    return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
}

// Byte offsets of one source within the record. vcfEg and vcaEg are the bases of five consecutive
// envelope bytes, the others single bytes.
struct SourceLayout
{
    int vcfEg, vcaEg, oscEgDepth, freq, fine, vcfFreq, keyTrack;
};

// The second source is not a fixed shift of the first (15 to 41 is 26, 4 to 35 is 31), so each
// offset is listed.
constexpr SourceLayout sources[2] = {{15, 20, 4, 0, 1, 10, 13}, {41, 46, 35, 31, 32, 36, 39}};

/** Envelope bytes at base: ATTACK, DECAY, SUSTN, RELEAS, DEPTH. */
void convertEnvelope(std::int8_t* bytes, int base, bool isVcf)
{
    const int attack = bytes[base], decay = bytes[base + 1], sustain = bytes[base + 2],
              release = bytes[base + 3];
    const double sus = clampPercent(sustain) / 100.0;
    const auto& linear = VlmRerEg::linearSteps;
    const auto& exponential = VlmRerEg::vcfCoefficients;
    // Shared by the four fits below; each refills all 101 entries before it searches.
    Candidates c{};

    // ATTACK
    {
        // The old attack time doubles about every 8.5 steps.
        const double t = 0.0028117914 * std::exp2(clampPercent(attack) * 0.11707060508989778);
        c[0] = 0.006;
        for (int k = 1; k <= 100; ++k)
            c[static_cast<size_t>(k)] = (std::floor(65535.0 / linear[k]) + 1.0) * 0.003;
        bytes[base] = static_cast<std::int8_t>(nearestIndex(c, t));
    }

    // DECAY
    if (decay >= 100)
        bytes[base + 1] = 100;
    else if (sus >= 1.0)
        bytes[base + 1] = 0;
    else
    {
        // DECAY is compared by the time taken to fall halfway from full level to the old sustain.
        // At full sustain there is no fall to measure, hence the separate case above.
        const double t = 0.0017953386103857633 * std::exp2(std::max(decay, 0) * 0.09675407429845269);
        if (isVcf)
        {
            c[0] = 0.003;
            for (int k = 1; k <= 100; ++k)
                c[static_cast<size_t>(k)] =
                    std::ceil(std::log((1.0 + sus) / 2.0) / std::log(exponential[k] / 65536.0)) * 0.003;
        }
        else
        {
            c[0] = std::ceil((1.0 - sus) / 2.0 * 65535.0 / 64915.0) * 0.003;
            for (int k = 1; k <= 100; ++k)
                c[static_cast<size_t>(k)] = std::ceil((1.0 - sus) / 2.0 * 65535.0 / linear[k]) * 0.003;
        }
        bytes[base + 1] = static_cast<std::int8_t>(nearestIndex(c, t));
    }

    // RELEAS
    if (release >= 100)
        bytes[base + 3] = 100;
    else
    {
        // Same old time curve as DECAY, but measured as the fall to half level.
        const double t = 0.0017953386103857633 * std::exp2(std::max(release, 0) * 0.09675407429845269);
        c[0] = 0.003;
        for (int k = 1; k <= 100; ++k)
            c[static_cast<size_t>(k)] =
                isVcf ? std::ceil(std::log(0.5) / std::log(exponential[k] / 65536.0)) * 0.003
                      : std::ceil(32767.5 / linear[k]) * 0.003;
        bytes[base + 3] = static_cast<std::int8_t>(nearestIndex(c, t));
    }

    // SUSTN
    c[0] = 0.0;
    for (int k = 1; k <= 100; ++k)
        c[static_cast<size_t>(k)] = scaledStep(k) * 257.0 / 65535.0;
    bytes[base + 2] = static_cast<std::int8_t>(nearestIndex(c, sus));
}

/** Cutoff note of a 14-bit control level, as the filter's converter gives it. */
float cutoffOfLevel(long level)
{
    // The two slopes of w meet at b = 1.5, where both give 0.9; the refit of the VCF depth inverts
    // them at that value.
    const float b = 5.0f - static_cast<float>(std::min(std::max(level, 0L), 13567L)) * 10.0f / 16384.0f;
    const float w = b > 1.5f ? (13.0f * b - 6.0f) / 15.0f : 0.6f * b;
    return 87.79554f - 32.0f * w;
}

void convertSource(std::int8_t* bytes, const SourceLayout& s)
{
    convertEnvelope(bytes, s.vcfEg, true);
    convertEnvelope(bytes, s.vcaEg, false);

    Candidates c{};

    // VCA EG DEPTH
    c[0] = 0.0;
    // Even k = 100 reaches only about 0.934, so an old depth of 100 stays 100.
    for (int k = 1; k <= 100; ++k)
        c[static_cast<size_t>(k)] = std::floor(scaledStep(k) * 65535.0 / 2048.0) * std::exp2(-13.0) / 1.066;
    bytes[s.vcaEg + 4] = static_cast<std::int8_t>(nearestIndex(c, clampPercent(bytes[s.vcaEg + 4]) / 100.0));

    // OSC-EG DEPTH
    c[0] = 0.0;
    for (int k = 1; k <= 100; ++k)
        c[static_cast<size_t>(k)] = std::floor(scaledStep(k) * 65535.0 / 12288.0) * 160.0 / 16384.0;
    // An old depth of 100 asks for 12.0; step 90 gives about 11.97 and step 91 about 12.08, so 90
    // is stored.
    const int oscDepth = nearestIndex(c, clampPercent(bytes[s.oscEgDepth]) * 0.12);
    bytes[s.oscEgDepth] = static_cast<std::int8_t>(oscDepth);

    // Pitch: the static offset the envelope adds at sustain in the new scale
    // moves into FREQ and FINE, and the cutoff follows what key tracking did.
    const int vcfSustain = clampPercent(bytes[s.vcfEg + 2]);
    const double g = std::floor(((std::min(oscDepth, 100) * 655) >> 8) * ((vcfSustain * 655) >> 8) / 48.0) *
                     160.0 / 16384.0;
    if (g != 0.0)
    {
        const double oldPitch = bytes[s.freq] + bytes[s.fine] / 100.0;
        // The limits are the furthest FREQ and FINE reach together: 24 plus 100 hundredths is 25.
        // Within them, 3.00 plus an offset of 1.70 becomes FREQ 5 and FINE -30.
        const double x = std::clamp(oldPitch + g, -13.0, 25.0);
        const double freq = std::clamp(roundHalfAwayFromZero(x), -12.0, 24.0);
        const double fine = std::clamp(roundHalfAwayFromZero((x - freq) * 100.0), -100.0, 100.0);
        bytes[s.freq] = static_cast<std::int8_t>(freq);
        bytes[s.fine] = static_cast<std::int8_t>(fine);
        const double newPitch = freq + fine / 100.0;

        // Uses the pitch really stored, after rounding and limiting, so that cutoff knob plus key
        // tracking keeps its old sum.
        const double target = filterNoteKnobTable[static_cast<size_t>(clampPercent(bytes[s.vcfFreq]))] -
                              clampPercent(bytes[s.keyTrack]) * (newPitch - oldPitch) / 90.0;
        for (int k = 0; k <= 100; ++k)
            c[static_cast<size_t>(k)] = filterNoteKnobTable[static_cast<size_t>(k)];
        bytes[s.vcfFreq] = static_cast<std::int8_t>(nearestIndex(c, target));
    }

    // VCF EG DEPTH, refitted so the envelope's peak cutoff stays where it was.
    const float pitch = static_cast<float>(bytes[s.freq]) + static_cast<float>(bytes[s.fine]) / 100.0f;
    const float u = (87.79554f - filterNoteKnobTable[static_cast<size_t>(clampPercent(bytes[s.vcfFreq]))] -
                     static_cast<float>(clampPercent(bytes[s.keyTrack])) * pitch / 90.0f) /
                    32.0f;
    // Inverse of cutoffOfLevel, giving the control level of the resting cutoff.
    const float w = u > 0.9f ? (15.0f * u + 6.0f) / 13.0f : u / 0.6f;
    const long level = std::clamp(std::lroundf(8192.0f - 1638.4f * w), 0L, 13567L);

    const int depthByte = bytes[s.vcfEg + 4];
    const double target = static_cast<double>(cutoffOfLevel(level)) + 2.0 * clampPercent(depthByte);
    c[0] = cutoffOfLevel(level);
    for (int k = 1; k <= 100; ++k)
        c[static_cast<size_t>(k)] =
            cutoffOfLevel(level + static_cast<long>(std::floor(scaledStep(k) * 65535.0 / 1024.0)));
    // Levels above 13567 give the same cutoff, so several depths can tie at the top. A positive
    // old depth then takes the highest of them, zero or less the lowest.
    bytes[s.vcfEg + 4] = static_cast<std::int8_t>(nearestIndex(c, target, depthByte >= 1 ? 100 : 0));
}
} // namespace

void convertLegacyProgram(std::uint8_t* record)
{
    if (record == nullptr)
        return;
    // FREQ and FINE can be negative, so the bytes are read as signed: 0xF4 is -12.
    auto* bytes = reinterpret_cast<std::int8_t*>(record);
    for (const auto& source : sources)
        convertSource(bytes, source);
}
