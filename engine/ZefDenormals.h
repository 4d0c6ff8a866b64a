#pragma once

/** Decaying filter states are set to 0 before they become subnormal numbers,
    which are slow on most processors. */
struct ZefDenormals
{
    static constexpr float threshold = 1.0e-30f;

    static float flush(float v) noexcept { return (v < threshold && v > -threshold) ? 0.0f : v; }
};
