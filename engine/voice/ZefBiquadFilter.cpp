/*
 * Turns rate, frequency and resonance into the five coefficients processSample reads, with unity
 * gain at DC. It must run again after any of the three changes; filter history is left alone.
 */
#include "engine/voice/ZefBiquadFilter.h"

#include <cmath>

void ZefBiquadFilter::calcCoefficients() noexcept
{
    const double theta = 2.0 * M_PI * frequency / rate;
    const double d = 1.0 - resonance;
    const double halfDSin = 0.5 * d * std::sin(theta);
    const double beta = 0.5 * (1.0 - halfDSin) / (1.0 + halfDSin);
    const double gamma = (0.5 + beta) * std::cos(theta);
    const double q = (0.5 + beta - gamma) / 4.0;
    a0 = static_cast<float>(2.0 * q);
    a1 = static_cast<float>(4.0 * q);
    a2 = static_cast<float>(2.0 * q);
    b1 = static_cast<float>(-2.0 * gamma);
    b2 = static_cast<float>(2.0 * beta);
}
