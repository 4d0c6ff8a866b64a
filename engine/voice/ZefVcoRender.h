#pragma once

// The oscillators' per-step rendering, inlined into the voice's oversampled
// loop. Included by ZefVco.h; not meant to be included on its own.

namespace ZefVcoDetail
{
/** x - floor(x). The phases the oscillators take lie within -1..2, where
    this is one subtraction at most; std::floor costs several instructions
    without SSE4.1. */
ZEF_ALWAYS_INLINE float frac(float x) noexcept
{
    if (x >= 0.0f && x < 1.0f)
        return x;
    if (x >= 1.0f && x < 2.0f)
        return x - 1.0f;
    if (x < 0.0f && x >= -1.0f)
        return x + 1.0f;
    return x - std::floor(x);
}

/** The unit triangle: -1 at the wraps, +1 at half a cycle. */
ZEF_ALWAYS_INLINE float unitTriangle(float u) noexcept
{
    return 1.0f - 4.0f * std::abs(u - 0.5f);
}

/** An event series never yields more than this many events in one call; only
    an increment far beyond the Nyquist frequency could reach it. */
constexpr int maxEventsPerSeries = 16;

/** Calls onEvent(t) for each phase q0 + k with m < q <= e, at the time within
    the sample at which the phase reaches it. */
template <typename OnEvent>
ZEF_ALWAYS_INLINE void forEachEvent(float seriesOffset, float m, float e, float increment, float fromTime,
                                    OnEvent&& onEvent) noexcept
{
    float q = std::floor(m - seriesOffset) + 1.0f + seriesOffset;
    for (int n = 0; q <= e && n < maxEventsPerSeries; ++n, q += 1.0f)
        onEvent(std::min((q - m) / increment + fromTime, 1.0f));
}

/** Residuals of a step of height h at time t: this sample and the next. */
ZEF_ALWAYS_INLINE void addStep(float h, float t, float& now, float& next) noexcept
{
    const float y = 1.0f - t;
    now += 0.5f * h * y * y;
    next -= 0.5f * h * t * t;
}

/** Residuals of a slope change of k per sample at time t. */
ZEF_ALWAYS_INLINE void addSlopeChange(float k, float t, float& now, float& next) noexcept
{
    const float y = 1.0f - t;
    now += k * y * y * y * (1.0f / 6.0f);
    next += k * t * t * t * (1.0f / 6.0f);
}
} // namespace ZefVcoDetail

inline float ZefVco::value(float u, const Frame& f) const noexcept
{
    using namespace ZefVcoDetail;
    const float p = frac(u - pulsePhaseOffset);
    const float pulse = (f.pulseWidth > 0.0f && p >= f.pulseLow && p < f.pulseHigh) ? 1.0f : 0.0f;
    return f.gains.saw * (u - 0.5f) + 0.5f * f.gains.triangle * unitTriangle(u) +
           f.gains.pulse * (pulse - f.pulseWidth);
}

template <bool withTriangle>
inline void ZefVco::naturalEvents(float startPhase, float increment, const Frame& f, float fromTime,
                                  float toTime, Corrections& sums) const noexcept
{
    using namespace ZefVcoDetail;
    if (!(increment > 0.0f) || !(toTime > fromTime))
        return;

    const Gains& gains = f.gains;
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
    if (f.pulseEdges)
    {
        forEachEvent(f.risingEdge, m, e, increment, fromTime,
                     [&](float t) { addStep(gains.pulse, t, sums.now, sums.next); });
        forEachEvent(f.fallingEdge, m, e, increment, fromTime,
                     [&](float t) { addStep(-gains.pulse, t, sums.now, sums.next); });
    }
}

inline bool ZefVco::quietFor(int source, float increment, int steps, const Frame& f) const noexcept
{
    if (!(increment > 0.0f))
        return false;
    // The margin covers the rounding of the phases the steps add up.
    const float travel = increment * static_cast<float>(steps) + 1.0e-5f;
    const float start = phase[source];
    if (!(start + travel < 1.0f) || !(start >= 0.0f))
        return false;
    // Offsets within one cycle keep every phase a step meets within 0..2.
    const float offset = phaseOffset[source];
    if (!(offset >= 0.0f && offset < 1.0f && pulsePhaseOffset >= 0.0f && pulsePhaseOffset < 1.0f))
        return false;
    const float m = start + phaseOffset[source];
    const float end = m + travel;
    // Each series' next event, q = floor(m - offset) + 1 + offset as the steps
    // compute it, must lie beyond the last step. All four are tested without
    // branches; an inactive pulse series tests its (harmless) edges anyway.
    using namespace ZefLanes;
    const Floats offsets{0.0f, 0.5f, f.risingEdge, f.fallingEdge};
    const Floats d = all(m) - offsets;
    // floor(d) for |d| < 3: truncation corrected downwards.
    const Floats truncated = __builtin_convertvector(__builtin_convertvector(d, Ints), Floats);
    const Floats below = select(truncated > d, all(1.0f), all(0.0f));
    const Floats next = ((truncated - below) + all(1.0f)) + offsets;
    const Mask clear = next > all(end);
    return clear[0] != 0 && clear[1] != 0 && (!f.pulseEdges || (clear[2] != 0 && clear[3] != 0));
}

template <bool withTriangle>
inline float ZefVco::render(int source, const Frame& f, bool syncNow, float increment, float syncFraction,
                            bool quiet) noexcept
{
    using namespace ZefVcoDetail;
    Corrections sums;

    const float u = phase[source] + phaseOffset[source];

    if (!syncNow)
    {
        if (!quiet)
            naturalEvents<withTriangle>(u, increment, f, 0.0f, 1.0f, sums);
        phase[source] = frac(phase[source] + increment);
    }
    else
    {
        const float x = std::clamp(syncFraction, 0.0f, 1.0f);
        const float y = 1.0f - x;
        naturalEvents<withTriangle>(u, increment, f, 0.0f, x, sums);

        // The reset: from phase B reached at time x back to the offset.
        const float restart = phaseOffset[source];
        const float reached = u + increment * x;
        const auto slopeSign = [](float q) { return frac(q) < 0.5f ? 1.0f : -1.0f; };
        const float valueStep = value(frac(restart), f) - value(frac(reached), f);
        const float slopeStep =
            increment * f.gains.triangle * 2.0f * (slopeSign(restart) - slopeSign(reached));
        sums.now += 0.5f * valueStep * y * y + slopeStep * y * y * y / 6.0f;
        sums.next += -0.5f * valueStep * x * x + slopeStep * x * x * x / 6.0f;
        if (withTriangle)
        {
            const float triStep = unitTriangle(frac(restart)) - unitTriangle(frac(reached));
            const float triSlopeStep = increment * 4.0f * (slopeSign(restart) - slopeSign(reached));
            sums.triNow += 0.5f * triStep * y * y + triSlopeStep * y * y * y / 6.0f;
            sums.triNext += -0.5f * triStep * x * x + triSlopeStep * x * x * x / 6.0f;
        }

        naturalEvents<withTriangle>(restart, increment, f, x, 1.0f, sums);
        phase[source] = frac(y * increment);
    }

    const float out = carry[source] + value(frac(u), f) + sums.now;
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

inline void ZefVco::renderQuiet(int source, const Frame& f, float increment, int steps, float* out) noexcept
{
    using namespace ZefLanes;
    const Floats offset = all(phaseOffset[source]);
    const Floats gapOfPulse = all(pulsePhaseOffset);
    const Mask hasPulse = all(f.pulseWidth) > all(0.0f);
    float p = phase[source];
    for (int j = 0; j < steps; j += 4)
    {
        // The phases of four steps: no wrap falls among them, so each is the
        // previous plus the increment, as render's frac leaves it.
        const float p1 = p + increment;
        const float p2 = p1 + increment;
        const float p3 = p2 + increment;
        const Floats u = Floats{p, p1, p2, p3} + offset;
        p = p3 + increment;

        const Floats wrapped = select(u >= all(1.0f), u - all(1.0f), u);
        const Floats d = wrapped - gapOfPulse;
        const Floats pulsePhase = select(d < all(0.0f), d + all(1.0f), d);
        const Mask high = hasPulse & (pulsePhase >= all(f.pulseLow)) & (pulsePhase < all(f.pulseHigh));
        const Floats pulse = select(high, all(1.0f), all(0.0f));
        const Floats unitTriangle = all(1.0f) - all(4.0f) * magnitude(wrapped - all(0.5f));
        const Floats value = all(f.gains.saw) * (wrapped - all(0.5f)) +
                             all(0.5f * f.gains.triangle) * unitTriangle +
                             all(f.gains.pulse) * (pulse - all(f.pulseWidth));
        const Floats carried = Floats{carry[source], 0.0f, 0.0f, 0.0f};
        const Floats result = (carried + value) + all(0.0f);
        carry[source] = 0.0f;
        for (int k = 0; k < 4; ++k)
            out[j + k] = result[k];
    }
    phase[source] = p;
    triangleCarry[source] = 0.0f;
}
