/*
 * Turns the parameters time, damping, feedback and mix into settings of the shared echo path. Time
 * and damping take effect at once, while feedback and mix glide through rampTo. The damping
 * corners depend on the sample rate, so they are worked out again from the stored value whenever
 * the rate is set.
 */
#include "engine/effects/ZefDelay.h"

#include "engine/effects/ZefEffectParameters.h"

ZefDelay::ZefDelay() : ZefEchoEffect(ZefEffectParameters::delay, lineLength, FeedbackTap::filteredEcho)
{
    applyDefaults();
    setSampleRate(sampleRate);
}

void ZefDelay::setSampleRate(double rate)
{
    resetForSampleRate(rate);
    setDamp(getParameter(1));
}

void ZefDelay::setDamp(int value)
{
    filter.setHighPass(highPassCornerFor(value), sampleRate);
    filter.setLowPass(lowPassCornerFor(value), sampleRate);
}

double ZefDelay::lowPassCornerFor(int v) noexcept
{
    // Neighbouring pieces meet at their joints: 20 gives 8000 Hz, 40 gives 4000, 60 gives 2000 and
    // 80 gives 1000. A value of 30 gives 6000 Hz.
    if (v <= 20)
        return 20000.0 - 600.0 * v;
    if (v <= 40)
        return 8000.0 - 200.0 * (v - 20);
    if (v <= 60)
        return 4000.0 - 100.0 * (v - 40);
    if (v <= 80)
        return 2000.0 - 50.0 * (v - 60);
    return 1000.0 - 25.0 * (v - 80);
}

double ZefDelay::highPassCornerFor(int v) noexcept
{
    if (v <= 0)
        return 1.0;
    // Joints lie at 125 Hz for 25, 250 for 50 and 500 for 75.
    if (v <= 25)
        return 5.0 * v;
    if (v <= 50)
        return 125.0 + 5.0 * (v - 25);
    if (v <= 75)
        return 250.0 + 10.0 * (v - 50);
    return 500.0 + 20.0 * (v - 75);
}

int ZefDelay::delaySamplesFor(int v) noexcept
{
    // Worked out in samples at 44.1 kHz, where both pieces are exact:
    // 2.5 ms steps are 110.25 samples, 20 ms steps 882 samples.
    if (v <= 50)
        return static_cast<int>(v * 110.25); // 0 to 0.125 s
    if (v < 60)
        return static_cast<int>((100 - v) * 110.25); // back down from 0.125 to 0.1 s
    // At 100 this is 39690 samples, which fits in lineLength.
    return (v - 60) * 882 + 4410;                    // 0.1 to 0.9 s
}

float ZefDelay::feedbackFor(int v) noexcept
{
    if (v <= 50)
        return static_cast<float>(v) * 0.006f;
    // Continues from 0.3 in steps of 0.014, so 99 gives 0.986. Staying below 1 lets the repeats
    // die away.
    if (v < 100)
        return 0.3f + static_cast<float>(v - 50) * 0.02f * 0.7f;
    return 0.99f;
}

void ZefDelay::applyParameter(int index, int value)
{
    switch (index)
    {
        case 0:
            setDelaySamples(delaySamplesFor(value));
            break;
        case 1:
            setDamp(value);
            break;
        case 2:
            feedbackTarget = feedbackFor(value);
            rampTo(feedback, feedbackTarget);
            break;
        case 3:
            mixTarget = static_cast<float>(value) / 100.0f;
            rampTo(mix, mixTarget);
            break;
        default:
            break;
    }
}
