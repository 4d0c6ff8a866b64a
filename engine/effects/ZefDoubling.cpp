/*
 * Maps two parameters onto the shared echo path: index 0 sets the delay, and any other index sets
 * mix and feedback together. The filter corners are fixed, so only a new sample rate changes them.
 */
#include "engine/effects/ZefDoubling.h"

#include "engine/effects/ZefEffectParameters.h"

ZefDoubling::ZefDoubling()
    : ZefEchoEffect(ZefEffectParameters::doubling, lineLength, FeedbackTap::unfilteredEcho)
{
    applyDefaults();
    setSampleRate(sampleRate);
}

void ZefDoubling::setSampleRate(double rate)
{
    resetForSampleRate(rate);
    filter.setHighPass(dcBlockerCorner, rate);
    filter.setLowPass(lowPassCorner, rate);
}

void ZefDoubling::applyParameter(int index, int value)
{
    if (index == 0)
    {
        // Milliseconds at 44.1 samples each: trunc(v * 44.1), in whole numbers.
        setDelaySamples(value * 441 / 10);
        return;
    }

    if (value < 50)
    {
        mixTarget = static_cast<float>(value) / 100.0f;
        feedbackTarget = 0.0f;
    }
    else
    {
        mixTarget = 0.5f;
        // A value of 75 gives 0.495. Both targets are set in either branch, so moving back below
        // 50 also fades the feedback out.
        feedbackTarget = static_cast<float>(value - 50) * 0.0198f;
    }
    rampTo(mix, mixTarget);
    rampTo(feedback, feedbackTarget);
}
