#include "engine/ZefVco.h"

#include <algorithm>
#include <cmath>

namespace
{
float frac(float x) noexcept
{
    return x - std::floor(x);
}

/** The unit triangle: -1 at the wraps, +1 at half a cycle. */
float unitTriangle(float u) noexcept
{
    return 1.0f - 4.0f * std::abs(u - 0.5f);
}

/** An event series never yields more than this many events in one call; only
    an increment far beyond the Nyquist frequency could reach it. */
constexpr int maxEventsPerSeries = 16;

/** Calls onEvent(t) for each phase q0 + k with m < q <= e, at the time within
    the sample at which the phase reaches it. */
template <typename OnEvent>
void forEachEvent(float seriesOffset, float m, float e, float increment, float fromTime,
                  OnEvent&& onEvent) noexcept
{
    float q = std::floor(m - seriesOffset) + 1.0f + seriesOffset;
    for (int n = 0; q <= e && n < maxEventsPerSeries; ++n, q += 1.0f)
        onEvent(std::min((q - m) / increment + fromTime, 1.0f));
}

/** Residuals of a step of height h at time t: this sample and the next. */
void addStep(float h, float t, float& now, float& next) noexcept
{
    const float y = 1.0f - t;
    now += 0.5f * h * y * y;
    next -= 0.5f * h * t * t;
}

/** Residuals of a slope change of k per sample at time t. */
void addSlopeChange(float k, float t, float& now, float& next) noexcept
{
    const float y = 1.0f - t;
    now += k * y * y * y * (1.0f / 6.0f);
    next += k * t * t * t * (1.0f / 6.0f);
}
} // namespace

const float ZefVco::zeroInput = 0.0f;

ZefVco::ZefVco() noexcept
{
    disconnectInputs();
}

void ZefVco::disconnectInputs() noexcept
{
    for (int c = 0; c < numSources; ++c)
    {
        pulseWidthInput[c] = sawGainInput[c] = triangleGainInput[c] = pulseGainInput[c] = &zeroInput;
        pitchInput[c] = pitchOffsetInput[c] = fineTuneInput[c] = &zeroInput;
        vcoModInput[c] = pwmModInput[c] = fmInput[c] = &zeroInput;
    }
}

float ZefVco::value(float u, const Gains& gains, float pulseWidth) const noexcept
{
    const float p = frac(u - pulsePhaseOffset);
    const float low = (1.0f - pulseWidth) * 0.5f;
    const float high = (1.0f + pulseWidth) * 0.5f;
    const float pulse = (pulseWidth > 0.0f && p >= low && p < high) ? 1.0f : 0.0f;
    return gains.saw * (u - 0.5f) + 0.5f * gains.triangle * unitTriangle(u) +
           gains.pulse * (pulse - pulseWidth);
}

template <bool withTriangle>
void ZefVco::naturalEvents(float startPhase, float increment, const Gains& gains, float pulseWidth,
                           float fromTime, float toTime, Corrections& sums) const noexcept
{
    if (!(increment > 0.0f) || !(toTime > fromTime))
        return;

    const float m = startPhase;
    const float e = m + (toTime - fromTime) * increment;
    const float triangleKink = 4.0f * gains.triangle * increment;
    const float unitKink = 8.0f * increment;

    // Wraps: the saw falls by S and the triangle turns upwards.
    if (withTriangle || gains.saw != 0.0f || triangleKink != 0.0f)
        forEachEvent(0.0f, m, e, increment, fromTime,
                     [&](float t)
                     {
                         addStep(-gains.saw, t, sums.now, sums.next);
                         addSlopeChange(triangleKink, t, sums.now, sums.next);
                         if (withTriangle)
                             addSlopeChange(unitKink, t, sums.triNow, sums.triNext);
                     });

    // Triangle peaks at half a cycle: the triangle turns downwards.
    if (withTriangle || triangleKink != 0.0f)
        forEachEvent(0.5f, m, e, increment, fromTime,
                     [&](float t)
                     {
                         addSlopeChange(-triangleKink, t, sums.now, sums.next);
                         if (withTriangle)
                             addSlopeChange(-unitKink, t, sums.triNow, sums.triNext);
                     });

    // Pulse edges (none at width 0 or 1, where the pulse term is constant).
    if (pulseWidth > 0.0f && pulseWidth < 1.0f && gains.pulse != 0.0f)
    {
        const float rising = pulsePhaseOffset + (1.0f - pulseWidth) * 0.5f;
        const float falling = pulsePhaseOffset + (1.0f + pulseWidth) * 0.5f;
        forEachEvent(rising, m, e, increment, fromTime,
                     [&](float t) { addStep(gains.pulse, t, sums.now, sums.next); });
        forEachEvent(falling, m, e, increment, fromTime,
                     [&](float t) { addStep(-gains.pulse, t, sums.now, sums.next); });
    }
}

template <bool withTriangle>
float ZefVco::renderSource(int source, bool syncNow, float increment, float syncFraction) noexcept
{
    const Gains gains{*sawGainInput[source], *triangleGainInput[source], *pulseGainInput[source]};
    const float pulseWidth = std::clamp(*pulseWidthInput[source], 0.0f, 1.0f);
    Corrections sums;

    const float u = phase[source] + phaseOffset[source];

    if (!syncNow)
    {
        naturalEvents<withTriangle>(u, increment, gains, pulseWidth, 0.0f, 1.0f, sums);
        phase[source] = frac(phase[source] + increment);
    }
    else
    {
        const float x = std::clamp(syncFraction, 0.0f, 1.0f);
        const float y = 1.0f - x;
        naturalEvents<withTriangle>(u, increment, gains, pulseWidth, 0.0f, x, sums);

        // The reset: from phase B reached at time x back to the offset.
        const float restart = phaseOffset[source];
        const float reached = u + increment * x;
        const auto slopeSign = [](float q) { return frac(q) < 0.5f ? 1.0f : -1.0f; };
        const float valueStep =
            value(frac(restart), gains, pulseWidth) - value(frac(reached), gains, pulseWidth);
        const float slopeStep = increment * gains.triangle * 2.0f * (slopeSign(restart) - slopeSign(reached));
        sums.now += 0.5f * valueStep * y * y + slopeStep * y * y * y / 6.0f;
        sums.next += -0.5f * valueStep * x * x + slopeStep * x * x * x / 6.0f;
        if (withTriangle)
        {
            const float triStep = unitTriangle(frac(restart)) - unitTriangle(frac(reached));
            const float triSlopeStep = increment * 4.0f * (slopeSign(restart) - slopeSign(reached));
            sums.triNow += 0.5f * triStep * y * y + triSlopeStep * y * y * y / 6.0f;
            sums.triNext += -0.5f * triStep * x * x + triSlopeStep * x * x * x / 6.0f;
        }

        naturalEvents<withTriangle>(restart, increment, gains, pulseWidth, x, 1.0f, sums);
        phase[source] = frac(y * increment);
    }

    const float out = carry[source] + value(frac(u), gains, pulseWidth) + sums.now;
    carry[source] = sums.next;

    if (withTriangle)
    {
        triangleOut[source] = unitTriangle(frac(u)) + triangleCarry[source] + sums.triNow;
        triangleCarry[source] = sums.triNext;
    }
    else
    {
        triangleCarry[source] = 0.0f;
    }
    return out;
}

template float ZefVco::renderSource<false>(int, bool, float, float) noexcept;
template float ZefVco::renderSource<true>(int, bool, float, float) noexcept;
template void ZefVco::naturalEvents<false>(float, float, const Gains&, float, float, float,
                                           Corrections&) const noexcept;
template void ZefVco::naturalEvents<true>(float, float, const Gains&, float, float, float,
                                          Corrections&) const noexcept;
