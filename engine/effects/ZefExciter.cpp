/*
 * Feeds the left input through two 32-sample rings, one holding the input and one the input minus
 * its echo, and writes one result to both channels. processBlock runs a plain loop when the
 * silence gate is sure to stay open and otherwise goes through processOneSample; both leave the
 * arithmetic to step. The rings share writeIndex, so they must be written together.
 */
#include "engine/effects/ZefExciter.h"

#include "engine/effects/ZefEffectParameters.h"

#include <algorithm>

namespace
{
constexpr int historyMask = ZefExciter::historyLength - 1;
}

ZefExciter::ZefExciter() : ZefEffect(ZefEffectParameters::exciter)
{
    applyDefaults();
    setSampleRate(sampleRate);
}

void ZefExciter::setSampleRate(double rate)
{
    setSampleRateAndSilenceHold(rate);
    // Both values jump to their targets here instead of gliding, which is why the constructor
    // applies the defaults first.
    freq = freqTarget;
    mix = mixTarget;
    inputHistory.fill(0.0f);
    differenceHistory.fill(0.0f);
}

void ZefExciter::applyParameter(int index, int value)
{
    if (index == 0)
    {
        freqTarget = std::clamp(static_cast<float>(value) / 100.0f, 0.0f, 1.0f);
        rampTo(freq, freqTarget);
    }
    else
    {
        mixTarget = static_cast<float>(value) / 100.0f;
        rampTo(mix, mixTarget);
    }
}

void ZefExciter::processOneSample(float* left, float* right)
{
    if (!silenceGateOpen(*left, *right))
        return;

    const Echoes echoes = step(*left, 20.0f * freq - 21.0f, 2.0f * mix, bypass);
    *left = echoes.out;
    *right = echoes.out;

    silenceGateClose(isAudible(echoes.input) || isAudible(echoes.difference));
}

void ZefExciter::processBlock(float* left, float* right, int numSamples)
{
    if (!gateStaysOpenFor(numSamples))
    {
        for (int i = 0; i < numSamples; ++i)
            ZefExciter::processOneSample(left + i, right + i);
        return;
    }

    const float offset = 20.0f * freq - 21.0f, depth = 2.0f * mix, fade = bypass;
    int lastInput = -1, lastTail = -1;
    for (int i = 0; i < numSamples; ++i)
    {
        // The inputs must be tested before step's result overwrites them; an index left at -1
        // means that no sample was audible.
        if (isAudible(left[i]) || isAudible(right[i]))
            lastInput = i;
        const Echoes echoes = step(left[i], offset, depth, fade);
        left[i] = echoes.out;
        right[i] = echoes.out;
        if (isAudible(echoes.input) || isAudible(echoes.difference))
            lastTail = i;
    }
    closeGateAfterRun(numSamples, lastInput, lastTail);
}

ZefExciter::Echoes ZefExciter::step(float x, float offset, float depth, float fade) noexcept
{
    // The read position lies 21 - 20 * freq samples behind the write
    // position: offset is 20 * freq - 21.
    float position = offset + static_cast<float>(writeIndex);
    // With freq 0 and writeIndex 5 the position is -16, which becomes 16, the slot of the input 21
    // samples back. The masks below also fold an index of 32 to 0.
    if (position < 0.0f)
        position += static_cast<float>(historyLength);
    const int k = static_cast<int>(position);
    const float fraction = position - static_cast<float>(k);
    const size_t i0 = static_cast<size_t>(k & historyMask);
    const size_t i1 = static_cast<size_t>((k + 1) & historyMask);

    const float a = inputHistory[i0] + fraction * (inputHistory[i1] - inputHistory[i0]);
    const float b = differenceHistory[i0] + fraction * (differenceHistory[i1] - differenceHistory[i0]);

    const float y = x - a;
    inputHistory[static_cast<size_t>(writeIndex)] = x;
    differenceHistory[static_cast<size_t>(writeIndex)] = y;
    writeIndex = (writeIndex + 1) & historyMask;

    // depth is 2 * mix.
    const float e = a + depth * (b - y);
    // A fade of 0 gives the effect alone, 1 the untouched input.
    return {e + fade * (x - e), a, b};
}
