/*
 * Plays a ZefPcm wave one output sample at a time with linear interpolation. start() sets the
 * speed, the fade-in ramp and the position a later sync restarts from; processOneSample() reads
 * the wave, applies the squared gain, then advances the ramp and the position. release() merely
 * turns the ramp downwards, so processing has to go on for the fade to be heard.
 * syncToZeroCrossing() moves the position and records the resulting jump, which the next
 * processOneSample() softens. The voice keeps a bare pointer to the wave, so the wave must outlive
 * its use here.
 */
#include "engine/voice/ZefPcmOsc.h"

#include "engine/dsp/ZefDspMath.h"
#include "engine/voice/ZefPcm.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Index of the sample that follows i during playback. */
int partnerOf(const ZefPcm& wave, int i) noexcept
{
    // Both loop ends are inclusive, so loopEnd is followed by loopStart. In an unlooped wave the
    // last sample is its own partner, which keeps the index inside.
    if (wave.isLooped())
        return i < wave.loopEnd ? i + 1 : wave.loopStart;
    return std::min(i + 1, wave.length - 1);
}

/** The wave at a fractional position (index held inside the wave), -1 .. 1. */
float sampleAt(const ZefPcm& wave, double position) noexcept
{
    const double maxIndex = wave.length - 1;
    const double held = position >= 0.0 ? std::min(position, maxIndex) : 0.0; // NaN becomes 0
    // An empty wave has no sample to index, so both callers test the length first.
    const int i = static_cast<int>(held);
    const float s0 = wave.samples[i];
    const float s1 = wave.samples[partnerOf(wave, i)];
    return (s0 + static_cast<float>(held - i) * (s1 - s0)) * (1.0f / 32768.0f);
}

/** Number of output samples a fade of the given length takes, at least 1. */
float fadeSamples(float seconds, float rate) noexcept
{
    // The minimum keeps the gain step finite for a fade of 0 seconds. At 44100 Hz a fade of 0.001
    // s takes 44 samples.
    return std::max(1.0f, std::trunc(seconds * rate));
}
} // namespace

float ZefPcmOsc::Voice::playbackRatio() const noexcept
{
    // Semitones to octaves: note 72 on root key 60 gives 1, which doubles the speed.
    const float exponent = (note - static_cast<float>(wave->rootKey)) * (1.0f / 12.0f);
    if (exponent != cachedExponent) // a NaN never matches and is passed on
    {
        cachedExponent = exponent;
        cachedPower = ZefDspMath::exp2LookupF(exponent);
    }
    // These two factors stay outside the cache, so changing either takes effect without a new
    // power lookup.
    return cachedPower * rateScale * tuningRatio;
}

float ZefPcmOsc::Voice::processOneSample() noexcept
{
    if (wave == nullptr || wave->length < 1)
        return 0.0f;

    const bool looped = wave->isLooped();
    const bool pastEnd = !looped && position >= wave->length - 1;
    const float s = pastEnd ? 0.0f : sampleAt(*wave, position);

    float out = gain * gain * s;
    if (declickProgress < 1.0f)
    {
        // Right after a sync the progress is 0, so m is 0 and half of the jump is taken back:
        // going from 0.2 to 0.8 puts out 0.5.
        if (declickStep > 0.0f && declickProgress < declickStep)
        {
            const float m = declickProgress / declickStep;
            out += 0.5f * declickJump * (m * (2.0f - m) - 1.0f);
        }
        declickProgress += declickStep;
        if (!(declickStep > 0.0f))
            declickProgress = 1.0f; // a step of 0 would never finish
    }
    // Kept for syncToZeroCrossing(), which measures its jump from this value.
    lastOutput = out;

    gain += gainStep;
    if (gain > 1.0f)
    {
        // Stopping the ramp here holds the level until start() or release() sets a new step.
        gain = 1.0f;
        gainStep = 0.0f;
    }
    else if (gain < 0.0f)
    {
        gain = 0.0f;
        gainStep = 0.0f;
    }

    if (pastEnd)
        return out; // an unlooped wave stays silent once played through

    position += playbackRatio();
    if (looped && position >= static_cast<float>(wave->loopEnd))
    {
        // Counts both ends: a loop from 100 to 199 holds 100 samples.
        const float loopLength = static_cast<float>(wave->loopEnd - wave->loopStart + 1);
        position -= loopLength;
        if (position >= static_cast<float>(wave->loopEnd)) // more than a loop per sample
            position = static_cast<float>(wave->loopStart) +
                       std::fmod(position - static_cast<float>(wave->loopStart), loopLength);
    }
    // Written as a negation so that a NaN position also returns to 0.
    if (!(position >= 0.0f))
        position = 0.0f;
    return out;
}

void ZefPcmOsc::Voice::syncToZeroCrossing(float fraction) noexcept
{
    if (wave == nullptr)
        return;

    const float ratio = playbackRatio();
    float s = 0.0f;
    if (wave->length < 1)
    {
        position = 0.0;
    }
    else
    {
        // The ratio converts the fraction into wave samples: 0.5 of an output sample at ratio 2
        // starts one sample later.
        double q = static_cast<double>(std::clamp(fraction, 0.0f, 1.0f) * ratio) + startPosition;
        if (!(q >= 0.0))
            q = 0.0;
        if (wave->isLooped())
        {
            const double loopStart = wave->loopStart;
            const double loopLength = wave->loopEnd - wave->loopStart + 1;
            if (q >= wave->loopEnd)
                q = loopStart + std::fmod(q - loopStart, loopLength);
            // Lifts the position by whole loops: with loopStart 100 and length 50, position 10
            // needs two loops and becomes 110.
            if (q < loopStart)
                q += loopLength * std::ceil((loopStart - q) / loopLength);
        }
        else
        {
            q = std::clamp(q, 0.0, wave->length - 0.0001);
        }
        position = q;
        s = sampleAt(*wave, q);
    }

    // Uses the current gain, which a sync leaves alone, so the jump is the one the next output
    // would make.
    declickJump = gain * gain * s - lastOutput;
    declickProgress = 0.0f;
    // The lower bound keeps the step above 0, so the correction ends even at a tiny ratio.
    declickStep = std::clamp(std::abs(ratio), 0.05f, 1.0f);
}

double ZefPcmOsc::Voice::findZeroCrossing(const ZefPcm* wave) noexcept
{
    if (wave == nullptr || wave->samples == nullptr || wave->length < 2)
        return 0.0;

    const std::int16_t* x = wave->samples;
    // The crossing between two samples as a fraction of the interval, or -1.
    const auto crossing = [](float a, float b) -> float
    {
        // A zero counts when the next sample is not zero, so a run of zeros is passed over up to
        // its last one.
        const bool crosses = (a < 0.0f && b >= 0.0f) || (a > 0.0f && b <= 0.0f) || (a == 0.0f && b != 0.0f);
        if (!crosses)
            return -1.0f;
        if (std::abs(b - a) <= 1.0e-6f)
            return 0.0f;
        // Where the straight line between the samples meets zero: -100 and 300 give 0.25.
        const float r = -a / (b - a);
        return r < 0.0f ? 0.0f : std::min(r, 1.0f);
    };
    // A crossing right at the start of the first pair does not count, so a wave that begins on
    // zero yields a later crossing.
    constexpr float firstPairMinimum = 0.0001f;

    if (wave->isLooped())
    {
        const int loopStart = wave->loopStart, loopEnd = wave->loopEnd;
        const int loopLength = loopEnd - loopStart + 1;
        // Where sample 0 lands when the loop is repeated backwards.
        const int start = loopStart + ((loopLength - loopStart % loopLength) % loopLength);
        // With loopStart 100 and length 30 the scan starts at 120, which is sample 0 moved on by
        // four loops.
        int i = start;
        for (int n = 0; n < loopLength; ++n)
        {
            const bool wraps = i >= loopEnd;
            const int j = wraps ? loopStart : i + 1;
            if (j >= wave->length || i >= wave->length)
                break;
            const float r = crossing(x[i], x[j]);
            // The gap between loopEnd and loopStart has no position of its own, so a crossing
            // there is reported as loopStart.
            if (r >= 0.0f && (n > 0 || r > firstPairMinimum))
                return wraps ? static_cast<double>(loopStart) : i + static_cast<double>(r);
            i = wraps ? loopStart : i + 1;
        }
        return start;
    }

    for (int i = 0; i + 1 < wave->length; ++i)
    {
        const float r = crossing(x[i], x[i + 1]);
        if (r >= 0.0f && (i > 0 || r > firstPairMinimum))
            return i + static_cast<double>(r);
    }
    return 0.0;
}

void ZefPcmOsc::Voice::start(const ZefPcm* newWave, float newNote, float pcmSampleRate) noexcept
{
    wave = newWave;
    gate = 1.0f;
    gain = 0.0f;
    position = 0.0;
    note = newNote;
    // Without a wave the fade is 0, which fadeSamples() turns into a single sample.
    const float fadeIn = newWave != nullptr ? newWave->fadeIn : 0.0f;
    gainStep = 1.0f / fadeSamples(fadeIn, pcmSampleRate);
    rateScale = newWave != nullptr ? newWave->waveSampleRate / pcmSampleRate : 1.0f;
    // The scan may run through the whole wave, so it is done once per start and a sync reuses the
    // result.
    startPosition = findZeroCrossing(newWave);
    // Marks the correction as finished, so one left over from the previous note is not applied.
    declickProgress = 1.0f;
    lastOutput = 0.0f;
}

// The ramp starts from the present gain, so a release during the fade-in reaches silence sooner
// than the full fade-out time.
void ZefPcmOsc::Voice::release(float pcmSampleRate) noexcept
{
    gate = 0.0f;
    gainStep = wave != nullptr ? -1.0f / fadeSamples(wave->fadeOut, pcmSampleRate) : -1.0f / 100.0f;
}
