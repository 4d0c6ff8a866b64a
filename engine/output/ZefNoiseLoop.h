#pragma once

#include <cstdint>
#include <vector>

/** The hiss-and-hum recording mixed into the output, resampled once per output
    rate and played in a loop. */
class ZefNoiseLoop
{
public:
    /** Resamples a recording (one or two channels of frames at sourceRate)
        to the output rate by linear interpolation, wrapping at its end.
        An empty recording or a non-positive rate leaves the loop empty. */
    void prepare(double rate, const std::vector<std::vector<float>>& recording, double sourceRate);

    /** Empties the loop (no noise). */
    void clear();

    bool isEmpty() const noexcept { return left.empty(); }

    /** The next stereo sample at `gain`; the position advances also at gain 0
        so raising the level continues where the recording would have been. */
    void next(float& outLeft, float& outRight) noexcept
    {
        if (left.empty())
        {
            outLeft = outRight = 0.0f;
            return;
        }
        outLeft = left[position] * gain;
        outRight = right[position] * gain;
        if (++position >= left.size())
            position = 0;
    }

    /** next() for n samples, each pair times level added to left and right. */
    void addTo(float* outLeft, float* outRight, int n, float level) noexcept;

    std::vector<float> left, right;
    std::uint64_t position = 0;
    double preparedRate = 0.0;
    /** (noise level / 100)^2. */
    float gain = 0.0f;
};
