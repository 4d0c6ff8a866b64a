#pragma once

/** Recursive filter states are flushed to zero once they have decayed below
    1e-30, long before they would become subnormal numbers, which are slow on
    most processors and which the engine never lets out of a block. */
inline float zefFlushTiny(float v) noexcept
{
    return (v < 1.0e-30f && v > -1.0e-30f) ? 0.0f : v;
}
