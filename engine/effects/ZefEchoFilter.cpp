/*
 * Works out the coefficients of the two filter sections from corner and rate, and clears their
 * states.
 */
#include "engine/effects/ZefEchoFilter.h"

#include <algorithm>
#include <cmath>

double ZefEchoFilter::poleFor(double corner, double rate) noexcept
{
    // At 22050 Hz a corner of 20000 Hz is limited to 10143 Hz.
    const double limited = std::clamp(corner, minCorner, std::max(minCorner, rate * maxCornerRatio));
    const double t = std::tan(3.141592653589793 * limited / rate);
    return (1.0 - t) / (1.0 + t);
}

void ZefEchoFilter::setHighPass(double corner, double rate) noexcept
{
    const double c = poleFor(corner, rate);
    highPassC = static_cast<float>(c);
    highPassG = static_cast<float>((1.0 + c) / 2.0);
}

void ZefEchoFilter::setLowPass(double corner, double rate) noexcept
{
    const double c = poleFor(corner, rate);
    lowPassC = static_cast<float>(c);
    // This gain passes a constant input at unity, since 2g / (1 - c) = 1.
    lowPassG = static_cast<float>((1.0 - c) / 2.0);
}

void ZefEchoFilter::reset() noexcept
{
    previousInput = previousHighPass = previousLowPass = 0.0f;
}
