/*
 * Blends three signals for each input sample: the input itself, an all-pass chain with feedback
 * followed by a low-pass, and a band-pass. A type number picks a row of target shares, and the
 * shares heard in the output ramp there through the interpolator, or jump when none is set. Filter
 * coefficients are worked out outside the per-sample path, so a new rate or tuning takes effect
 * only once they are derived again. The all-pass coefficient is read from a table built for the
 * current rate, so the table has to be built first.
 */
#include "engine/voice/ZefFilter.h"

#include "engine/dsp/ZefDenormal.h"
#include "engine/dsp/ZefInterpolator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps the tangent in buildAllpassTable finite and positive; past pi/2 it turns negative and the
// coefficient would leave the range -1 to 1, making the stages unstable.
constexpr double maxAllpassAngle = 1.5393804002589986; // 0.49 pi
constexpr float rampSeconds = 0.1f;

struct TypeMix
{
    float allpass, bandPass, dry;
};

// Indexed by type, so the rows must match the 0 to 3 clamp in setType. The shares are gains and
// need not add up to 1.
constexpr TypeMix typeMixes[] = {
    {0.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 1.0f},
    {0.0f, 2.0f, 0.0f},
    {0.5f, 2.0f, 0.5f},
};
} // namespace

ZefFilter::ZefFilter() noexcept
{
    // Built first with a one-octave band and then narrowed to half an octave,
    // computing the coefficients both times.
    bandPassFreq = 500.0f;
    bandPassWidth = 1.0f;
    calcBpfCoefficients();
    bandPassWidth = 0.5f;
    calcBpfCoefficients();
    buildAllpassTable();
    updateAllpassCoefficient();
    updateLowPass();
}

void ZefFilter::process(float* sample) noexcept
{
    const float x = *sample;

    // A path whose share is and stays zero is not computed: the plain voice
    // (FILTER 0) then costs nothing here. Its state is cleared when it stops,
    // so when a type change brings it back it starts from rest while its
    // share fades in over the type ramp.
    const bool allpassRuns = allpassMix != 0.0f || allpassMixRamped != 0.0f;
    // Testing the target starts a path at once, and testing the ramped share keeps it running
    // until its fade-out ends.
    const bool bandPassRuns = bandPassMix != 0.0f || bandPassMixRamped != 0.0f;

    float low = 0.0f;
    if (allpassRuns)
    {
        const float a = allpassCoef;
        // All-pass chain, each stage y = a (y' - x) + x' with the new input x
        // and the previous input x'; the stages' previous values are in chain[].
        float previousIn = chain[0];
        // The tap is read before the loop overwrites it, so the feedback is one sample old.
        float in = zefFlushTiny(x + feedback * chain[feedbackTap]);
        chain[0] = in;
        for (int k = 1; k <= numStages; ++k)
        {
            // chain[k] is both the last output of stage k and the last input of stage k + 1, so it
            // must be saved before being replaced.
            const float previousOut = chain[k];
            const float out = zefFlushTiny(a * (previousOut - in) + previousIn);
            chain[k] = out;
            previousIn = previousOut;
            in = out;
        }
        low = lowPass.processSample(chain[numStages]);
        allpassAtRest = false;
    }
    else if (!allpassAtRest)
    {
        std::fill(std::begin(chain), std::end(chain), 0.0f);
        lowPass.reset();
        allpassAtRest = true;
    }

    float band = 0.0f;
    if (bandPassRuns)
    {
        band = zefFlushTiny(bpB0 * x + bpB1 * bpX1 + bpB2 * bpX2 + bpC1 * bpY1 + bpC2 * bpY2);
        bpX2 = bpX1;
        bpX1 = x;
        bpY2 = bpY1;
        bpY1 = band;
    }
    else
    {
        bpX1 = bpX2 = bpY1 = bpY2 = 0.0f;
    }

    *sample =
        dryMixRamped * x + allpassMixRamped * allpassGain * low + bandPassMixRamped * bandPassGain * band;
}

void ZefFilter::setType(int newType)
{
    type = std::clamp(newType, 0, 3);
    const TypeMix& mix = typeMixes[type];
    allpassMix = mix.allpass;
    bandPassMix = mix.bandPass;
    dryMix = mix.dry;
    if (interpolator != nullptr)
    {
        interpolator->add(&allpassMixRamped, allpassMix, rampSeconds);
        interpolator->add(&bandPassMixRamped, bandPassMix, rampSeconds);
        interpolator->add(&dryMixRamped, dryMix, rampSeconds);
    }
    else
    {
        allpassMixRamped = allpassMix;
        bandPassMixRamped = bandPassMix;
        dryMixRamped = dryMix;
    }
}

void ZefFilter::calcBpfCoefficients() noexcept
{
    const float w0 = static_cast<float>(2.0 * M_PI * bandPassFreq / rate);
    const double sinW0 = std::sin(static_cast<double>(w0));
    const float alpha =
        static_cast<float>(sinW0 * std::sinh(std::log(2.0) / 2.0 * bandPassWidth * w0 / sinW0));
    const float norm = 1.0f + alpha;
    // process adds the feedback terms, so bpC1 and bpC2 carry the sign for addition.
    bpC1 = 2.0f * std::cos(w0) / norm;
    bpC2 = (alpha - 1.0f) / norm;
    bpB0 = alpha / norm;
    bpB1 = 0.0f;
    bpB2 = -alpha / norm;
}

void ZefFilter::setSampleRate(double newRate) noexcept
{
    rate = newRate;
    buildAllpassTable();
    updateAllpassCoefficient();
    updateLowPass();
    calcBpfCoefficients();
}

void ZefFilter::setAllpassFrequency(float x) noexcept
{
    allpassFreq = x;
    updateAllpassCoefficient();
}

void ZefFilter::updateAllpassCoefficient() noexcept
{
    const float x = std::clamp(allpassFreq, 0.0f, 1.0f);
    const float y = x * x * x * x * 256.0f;
    // Stopping at 255 keeps i + 1 inside the table: x = 1 gives y = 256, i = 255 and a fraction of
    // 1, which is the last entry. The default 0.674 gives y of about 52.8, between entries 52 and
    // 53.
    const int i = std::min(static_cast<int>(y), allpassTableSize - 2);
    allpassCoef = allpassTable[i] + (y - static_cast<float>(i)) * (allpassTable[i + 1] - allpassTable[i]);
}

void ZefFilter::buildAllpassTable() noexcept
{
    // Scaling the angle keeps each entry's corner at the same frequency in Hz. At 44100 the scale
    // is 1 and entry k comes out as 1 - k/256, so entry 64 is 0.75.
    const double rateScale = 44100.0 / rate;
    for (int k = 0; k < allpassTableSize; ++k)
    {
        double angle;
        if (k < allpassTableSize - 1)
        {
            const double v = k / 256.0;
            angle = std::atan(v / (2.0 - v)) * rateScale;
        }
        else
        {
            angle = M_PI / 4.0 * rateScale;
        }
        const double t = std::tan(std::min(angle, maxAllpassAngle));
        allpassTable[k] = static_cast<float>((1.0 - t) / (1.0 + t));
    }
}

bool ZefFilter::allStatesWithin(float limit) const noexcept
{
    // A NaN fails both comparisons, so it counts as out of range.
    const auto within = [limit](float v) { return v <= limit && v >= -limit; };
    for (float v : chain)
        if (!within(v))
            return false;
    return within(lowPass.x1) && within(lowPass.x2) && within(lowPass.y1) && within(lowPass.y2) &&
           within(bpX1) && within(bpX2) && within(bpY1) && within(bpY2);
}

void ZefFilter::resetState() noexcept
{
    std::fill(std::begin(chain), std::end(chain), 0.0f);
    lowPass.reset();
    bpX1 = bpX2 = bpY1 = bpY2 = 0.0f;
}

void ZefFilter::updateLowPass() noexcept
{
    lowPass.rate = rate;
    lowPass.frequency = lowPassFreq;
    lowPass.resonance = lowPassReso;
    lowPass.calcCoefficients();
}
