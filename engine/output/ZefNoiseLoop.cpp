/*
 * Resamples a stereo recording once to the output rate and then adds it to output buffers as an
 * endless loop. prepare() fills left and right with equal lengths, which the mixing relies on
 * because it takes the loop length from left alone. addTo() and next() share position, so either
 * one carries on where the other stopped.
 */
#include "engine/output/ZefNoiseLoop.h"

#include "engine/effects/ZefLineStretches.h"

#include <cmath>

void ZefNoiseLoop::clear()
{
    left.clear();
    right.clear();
    position = 0;
    preparedRate = 0.0;
}

void ZefNoiseLoop::prepare(double rate, const std::vector<std::vector<float>>& recording, double sourceRate)
{
    // Clearing first means that a rejected input leaves an empty loop at position 0, not the
    // previous recording.
    clear();

    if (recording.empty() || recording[0].empty() || sourceRate <= 0.0 || rate <= 0.0)
        return;

    const auto& c0 = recording[0];
    // A missing second channel, or one of another length, is replaced by the first, so index k is
    // valid in both.
    const auto& c1 = recording.size() >= 2 && recording[1].size() == c0.size() ? recording[1] : c0;
    const auto frames = static_cast<double>(c0.size());
    const auto length = c0.size();

    // 1000 frames at 44100 Hz become 1088 at 48000 Hz (1088.4 rounded).
    auto count = static_cast<long long>(std::llround(rate * frames / sourceRate));
    if (count < 1)
        count = 1;
    left.resize(static_cast<size_t>(count));
    right.resize(static_cast<size_t>(count));

    const double period = 1.0 / rate;
    for (long long i = 0; i < count; ++i)
    {
        const double x = std::fmod(static_cast<double>(i) * sourceRate * period, frames);
        const auto k = static_cast<size_t>(x);
        // The last frame blends towards frame 0, which interpolates the seam too.
        const size_t k1 = (k + 1) % length;
        const auto f = static_cast<float>(x - static_cast<double>(k));
        left[static_cast<size_t>(i)] = c0[k] + (c0[k1] - c0[k]) * f;
        right[static_cast<size_t>(i)] = c1[k] + (c1[k1] - c1[k]) * f;
    }
    preparedRate = rate;
}

void ZefNoiseLoop::addTo(float* outLeft, float* outRight, int n, float level) noexcept
{
    if (left.empty())
    {
        // Silence still goes through the sum, as next() gives it.
        const float zero = 0.0f * level;
        for (int k = 0; k < n; ++k)
        {
            outLeft[k] += zero;
            outRight[k] += zero;
        }
        return;
    }
    const float* const sourceLeft = left.data();
    const float* const sourceRight = right.data();
    const float g = gain;
    position = static_cast<std::uint64_t>(
        forEachLineStretch(static_cast<int>(position), static_cast<int>(left.size()), n,
                           [&](int offset, int at, int count)
                           {
                               for (int k = 0; k < count; ++k)
                               {
                                   // Multiplying by gain before level keeps the rounding order of
                                   // next() times level.
                                   outLeft[offset + k] += sourceLeft[at + k] * g * level;
                                   outRight[offset + k] += sourceRight[at + k] * g * level;
                               }
                           }));
}
