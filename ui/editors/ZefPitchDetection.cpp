#include "ui/editors/ZefPitchDetection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int minimumCount = 16;
constexpr double silence = 1e-10;
constexpr double shortestPeriodSeconds = 0.00025, longestPeriodSeconds = 0.025;
constexpr float dipShare = 0.15f;
constexpr int holdPercent = 15;
constexpr float holdDifference = 0.05f;
/** Lags with fewer overlapping samples than this are not compared. */
constexpr int minimumOverlap = 8;
constexpr float unmeasured = 1e30f;
/** The most lags a call measures: 25 ms at 384 kHz. */
constexpr int maximumLags = 9601;

/** The sum of |a[i] - b[i]| in double precision. Four partial sums let the
    additions overlap instead of each waiting for the one before. */
double differenceSum(const float* a, const float* b, int n) noexcept
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        s0 += static_cast<double>(std::abs(a[i] - b[i]));
        s1 += static_cast<double>(std::abs(a[i + 1] - b[i + 1]));
        s2 += static_cast<double>(std::abs(a[i + 2] - b[i + 2]));
        s3 += static_cast<double>(std::abs(a[i + 3] - b[i + 3]));
    }
    for (; i < n; ++i)
        s0 += static_cast<double>(std::abs(a[i] - b[i]));
    return (s0 + s1) + (s2 + s3);
}
} // namespace

int detectPitchAmdf(const float* x, int count, int previousLag, double sampleRate) noexcept
{
    const int fallback = previousLag > 0 ? previousLag : 0;
    if (x == nullptr || count < minimumCount || !(sampleRate > 0.0))
        return fallback;

    double energy = 0.0;
    for (int i = 0; i < count; ++i)
        energy += static_cast<double>(x[i]) * static_cast<double>(x[i]);
    if (energy / count < silence)
        return fallback;

    const int minLag = std::max(2, static_cast<int>(std::floor(sampleRate * shortestPeriodSeconds)));
    const int longest = static_cast<int>(std::ceil(sampleRate * longestPeriodSeconds));
    int maxLag = std::min(longest, count / 2);
    if (longest <= minLag)
        maxLag = minLag + 1;
    if (maxLag < minLag)
        return fallback;
    // The differences live on the stack: a paint allocates nothing.
    maxLag = std::min(maxLag, minLag + maximumLags - 1);

    float d[maximumLags];
    const auto at = [&](int lag) -> float& { return d[lag - minLag]; };
    float dMax = 0.0f, dMin = unmeasured;
    int bestLag = 0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const int overlap = count - lag;
        float value = unmeasured;
        if (overlap >= minimumOverlap)
        {
            value = static_cast<float>(differenceSum(x, x + lag, overlap) / overlap);
        }
        at(lag) = value;
        dMax = std::max(dMax, value);
        if (value < dMin)
        {
            dMin = value;
            bestLag = lag;
        }
    }
    if (bestLag < 1 || !(dMax > 0.0f))
        return fallback;

    // The first dip deep enough is the fundamental; later ones are its multiples.
    const float threshold = dipShare * dMax;
    int lag = bestLag;
    float chosen = dMin;
    for (int l = minLag + 1; l <= maxLag - 1; ++l)
        if (at(l) <= threshold && at(l) <= at(l - 1) && at(l) <= at(l + 1))
        {
            lag = l;
            chosen = at(l);
            break;
        }

    if (previousLag > 0 &&
        static_cast<long long>(std::abs(lag - previousLag)) * 100 >
            static_cast<long long>(previousLag) * holdPercent &&
        chosen > holdDifference)
        return previousLag;
    return lag;
}
