#pragma once

#include <juce_core/juce_core.h>

namespace artdrawing
{
/** A small fixed pseudo-random generator (a linear congruential one), so that
    grain and scatter are the same on every run and every machine. */
class FixedRandom
{
public:
    explicit FixedRandom(juce::uint32 seed) : state(seed) {}

    /** Uniform in [-1, 1). */
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float)(state >> 8) / 8388608.0f - 1.0f;
    }

private:
    juce::uint32 state;
};
} // namespace artdrawing
