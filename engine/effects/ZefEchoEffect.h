#pragma once

#include "engine/effects/ZefEchoFilter.h"
#include "engine/effects/ZefEffect.h"
#include "engine/effects/ZefInt16Line.h"
#include "engine/realtime/ZefRelaxed.h"

#include <array>

/** The signal path shared by the doubling and the delay: a mono echo from a
    16-bit delay line, filtered by a high-pass and a low-pass and mixed with
    the dry input, with the line fed back either before or after the filter.
    Reads only the left input and writes the result to both channels.

    Delay times are counted in samples of the line, which runs at the output
    rate but is sized for 44.1 kHz: the same setting gives the same number of
    samples at every rate. */
class ZefEchoEffect : public ZefEffect
{
public:
    void processOneSample(float* left, float* right) override;
    void processBlock(float* left, float* right, int numSamples) override;

    /** Ramped feedback gain into the line, and where it ramps to. */
    float feedbackTarget = 0.0f, feedback = 0.0f;
    /** Echo delay in samples, at least 1. */
    ZefRelaxed<int> delaySamples{1};
    /** Ramped share of the echo in the output, and where it ramps to. */
    float mixTarget = 0.0f, mix = 0.0f;

    ZefEchoFilter filter;
    ZefInt16Line line;

protected:
    enum class FeedbackTap
    {
        unfilteredEcho, // repeats keep their colour
        filteredEcho    // every repeat passes the filter again
    };

    template <int N>
    ZefEchoEffect(const ZefParameterInfo (&table)[N], int lineLength, FeedbackTap feedbackTap)
        : ZefEffect(table), line(lineLength), tap(feedbackTap)
    {
    }

    /** Sample-rate set-up shared by both: base members, filter states and
        line cleared. The subclass sets its filter corners. */
    void resetForSampleRate(double rate);

    /** Stores a delay in samples; 0 becomes the shortest delay, 1 sample. */
    void setDelaySamples(int samples) noexcept { delaySamples = samples > 1 ? samples : 1; }

private:
    /** Up to maxRun samples, no more than the delay, all of which pass the
        silence gate. */
    void processRun(float* left, float* right, int numSamples, int delay) noexcept;

    FeedbackTap tap;

    static constexpr int maxRun = 256;
    std::array<float, maxRun> runEcho{}, runFiltered{}, runHighPassed{};
};
