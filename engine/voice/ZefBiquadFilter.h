#pragma once

#include "engine/dsp/ZefDenormal.h"

/** Second-order resonant low-pass. The voice uses two as decimation filters
    (20 kHz at the oversampled rate) and the voice filter one on its all-pass
    chain output.

    The filter runs y = a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2. */
class ZefBiquadFilter
{
public:
    ZefBiquadFilter() noexcept { calcCoefficients(); }

    /** Derives a0 .. b2 from rate, frequency and resonance. */
    void calcCoefficients() noexcept;

    /** Filters one sample. */
    float processSample(float x) noexcept
    {
        const float y = zefFlushTiny(a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }

    double rate = 44100.0;
    float frequency = 20000.0f;
    /** 0 (no peak) to 1. */
    float resonance = 0.0f;

    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};
