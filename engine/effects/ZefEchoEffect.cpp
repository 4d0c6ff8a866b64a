#include "engine/effects/ZefEchoEffect.h"

#include <algorithm>

void ZefEchoEffect::resetForSampleRate(double rate)
{
    setSampleRateAndSilenceHold(rate);
    filter.reset();
    line.clear();
}

void ZefEchoEffect::processOneSample(float* left, float* right)
{
    const bool inputAudible = isAudible(*left) || isAudible(*right);
    if (!silenceGateOpen(*left, *right))
        return;

    const int delay = delaySamples;
    const float x = *left;
    const float echo = line.read(delay);
    const float filtered = filter.process(echo);
    line.write(x + feedback * (tap == FeedbackTap::filteredEcho ? filtered : echo));

    const float out = x + (1.0f - bypass) * mix * (filtered - x);
    *left = out;
    *right = out;

    const bool tailAudible = isAudible(filter.getHighPassOutput()) || isAudible(filter.getLowPassOutput());
    silenceGateClose(tailAudible);
    // What is still in the line has yet to come out: an echo longer than the
    // hold time must not be cut off by the gate while it travels.
    if (inputAudible || tailAudible)
        silenceCountdown = silenceHold + delay;
}

void ZefEchoEffect::processBlock(float* left, float* right, int numSamples)
{
    // A run reads only echoes written before it: at most the delay long.
    const int delay = delaySamples;
    const int runLimit = std::min(maxRun, delay);
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(numSamples - done, runLimit);
        if (!gateStaysOpenFor(count))
        {
            for (int i = done; i < done + count; ++i)
                ZefEchoEffect::processOneSample(left + i, right + i);
        }
        else
        {
            processRun(left + done, right + done, count, delay);
        }
        done += count;
    }
}

void ZefEchoEffect::processRun(float* left, float* right, int numSamples, int delay) noexcept
{
    const int n = numSamples;
    float* const echo = runEcho.data();
    float* const filtered = runFiltered.data();
    float* const highPassed = runHighPassed.data();
    line.readAhead(delay, echo, n);
    filter.process(echo, filtered, highPassed, n);

    // The gate after the run: held from the last sample whose input or tail
    // was audible, for the hold and the echo still in the line.
    int last = n - 1;
    while (last >= 0 && !isAudible(highPassed[last]) && !isAudible(filtered[last]) &&
           !isAudible(left[last]) && !isAudible(right[last]))
        --last;
    silenceCountdown = last >= 0 ? silenceHold + delay - (n - 1 - last) : silenceCountdown - n;

    // The line takes the input and the fed-back echo, reusing echo.
    const float gain = feedback;
    const float* const fedBack = tap == FeedbackTap::filteredEcho ? filtered : echo;
    for (int i = 0; i < n; ++i)
        echo[i] = left[i] + gain * fedBack[i];
    line.write(echo, n);

    const float wetShare = (1.0f - bypass) * mix;
    for (int i = 0; i < n; ++i)
    {
        const float x = left[i];
        const float out = x + wetShare * (filtered[i] - x);
        left[i] = out;
        right[i] = out;
    }
}
