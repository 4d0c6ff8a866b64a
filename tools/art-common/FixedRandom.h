#pragma once

#include <juce_core/juce_core.h>

/** A small linear congruential generator with a fixed seed, so that grain and
    other irregular detail come out the same on every run and every machine. */
class FixedRandom
{
public:
    explicit FixedRandom(juce::uint32 seed) : state(seed) {}

    /** Uniform in [-1, 1). */
    float next();

private:
    juce::uint32 state;
};
