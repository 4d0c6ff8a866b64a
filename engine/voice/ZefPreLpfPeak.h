#pragma once

#include "engine/dsp/ZefDenormal.h"

/** Peaking equaliser at 150 Hz ahead of each source's amplifier. Realises
    H(z) = 1 + g (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2). Its gain constant
    A = 10^(1.5 / 20) enters the peaking formula as the square root of the peak
    gain, so the lift at 150 Hz is 3 dB (what the hardware's voice sounds
    like), with a broad bandwidth (Q 0.3). */
class ZefPreLpfPeak
{
public:
    ZefPreLpfPeak() noexcept { prepare(44100.0); }

    /** Computes g, a1 and a2 for the output rate. */
    void prepare(double rate) noexcept;

    /** One sample; the input is limited to -2 .. 2 first. */
    float process(float input) noexcept
    {
        const float u = input < -2.0f ? -2.0f : (input > 2.0f ? 2.0f : input);
        const float w = g * u + s1;
        s1 = zefFlushTiny(s2 - a1 * w);
        s2 = zefFlushTiny(-g * u - a2 * w);
        return u + w;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    float g = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
