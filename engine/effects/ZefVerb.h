#pragma once

#include "engine/effects/ZefEffect.h"
#include "engine/realtime/ZefRelaxed.h"

#include <array>
#include <vector>

/** A stereo reverb of eight parallel damped comb filters and four series
    all-pass filters per channel, fed with the sum of both inputs. The line
    lengths are tuned at 44.1 kHz and scale with the output rate; the right
    channel's lines are 23 samples longer (at 44.1 kHz) than the left's. */
class ZefVerb : public ZefEffect
{
public:
    static constexpr int numCombs = 8;
    static constexpr int numAllpasses = 4;
    static constexpr int stereoSpread = 23;
    static constexpr std::array<int, numCombs> combTunings{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, numAllpasses> allpassTunings{556, 441, 341, 225};

    struct Comb
    {
        std::vector<float> line;
        int index = 0;
        float store = 0.0f;

        float process(float input, float feedback, float damp, float undamped) noexcept
        {
            const float out = line[static_cast<size_t>(index)];
            store = out * undamped + store * damp;
            line[static_cast<size_t>(index)] = input + store * feedback;
            if (++index >= static_cast<int>(line.size()))
                index = 0;
            return out;
        }
    };

    struct Allpass
    {
        std::vector<float> line;
        int index = 0;

        float process(float input) noexcept
        {
            const float delayed = line[static_cast<size_t>(index)];
            line[static_cast<size_t>(index)] = input + delayed * 0.5f;
            if (++index >= static_cast<int>(line.size()))
                index = 0;
            return delayed - input;
        }
    };

    ZefVerb();

    /** Sizes every line for the rate (allocating only where a length changes)
        and clears them. Call while audio is stopped. */
    void setSampleRate(double rate) override;
    void processOneSample(float* left, float* right) override;
    void processBlock(float* left, float* right, int numSamples) override;

    /** A line's length at a rate: floor(tuning * trunc(rate) / 44100). */
    static int scaledLength(int tuning, double rate) noexcept;

    float roomSize = 0.7f, damping = 0.5f, wet = 0.2f, dryShare = 0.8f, width = 1.0f;
    ZefRelaxed<float> inputGain{0.015f};
    std::array<Comb, numCombs> combsLeft, combsRight;
    std::array<Allpass, numAllpasses> allpassesLeft, allpassesRight;
    ZefRelaxed<float> damp1{0.2f};
    ZefRelaxed<float> combFeedback{0.896f};
    ZefRelaxed<float> dry{1.6f};
    ZefRelaxed<float> wet1{0.6f}, wet2{0.0f};

protected:
    void applyParameter(int index, int value) override;

private:
    void updateMix() noexcept;

    /** Up to runLimit samples, all of which pass the silence gate. */
    void processRun(float* left, float* right, int numSamples) noexcept;

    /** A run is at most as long as the shortest comb, so that every comb
        output it reads was written before the run began. */
    static constexpr int maxRun = 256;
    int runLimit = maxRun;
    std::array<float, maxRun> runInput{}, runSumLeft{}, runSumRight{};
};
