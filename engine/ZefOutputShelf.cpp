#include "engine/ZefOutputShelf.h"

#include "engine/ZefDspMath.h"

#include <cmath>

ZefOutputShelf::Coefficients ZefOutputShelf::designFor(double sampleRate) noexcept
{
    // High shelf of the Audio EQ Cookbook: +1.5 dB, corner 1680 Hz, slope 1.
    const double A = 1.0901844923851225;       // 10^(1.5 / 40)
    const double cycles = 1680.0 / sampleRate; // w0 / 2 pi
    const double sinW0 = ZefDspMath::sinLookup(cycles);
    const double cosW0 = ZefDspMath::sinLookup(cycles + 0.25);
    const double k = std::sqrt(2.0 * A) * sinW0;

    const double a0 = (A + 1) - (A - 1) * cosW0 + k;
    Coefficients result;
    result.b0 = static_cast<float>(A * ((A + 1) + (A - 1) * cosW0 + k) / a0);
    result.b1 = static_cast<float>(-2 * A * ((A - 1) + (A + 1) * cosW0) / a0);
    result.b2 = static_cast<float>(A * ((A + 1) + (A - 1) * cosW0 - k) / a0);
    result.a1 = static_cast<float>(2 * ((A - 1) - (A + 1) * cosW0) / a0);
    result.a2 = static_cast<float>(((A + 1) - (A - 1) * cosW0 - k) / a0);
    return result;
}

void ZefOutputShelf::setCoefficients(const Coefficients& newCoefficients) noexcept
{
    c = newCoefficients;
    s1 = s2 = 0.0f;
}
