#pragma once

#include "engine/effects/ZefEffect.h"

#include <array>

/** A comb-filter brightener on a short fractional delay. The input is read
    back D = 21 - 20 * freq samples late (1 to 21, "EX:FREQ" 100 to 0, linear
    interpolation between samples); the difference between the input and that
    echo is delayed by the same amount and added, scaled by "EX:MIX" (negative
    values invert it). With "EX:MIX" 0 the effect is a pure delay of D samples.
    Reads only the left input and writes the result to both channels. */
class ZefExciter : public ZefEffect
{
public:
    static constexpr int historyLength = 32;

    ZefExciter();

    void setSampleRate(double rate) override;
    void processOneSample(float* left, float* right) override;
    void processBlock(float* left, float* right, int numSamples) override;

    int writeIndex = 0;
    /** Ramped 0..1 ("EX:FREQ" / 100), and where it ramps to. */
    float freqTarget = 0.0f, freq = 0.0f;
    /** Ramped -1..1 ("EX:MIX" / 100), and where it ramps to. */
    float mixTarget = 0.0f, mix = 0.0f;
    std::array<float, historyLength> inputHistory{};
    std::array<float, historyLength> differenceHistory{};

protected:
    void applyParameter(int index, int value) override;

private:
    struct Echoes
    {
        float out, input, difference;
    };
    /** One sample through the histories: the output and both echoes. */
    Echoes step(float x, float offset, float depth, float fade) noexcept;
};
