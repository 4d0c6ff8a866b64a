/*
 * Provides the filter's lookup tables: semitone frequencies, a fixed knob curve and, for a given
 * pair of sample rates, a pole and a phase compensation per semitone. The last two are derived
 * from the frequency table and have to be rebuilt when either rate changes.
 */
#include "engine/ZefFilterTables.h"

#include <algorithm>
#include <cmath>

namespace
{
std::array<float, filterFreqTableSize> makeFilterFreqTable()
{
    std::array<float, filterFreqTableSize> table{};
    // Entry 93 is 440 Hz and entry 105, an octave up, 880 Hz.
    for (int j = 0; j <= 172; ++j)
        table[static_cast<size_t>(j)] = static_cast<float>(440.0 * std::pow(2.0, (j - 93) / 12.0));
    return table;
}

/** The all-pass coefficient that puts the phase of four one-pole stages with
    pole p back to where the resonance peak stays at w. */
float phaseCompensation(double p, double w)
{
    const double s = std::sin(w), c = std::cos(w);
    const double h = std::pow(1.0 - p, 4.0);
    const double p2 = p * p, p3 = p2 * p, p4 = p2 * p2;
    // (1 - p e^-iw)^4
    const double re = 1.0 - 4.0 * p * c + 6.0 * p2 * std::cos(2.0 * w) - 4.0 * p3 * std::cos(3.0 * w) +
                      p4 * std::cos(4.0 * w);
    const double im =
        4.0 * p * s - 6.0 * p2 * std::sin(2.0 * w) + 4.0 * p3 * std::sin(3.0 * w) - p4 * std::sin(4.0 * w);
    // The angle of h e^-iw / (1 - p e^-iw)^4, the four stages plus one sample of delay. The
    // positive common divisor is left out because it does not change the angle.
    const double phi = std::atan2(-h * (re * s + im * c), h * (re * c - im * s));
    const double k = std::tan(phi + M_PI / 2.0);
    const double a = k * s - c;
    if (std::abs(a) <= 1.0e-12)
        return 0.0f;
    // The root of a x^2 + 2x - (c + k s) = 0 that stays finite as a shrinks.
    return static_cast<float>((2.0 - std::sqrt(4.0 - 4.0 * a * (-c - k * s))) / (-2.0 * a));
}
} // namespace

// Computed at start-up, so initialisers of globals in other source files must not rely on it.
const std::array<float, filterFreqTableSize> filterFreqTable = makeFilterFreqTable();

const std::array<float, filterNoteKnobTableSize> filterNoteKnobTable = {
    6.6f,   9.3f,   11.6f,  14.6f,  17.9f,  20.7f,  23.6f,  26.6f,  29.1f,  32.0f,  35.1f,  37.9f,  40.5f,
    42.1f,  43.3f,  44.8f,  46.2f,  47.6f,  48.9f,  50.3f,  51.7f,  53.0f,  54.4f,  55.8f,  57.1f,  58.4f,
    59.7f,  61.1f,  62.3f,  63.6f,  64.8f,  66.0f,  67.3f,  68.4f,  69.5f,  70.7f,  72.0f,  73.0f,  74.0f,
    75.0f,  76.0f,  77.0f,  78.0f,  79.0f,  80.0f,  81.0f,  82.0f,  83.0f,  84.0f,  85.0f,  86.0f,  87.0f,
    88.0f,  89.0f,  90.0f,  91.0f,  92.0f,  93.0f,  94.0f,  95.0f,  96.0f,  97.0f,  98.0f,  99.0f,  100.0f,
    101.0f, 102.0f, 103.0f, 104.0f, 105.0f, 106.0f, 107.0f, 108.0f, 110.0f, 111.7f, 113.6f, 115.6f, 117.6f,
    119.5f, 121.4f, 123.2f, 125.2f, 127.1f, 129.0f, 130.9f, 132.8f, 134.6f, 136.5f, 138.3f, 140.1f, 141.9f,
    143.0f, 143.0f, 143.0f, 143.0f, 143.0f, 143.0f, 143.0f, 143.0f, 143.0f, 143.0f, 143.0f,
};

// Both arrays need room for 174 entries.
void buildLadderTables(float* ladderPole, float* ladderPhaseComp, double rate, double oversampledRate)
{
    // At 44100 Hz the limit is 22049 Hz, so entries 161 and up share one pole.
    const double nyquistLimit = rate / 2.0 - 1.0;
    for (int j = 0; j <= 172; ++j)
    {
        const double f = std::min(static_cast<double>(filterFreqTable[static_cast<size_t>(j)]), nyquistLimit);
        const double w = 2.0 * M_PI * std::min(f / oversampledRate, 0.5);
        // p solves p^2 - a p + 1 = 0. The two roots multiply to 1, and the minus sign below picks
        // the one not above 1, as a stable stage needs.
        const double a = 4.0 - 2.0 * std::cos(w);
        // The one-pole low-pass y += (1 - p)(x - y) is 3 dB down at w for this p.
        const double p = std::max((a - std::sqrt(a * a - 4.0)) / 2.0, static_cast<double>(ladderPoleFloor));
        ladderPole[j] = static_cast<float>(p);
        ladderPhaseComp[j] = phaseCompensation(p, w);
    }
    // Repeats the top entry, so a reader that also takes entry j + 1 finds a value at j = 172.
    ladderPole[173] = ladderPole[172];
    ladderPhaseComp[173] = ladderPhaseComp[172];
}
