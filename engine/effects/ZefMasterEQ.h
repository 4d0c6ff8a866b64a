#pragma once

#include "engine/effects/ZefEffect.h"
#include "engine/realtime/ZefRelaxed.h"

#include <array>

/** The last block of the chain: a first-order high shelf at 5 kHz and low
    shelf at 250 Hz ("EQ:HIGH", "EQ:LOW", -18..18 dB), a DC blocker (corner
    about 2.5 Hz) and the instrument's master output level, the square of the
    output-level global times "EQ:GAIN", reached in a straight line over 0.1 s.
    No bypass. */
class ZefMasterEQ : public ZefEffect
{
public:
    static constexpr double lowFrequency = 250.0;
    static constexpr double highFrequency = 5000.0;

    /** y = b0 x + b1 x_prev + a y_prev */
    struct Shelf
    {
        ZefRelaxed<float> b0{1.0f}, b1{0.0f}, a{0.0f};

        float process(float x, float previousX, float previousY) const noexcept
        {
            return b0 * x + b1 * previousX + a * previousY;
        }
    };

    struct ChannelState
    {
        float input = 0.0f, highShelf = 0.0f, lowShelf = 0.0f, dcBlocker = 0.0f;
    };

    ZefMasterEQ();

    void setSampleRate(double rate) override;
    void processOneSample(float* left, float* right) override;
    void processBlock(float* left, float* right, int numSamples) override;

    /** Output-level global (0..100): the output level glides to
        (value / 100)^2 times the "EQ:GAIN" factor. */
    void setMasterLevel(float value);

    /** 10^(dB / 20) through the engine's exp2 lookup: exactly 1 for 0 dB. */
    static double decibelsToGain(double decibels) noexcept;

    double lowGainDb = 0.0, lowTan = 0.0;
    double highGainDb = 0.0, highCot = 0.0;
    Shelf lowShelf, highShelf;
    ZefRelaxed<float> dcPole{0.0f};
    std::array<ChannelState, 2> states{};
    float gainFactor = 1.0f;
    float level = 1.0f;
    float levelTarget = 1.0f;
    /** Ramped copy of levelTarget, applied to the output; the engine also
        scales its noise loop with it. */
    float outputLevel = 1.0f;

protected:
    void applyParameter(int index, int value) override;

private:
    void updateLowShelf() noexcept;
    void updateHighShelf() noexcept;
    void processChannel(float& sample, ChannelState& state) noexcept;

    /** Up to maxRun samples, all of which pass the silence gate. */
    void processRun(float* left, float* right, int numSamples) noexcept;
    /** processRun with both channels in the lanes of one vector where the
        processor has them; false, with nothing changed, where it cannot give
        exactly the same result. */
    bool processRunInLanes(float* left, float* right, int numSamples) noexcept;

    static constexpr int maxRun = 256;
    std::array<float, maxRun> runLeft{}, runRight{};
    std::array<float, 2 * maxRun> runLowShelf{};
};
