/*
 * Adds a stereo reverb tail to a signal in place. The mono sum of the input feeds parallel
 * feedback combs for each side, and their sum passes through a chain of all-passes before it is
 * mixed with the dry signal. Setting the sample rate sizes and clears the delay lines. Blocks run
 * in vector-friendly stretches while the silence gate is sure to stay open, and sample by sample
 * otherwise, on the same lines and indices.
 */
#include "engine/ZefVerb.h"

#include "engine/ZefEffectParameters.h"
#include "engine/ZefLineStretches.h"

#include <algorithm>
#include <cstdint>

namespace
{
/** Gives a line the length (new storage only when the length changes, the
    old storage released), clears it and rewinds it. */
void prepare(std::vector<float>& line, int& index, int length)
{
    // Swapping with a temporary frees the old storage, which a resize could keep as spare
    // capacity. A line of unchanged length still needs the fill below.
    if (static_cast<int>(line.size()) != length)
        std::vector<float>(static_cast<size_t>(length)).swap(line);
    std::fill(line.begin(), line.end(), 0.0f);
    index = 0;
}

using Combs = std::array<ZefVerb::Comb, ZefVerb::numCombs>;

/** sum = the combs' next n outputs added in comb order. The combs do not
    move: with n no longer than the shortest comb, what they read in the
    next n samples was written before. */
void sumCombOutputs(const Combs& combs, float* sum, int n) noexcept
{
    // Starting at zero and adding in comb order repeats the order of additions in
    // processOneSample, which matters for float rounding.
    std::fill(sum, sum + n, 0.0f);
    for (const auto& comb : combs)
    {
        const float* const line = comb.line.data();
        forEachLineStretch(comb.index, static_cast<int>(comb.line.size()), n,
                           [sum, line](int offset, int position, int count)
                           {
                               for (int k = 0; k < count; ++k)
                                   sum[offset + k] += line[position + k];
                           });
    }
}

/** Moves every comb on by n samples of input, all eight side by side
    through the stretches in which none of them wraps. */
void feedCombs(Combs& combs, const float* input, int n, float feedback, float damp, float undamped) noexcept
{
    for (int offset = 0; offset < n;)
    {
        // The stretch ends where the first comb reaches its line's end: one of length 1000 at
        // index 990 allows 10 samples. Indices stay below their line's size, so the count is at
        // least 1 and the loop advances.
        int count = n - offset;
        for (const auto& comb : combs)
            count = std::min(count, static_cast<int>(comb.line.size()) - comb.index);

        std::array<float*, ZefVerb::numCombs> lines;
        std::array<float, ZefVerb::numCombs> stores;
        for (size_t c = 0; c < ZefVerb::numCombs; ++c)
        {
            lines[c] = combs[c].line.data() + combs[c].index;
            stores[c] = combs[c].store;
        }
        for (int k = 0; k < count; ++k)
        {
            const float x = input[offset + k];
            for (size_t c = 0; c < ZefVerb::numCombs; ++c)
            {
                // The oldest sample must be read before its place is overwritten, which makes the
                // delay exactly one line length.
                const float out = lines[c][k];
                // A one-pole low-pass inside the feedback path, so high frequencies die away
                // sooner. With damp 0 the delayed sample passes unchanged.
                stores[c] = out * undamped + stores[c] * damp;
                lines[c][k] = x + stores[c] * feedback;
            }
        }
        for (size_t c = 0; c < ZefVerb::numCombs; ++c)
        {
            auto& comb = combs[c];
            comb.store = stores[c];
            comb.index += count;
            // Equality is enough, because no stretch runs past the end of a line.
            if (comb.index == static_cast<int>(comb.line.size()))
                comb.index = 0;
        }
        offset += count;
    }
}

/** Runs n samples through an all-pass in place. */
void runAllpass(ZefVerb::Allpass& allpass, float* samples, int n) noexcept
{
    float* const line = allpass.line.data();
    allpass.index = forEachLineStretch(allpass.index, static_cast<int>(allpass.line.size()), n,
                                       [samples, line](int offset, int position, int count)
                                       {
                                           // The samples and the delay line must not overlap, as
                                           // __restrict promises the compiler.
                                           float* __restrict x = samples + offset;
                                           float* __restrict delayed = line + position;
                                           for (int k = 0; k < count; ++k)
                                           {
                                               // Both writes need the old values, so d is saved
                                               // first and x[k] replaced last. A single 1 into an
                                               // empty line gives -1 at once, then 1, 0.5 and 0.25
                                               // at intervals of one line length.
                                               const float d = delayed[k];
                                               delayed[k] = x[k] + d * 0.5f;
                                               x[k] = d - x[k];
                                           }
                                       });
}
} // namespace

ZefVerb::ZefVerb() : ZefEffect(ZefEffectParameters::verb)
{
    applyDefaults();
    // Ready to run before the owner sets a rate.
    setSampleRate(sampleRate);
}

int ZefVerb::scaledLength(int tuning, double rate) noexcept
{
    // Any fraction of the rate is dropped. A tuning of 1000 at 48000 Hz becomes 1088 samples, and
    // the minimum of 1 keeps every line usable at very low rates.
    const auto wholeRate = static_cast<std::int64_t>(rate);
    return std::max(1, static_cast<int>(tuning * wholeRate / 44100));
}

// May allocate and erases the current tail, so it must not run while a block is being processed.
void ZefVerb::setSampleRate(double rate)
{
    setSampleRateAndSilenceHold(rate);
    for (size_t i = 0; i < numCombs; ++i)
    {
        prepare(combsLeft[i].line, combsLeft[i].index, scaledLength(combTunings[i], rate));
        // The spread is added before scaling, so the offset between the sides keeps its duration
        // at other rates.
        prepare(combsRight[i].line, combsRight[i].index, scaledLength(combTunings[i] + stereoSpread, rate));
        combsLeft[i].store = 0.0f;
        combsRight[i].store = 0.0f;
    }
    for (size_t i = 0; i < numAllpasses; ++i)
    {
        prepare(allpassesLeft[i].line, allpassesLeft[i].index, scaledLength(allpassTunings[i], rate));
        prepare(allpassesRight[i].line, allpassesRight[i].index,
                scaledLength(allpassTunings[i] + stereoSpread, rate));
    }
    // processRun reads a whole run from the combs before writing any of it, so no run may outlast
    // the shortest comb. This relies on the first tuning being the smallest and the spread not
    // being negative.
    runLimit = std::min(maxRun, static_cast<int>(combsLeft[0].line.size()));
}

void ZefVerb::applyParameter(int index, int value)
{
    const float f = static_cast<float>(value) / 100.0f;
    switch (index)
    {
        case 0:
            roomSize = f;
            break;
        case 1:
            damping = f;
            break;
        case 2:
            width = f;
            break;
        case 3:
            wet = f;
            // A value of 40 gives wet 0.4 and a dry share of 0.6, which updateMix turns into a dry
            // gain of 1.2.
            dryShare = 1.0f - f;
            break;
        default:
            break;
    }
    updateMix();
}

void ZefVerb::updateMix() noexcept
{
    dry = 2.0f * dryShare;
    // wet1 weighs a side's own tail and wet2 the opposite one. Width 1 gives 3 * wet and 0,
    // keeping the sides apart; width 0 gives 1.5 * wet for both, a mono tail.
    wet1 = 1.5f * wet * (1.0f + width);
    wet2 = 1.5f * wet * (1.0f - width);
    inputGain = 0.015f;
    damp1 = damping * 0.4f;
    // Room sizes from 0 to 1 map to 0.7 to 0.98. Staying below 1 is what lets the tail decay.
    combFeedback = roomSize * 0.28f + 0.7f;
}

void ZefVerb::processBlock(float* left, float* right, int numSamples)
{
    // If the gate might change within the block, it has to be asked at each sample.
    if (!gateStaysOpenFor(numSamples))
    {
        for (int i = 0; i < numSamples; ++i)
            ZefVerb::processOneSample(left + i, right + i);
        return;
    }
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(numSamples - done, runLimit);
        processRun(left + done, right + done, count);
        done += count;
    }
}

void ZefVerb::processRun(float* left, float* right, int numSamples) noexcept
{
    const int n = numSamples;
    const float gain = inputGain;
    for (int i = 0; i < n; ++i)
        runInput[static_cast<size_t>(i)] = (left[i] + right[i]) * gain;

    // The sums must be taken before feedCombs, which overwrites the samples they read.
    sumCombOutputs(combsLeft, runSumLeft.data(), n);
    sumCombOutputs(combsRight, runSumRight.data(), n);
    const float damp = damp1;
    feedCombs(combsLeft, runInput.data(), n, combFeedback, damp, 1.0f - damp);
    feedCombs(combsRight, runInput.data(), n, combFeedback, damp, 1.0f - damp);
    for (size_t i = 0; i < numAllpasses; ++i)
    {
        runAllpass(allpassesLeft[i], runSumLeft.data(), n);
        runAllpass(allpassesRight[i], runSumRight.data(), n);
    }

    // Ends as the index of the last audible tail sample on either side, or -1 when there is none.
    int lastTail = n - 1;
    while (lastTail >= 0 && !isAudible(runSumLeft[static_cast<size_t>(lastTail)]) &&
           !isAudible(runSumRight[static_cast<size_t>(lastTail)]))
        --lastTail;
    // Yields the later of the last audible input and lastTail. These scans must precede the mix,
    // which overwrites the input.
    int lastInput = n - 1;
    while (lastInput > lastTail && !isAudible(left[lastInput]) && !isAudible(right[lastInput]))
        --lastInput;
    closeGateAfterRun(n, lastInput, lastTail);

    const float w1 = wet1, w2 = wet2, d = dry, fade = bypass;
    for (int i = 0; i < n; ++i)
    {
        const float l = left[i], r = right[i];
        const float sumLeft = runSumLeft[static_cast<size_t>(i)],
                    sumRight = runSumRight[static_cast<size_t>(i)];
        const float mixLeft = d * l + w1 * sumLeft + w2 * sumRight;
        const float mixRight = d * r + w2 * sumLeft + w1 * sumRight;
        // A crossfade back to the input: bypass 0 gives the full mix, 1 the untouched signal.
        left[i] = mixLeft + fade * (l - mixLeft);
        right[i] = mixRight + fade * (r - mixRight);
    }
}

void ZefVerb::processOneSample(float* left, float* right)
{
    // With the gate closed the samples stay as they are and the delay lines stand still.
    if (!silenceGateOpen(*left, *right))
        return;

    const float l = *left, r = *right;
    const float input = (l + r) * inputGain;
    const float feedback = combFeedback;
    const float damp = damp1;
    const float undamped = 1.0f - damp;

    float sumLeft = 0.0f, sumRight = 0.0f;
    for (size_t i = 0; i < numCombs; ++i)
    {
        sumLeft += combsLeft[i].process(input, feedback, damp, undamped);
        sumRight += combsRight[i].process(input, feedback, damp, undamped);
    }
    for (size_t i = 0; i < numAllpasses; ++i)
    {
        sumLeft = allpassesLeft[i].process(sumLeft);
        sumRight = allpassesRight[i].process(sumRight);
    }

    const float w1 = wet1, w2 = wet2, d = dry;
    const float mixLeft = d * l + w1 * sumLeft + w2 * sumRight;
    const float mixRight = d * r + w2 * sumLeft + w1 * sumRight;
    *left = mixLeft + bypass * (l - mixLeft);
    *right = mixRight + bypass * (r - mixRight);

    // The tail alone is reported here, before the dry signal is mixed in.
    silenceGateClose(isAudible(sumLeft) || isAudible(sumRight));
}
