/*
 * Derives the peak filter's three coefficients for an output rate, all divided by the same norm,
 * and leaves the filter's running state untouched.
 */
#include "engine/voice/ZefPreLpfPeak.h"

#include <cmath>

void ZefPreLpfPeak::prepare(double rate) noexcept
{
    constexpr double gainA = 1.188502227437016; // 10^(1.5 / 20)
    const double w0 = 2.0 * M_PI * 150.0 / rate;
    const double alpha = std::sin(w0) / 0.6;
    const double norm = 1.0 + alpha / gainA;
    g = static_cast<float>((gainA - 1.0 / gainA) * alpha / norm);
    a1 = static_cast<float>(-2.0 * std::cos(w0) / norm);
    a2 = static_cast<float>((1.0 - alpha / gainA) / norm);
}
