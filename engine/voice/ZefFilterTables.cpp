#include "engine/voice/ZefFilterTables.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
std::array<float, filterFreqTableSize> makeFilterFreqTable()
{
    std::array<float, filterFreqTableSize> table{};
    for (int j = 0; j <= 172; ++j)
        table[static_cast<size_t>(j)] = static_cast<float>(440.0 * std::pow(2.0, (j - 93) / 12.0));
    return table;
}

/** The all-pass coefficient that moves the phase of four one-pole stages
    with pole p so that the resonance peak stays at w.

    The phase of (1 - p e^-iw)^4 is taken from the complex power rather than
    its binomial expansion, and the coefficient from the angle rather than
    from the tangent: at low notes p is within 1e-5 of 1 and the expanded
    forms cancel to rounding noise (coefficients anywhere up to 1, which
    would turn the all-pass into an integrator). Where both are well
    conditioned they agree to 1e-9. */
float phaseCompensation(double p, double oneMinusP, double w)
{
    const double s = std::sin(w), c = std::cos(w);
    const double halfSin = std::sin(w / 2.0);
    const std::complex<double> z(oneMinusP + p * 2.0 * halfSin * halfSin, p * s); // 1 - p e^-iw
    const std::complex<double> z4 = (z * z) * (z * z);
    const double phi = std::atan2(-(z4.real() * s + z4.imag() * c), z4.real() * c - z4.imag() * s);
    // With k = tan(phi + pi/2): (2 - sqrt(4 - 4a(-c - ks))) / (-2a), a = ks - c,
    // which simplifies to sin(phi - w) sgn(sin phi) / (|sin phi| + sin w).
    const double sinPhi = std::sin(phi);
    const double sign = sinPhi > 0.0 ? 1.0 : (sinPhi < 0.0 ? -1.0 : 0.0);
    return static_cast<float>(std::sin(phi - w) * sign / (std::abs(sinPhi) + s));
}

/** 1 - p for the pole p of a one-pole low-pass y += (1 - p)(x - y) that is
    3 dB down at w (p is the smaller root of p^2 - (4 - 2 cos w) p + 1).
    Computed directly, since p itself is within 1e-5 of 1 at low notes. */
double minus3dBPoleComplement(double w)
{
    const double halfSin = std::sin(w / 2.0);
    const double d = 4.0 * halfSin * halfSin; // 2 - 2 cos w
    return (std::sqrt(d * (d + 4.0)) - d) / 2.0;
}
} // namespace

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

void buildLadderTables(float* ladderPole, float* ladderPhaseComp, double rate, double oversampledRate)
{
    const double nyquistLimit = rate / 2.0 - 1.0;
    for (int j = 0; j <= 172; ++j)
    {
        const double f = std::min(static_cast<double>(filterFreqTable[static_cast<size_t>(j)]), nyquistLimit);
        const double w = 2.0 * M_PI * std::min(f / oversampledRate, 0.5);
        double oneMinusP = minus3dBPoleComplement(w);
        double p = 1.0 - oneMinusP;
        if (p < ladderPoleFloor)
        {
            p = ladderPoleFloor;
            oneMinusP = 1.0 - p;
        }
        ladderPole[j] = static_cast<float>(p);
        ladderPhaseComp[j] = phaseCompensation(p, oneMinusP, w);
    }
    ladderPole[173] = ladderPole[172];
    ladderPhaseComp[173] = ladderPhaseComp[172];
}
