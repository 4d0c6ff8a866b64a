#include "engine/ZefEchoEffect.h"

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
