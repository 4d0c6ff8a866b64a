#include "engine/ZefVerb.h"

#include "engine/ZefEffectParameters.h"

#include <algorithm>
#include <cstdint>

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
} // namespace

ZefVerb::ZefVerb() : ZefEffect(ZefEffectParameters::verb)
{
    applyDefaults();
    // Ready to run before the owner sets a rate.
    setSampleRate(sampleRate);
}

int ZefVerb::scaledLength(int tuning, double rate) noexcept
{
    const auto wholeRate = static_cast<std::int64_t>(rate);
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
    wet1 = 1.5f * wet * (1.0f + width);
    wet2 = 1.5f * wet * (1.0f - width);
    inputGain = 0.015f;
    damp1 = damping * 0.4f;
    combFeedback = roomSize * 0.28f + 0.7f;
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
