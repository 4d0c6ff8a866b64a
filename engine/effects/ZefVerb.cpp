/*
 * Sums both inputs into one quiet signal, feeds it to a bank of combs per channel, passes each
 * bank's sum through all-passes in series and mixes the result with the dry signal. processBlock
 * chooses between runs, which go stage by stage through scratch arrays, and processOneSample,
 * which does the same sums one sample at a time when the silence gate may close. Both routes work
 * on the same lines, indices and damping states, so one can take over from the other and their
 * arithmetic must stay equal. The line lengths come from setSampleRate, the gains from updateMix.
 */
#include "engine/effects/ZefVerb.h"

#include "engine/effects/ZefEffectParameters.h"
#include "engine/effects/ZefLineStretches.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
/** Gives a line the length (new storage only when the length changes, the
    old storage released), clears it and rewinds it. */
void prepare(std::vector<float>& line, int& index, int length)
{
    if (static_cast<int>(line.size()) != length)
        std::vector<float>(static_cast<size_t>(length)).swap(line);
    std::fill(line.begin(), line.end(), 0.0f);
    index = 0;
}

using Combs = std::array<ZefVerb::Comb, ZefVerb::numCombs>;

/** Both channels' combs, left then right. */
constexpr size_t numBothCombs = 2 * ZefVerb::numCombs;

/** Moves the combs on by count samples of input, in which none of them
    wraps: lines[c] points at comb c's next sample, stores[c] holds its
    damping state. Each channel's sum receives its combs' outputs added in
    comb order. */
void feedStretch(std::array<float*, numBothCombs>& lines, std::array<float, numBothCombs>& stores,
                 const float* input, float* sumLeft, float* sumRight, int count, float feedback, float damp,
                 float undamped) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    // Four combs to a vector, four samples at a time: each comb's four
    // samples are loaded whole and turned into four vectors of one sample
    // of four combs, and back again, so the damping states run in lanes.
    // Every lane computes exactly what the single-sample loop below does.
    constexpr size_t numGroups = numBothCombs / 4;
    // Sixteen combs make four groups: 0 and 1 belong to the left channel, 2 and 3 to the right,
    // which is what g / (numGroups / 2) picks below.
    __m128 state[numGroups];
    for (size_t g = 0; g < numGroups; ++g)
        state[g] = _mm_loadu_ps(stores.data() + 4 * g);
    const __m128 u = _mm_set1_ps(undamped), d = _mm_set1_ps(damp), f = _mm_set1_ps(feedback);
    for (; k + 4 <= count; k += 4)
    {
        const __m128 x0 = _mm_set1_ps(input[k]), x1 = _mm_set1_ps(input[k + 1]);
        const __m128 x2 = _mm_set1_ps(input[k + 2]), x3 = _mm_set1_ps(input[k + 3]);
        __m128 sums[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
        for (size_t g = 0; g < numGroups; ++g)
        {
            float* const* group = lines.data() + 4 * g;
            __m128 v0 = _mm_loadu_ps(group[0] + k), v1 = _mm_loadu_ps(group[1] + k);
            __m128 v2 = _mm_loadu_ps(group[2] + k), v3 = _mm_loadu_ps(group[3] + k);
            __m128& sum = sums[g / (numGroups / 2)];
            // Done before the transpose, while each vector still holds one comb's four samples.
            // Adding comb after comb, not in pairs, keeps the rounding of the single-sample loop.
            sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(sum, v0), v1), v2), v3);
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            __m128 s = state[g];
            // After the transpose v0 holds the earliest sample of the four combs and v3 the
            // latest. The damping state has to pass through them in that order, as each step
            // starts from the one before.
            s = _mm_add_ps(_mm_mul_ps(v0, u), _mm_mul_ps(s, d));
            v0 = _mm_add_ps(x0, _mm_mul_ps(s, f));
            s = _mm_add_ps(_mm_mul_ps(v1, u), _mm_mul_ps(s, d));
            v1 = _mm_add_ps(x1, _mm_mul_ps(s, f));
            s = _mm_add_ps(_mm_mul_ps(v2, u), _mm_mul_ps(s, d));
            v2 = _mm_add_ps(x2, _mm_mul_ps(s, f));
            s = _mm_add_ps(_mm_mul_ps(v3, u), _mm_mul_ps(s, d));
            v3 = _mm_add_ps(x3, _mm_mul_ps(s, f));
            state[g] = s;
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            _mm_storeu_ps(group[0] + k, v0);
            _mm_storeu_ps(group[1] + k, v1);
            _mm_storeu_ps(group[2] + k, v2);
            _mm_storeu_ps(group[3] + k, v3);
        }
        _mm_storeu_ps(sumLeft + k, sums[0]);
        _mm_storeu_ps(sumRight + k, sums[1]);
    }
    for (size_t g = 0; g < numGroups; ++g)
        _mm_storeu_ps(stores.data() + 4 * g, state[g]);
#endif
    // Takes what the vectors left over, 2 samples of a count of 10, or the whole count without
    // SSE2.
    for (; k < count; ++k)
    {
        const float x = input[k];
        float sums[2] = {0.0f, 0.0f};
        for (size_t c = 0; c < numBothCombs; ++c)
        {
            const float out = lines[c][k];
            sums[c / ZefVerb::numCombs] += out;
            // The two weights add up to 1, so a steady signal keeps its level and only quick
            // changes are smoothed. The line then receives the newly damped value, not the
            // previous one.
            stores[c] = out * undamped + stores[c] * damp;
            lines[c][k] = x + stores[c] * feedback;
        }
        sumLeft[k] = sums[0];
        sumRight[k] = sums[1];
    }
}

/** Moves both channels' combs on by n samples of input, all sixteen side by
    side through the stretches in which none of them wraps; each channel's
    sum receives its combs' outputs. */
void feedCombs(Combs& left, Combs& right, const float* input, float* sumLeft, float* sumRight, int n,
               float feedback, float damp, float undamped) noexcept
{
    std::array<ZefVerb::Comb*, numBothCombs> combs;
    for (size_t c = 0; c < ZefVerb::numCombs; ++c)
    {
        combs[c] = &left[c];
        combs[ZefVerb::numCombs + c] = &right[c];
    }
    for (int offset = 0; offset < n;)
    {
        int count = n - offset;
        // The nearest line end sets the stretch; each index is below its line's size, so count is
        // at least 1. At 44.1 kHz, 1024 samples after clearing, the first left comb (1116 long)
        // has 92 to go, and once it wraps the first right comb (1139) has 23.
        for (const auto* comb : combs)
            count = std::min(count, static_cast<int>(comb->line.size()) - comb->index);

        std::array<float*, numBothCombs> lines;
        std::array<float, numBothCombs> stores;
        for (size_t c = 0; c < numBothCombs; ++c)
        {
            lines[c] = combs[c]->line.data() + combs[c]->index;
            stores[c] = combs[c]->store;
        }
        feedStretch(lines, stores, input + offset, sumLeft + offset, sumRight + offset, count, feedback, damp,
                    undamped);
        for (size_t c = 0; c < numBothCombs; ++c)
        {
            auto& comb = *combs[c];
            comb.store = stores[c];
            comb.index += count;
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
    // A run of 256 can be longer than an all-pass line, 225 samples for the shortest at 44.1 kHz.
    // The stretches are worked in order, so a later one reads back what an earlier one has just
    // written.
    allpass.index = forEachLineStretch(allpass.index, static_cast<int>(allpass.line.size()), n,
                                       [samples, line](int offset, int position, int count)
                                       {
                                           float* __restrict x = samples + offset;
                                           float* __restrict delayed = line + position;
                                           for (int k = 0; k < count; ++k)
                                           {
                                               // The old content is saved before its slot is
                                               // overwritten, and x[k] goes into the line before it
                                               // turns into the output.
                                               const float d = delayed[k];
                                               delayed[k] = x[k] + d * 0.5f;
                                               x[k] = d - x[k];
                                           }
                                       });
}
} // namespace

ZefVerb::ZefVerb() : ZefEffect(ZefEffectParameters::verb)
{
    // applyParameter only works out gains, so the defaults can be set while the lines are still
    // empty.
    applyDefaults();
    // Ready to run before the owner sets a rate.
    setSampleRate(sampleRate);
}

int ZefVerb::scaledLength(int tuning, double rate) noexcept
{
    const auto wholeRate = static_cast<std::int64_t>(rate);
    // The product is 64 bits wide, so high rates do not overflow it. A tuning of 1116 at 48 kHz
    // gives 1214.69, cut to 1214. The minimum of 1 keeps a line from being empty, which would
    // leave index nothing to point at.
    return std::max(1, static_cast<int>(tuning * wholeRate / 44100));
}

void ZefVerb::setSampleRate(double rate)
{
    setSampleRateAndSilenceHold(rate);
    for (size_t i = 0; i < numCombs; ++i)
    {
        prepare(combsLeft[i].line, combsLeft[i].index, scaledLength(combTunings[i], rate));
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
    // The first left comb is the shortest, since the tunings rise and the right channel adds the
    // spread; reordering combTunings would break this. At 8 kHz it has 202 samples, which then
    // limits a run instead of maxRun.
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
    // wet1 weights a channel's own reverb, wet2 the other channel's. They add up to 3 * wet at any
    // width: with wet 0.2, width 1 gives 0.6 and 0, while width 0 gives 0.3 and 0.3, the same
    // reverb on both sides.
    wet1 = 1.5f * wet * (1.0f + width);
    wet2 = 1.5f * wet * (1.0f - width);
    inputGain = 0.015f;
    damp1 = damping * 0.4f;
    // Runs from 0.7 to 0.98, staying below 1 so that the combs die away; a roomSize of 0.7 gives
    // 0.896.
    combFeedback = roomSize * 0.28f + 0.7f;
}

void ZefVerb::processBlock(float* left, float* right, int numSamples)
{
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

    const float damp = damp1;
    feedCombs(combsLeft, combsRight, runInput.data(), runSumLeft.data(), runSumRight.data(), n, combFeedback,
              damp, 1.0f - damp);
    for (size_t i = 0; i < numAllpasses; ++i)
    {
        runAllpass(allpassesLeft[i], runSumLeft.data(), n);
        runAllpass(allpassesRight[i], runSumRight.data(), n);
    }

    // Ends at -1 if no sample is audible. The sums are tested ahead of the wet gains, so a tail
    // still counts when "RV:MIX" is 0.
    int lastTail = n - 1;
    while (lastTail >= 0 && !isAudible(runSumLeft[static_cast<size_t>(lastTail)]) &&
           !isAudible(runSumRight[static_cast<size_t>(lastTail)]))
        --lastTail;
    int lastInput = n - 1;
    // Goes no further back than lastTail, and has to precede the mix below, which overwrites the
    // inputs.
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
        left[i] = mixLeft + fade * (l - mixLeft);
        right[i] = mixRight + fade * (r - mixRight);
    }
}

void ZefVerb::processOneSample(float* left, float* right)
{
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
        // Each channel adds its combs in the same order as feedStretch, so that both routes round
        // alike.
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

    silenceGateClose(isAudible(sumLeft) || isAudible(sumRight));
}
