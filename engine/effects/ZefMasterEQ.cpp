/*
 * Shapes both channels with a high shelf, then a low shelf, then a DC blocker, and scales the
 * result by the ramped output level. processBlock cuts a block into runs and tries each in vector
 * lanes first, falling back to the scalar processRun, or goes sample by sample when the silence
 * gate may close. The routes share the same filter states, and the filter arithmetic is written
 * out in processChannel, processRun and processRunInLanes, so a change to it has to be made in all
 * three.
 */
#include "engine/effects/ZefMasterEQ.h"

#include "engine/dsp/ZefDenormal.h"
#include "engine/dsp/ZefDspMath.h"
#include "engine/effects/ZefEffectParameters.h"
#include "engine/dsp/ZefLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
} // namespace

ZefMasterEQ::ZefMasterEQ() : ZefEffect(ZefEffectParameters::masterEQ)
{
    applyDefaults();
    setSampleRate(sampleRate);
}

double ZefMasterEQ::decibelsToGain(double decibels) noexcept
{
    // 18 dB gives about 7.94, -18 dB about 0.126.
    return ZefDspMath::powLookup(10.0, decibels / 20.0);
}

void ZefMasterEQ::setSampleRate(double rate)
{
    setSampleRateAndSilenceHold(rate);
    lowTan = std::tan(pi * lowFrequency / rate);
    // tan(pi/2 - x) is the cotangent of x, here about 2.69 at 44.1 kHz. It is positive only for
    // rates above 10 kHz, twice the shelf frequency. Both tangents must be set before the shelf
    // updates, which read them.
    highCot = std::tan(pi / 2.0 - pi * highFrequency / rate);
    updateLowShelf();
    updateHighShelf();
    dcPole = static_cast<float>(1.0 - 16.0 / rate);
    states = {};
}

void ZefMasterEQ::updateLowShelf() noexcept
{
    // At 0 Hz the gain (b0 + b1) / (1 - a) comes to 2vk / 2k = v, and at half the sample rate it
    // is 1. With 0 dB b1 equals -a, so the shelf passes its input unchanged.
    const double v = decibelsToGain(lowGainDb);
    const double k = lowTan;
    if (v >= 1.0)
    {
        lowShelf.b0 = static_cast<float>((1.0 + v * k) / (1.0 + k));
        lowShelf.b1 = static_cast<float>((v * k - 1.0) / (1.0 + k));
        lowShelf.a = static_cast<float>((1.0 - k) / (1.0 + k));
    }
    else
    {
        // A cut puts the gain into the pole instead of the zero, which makes it, rounding aside,
        // the inverse of a boost by as many decibels.
        const double e = static_cast<float>(k / v);
        lowShelf.b0 = static_cast<float>((1.0 + k) / (1.0 + e));
        lowShelf.b1 = static_cast<float>((k - 1.0) / (1.0 + e));
        lowShelf.a = static_cast<float>((1.0 - e) / (1.0 + e));
    }
}

void ZefMasterEQ::updateHighShelf() noexcept
{
    // The low shelf mirrored: the gain is 1 at 0 Hz, and (b0 - b1) / (1 + a) gives v at half the
    // sample rate.
    const double v = decibelsToGain(highGainDb);
    const double m = highCot;
    if (v >= 1.0)
    {
        highShelf.b0 = static_cast<float>((v * m + 1.0) / (m + 1.0));
        highShelf.b1 = static_cast<float>((1.0 - v * m) / (m + 1.0));
        highShelf.a = static_cast<float>((m - 1.0) / (m + 1.0));
    }
    else
    {
        const double e = m / v;
        highShelf.b0 = static_cast<float>((m + 1.0) / (e + 1.0));
        highShelf.b1 = static_cast<float>((1.0 - m) / (e + 1.0));
        highShelf.a = static_cast<float>((e - 1.0) / (e + 1.0));
    }
}

void ZefMasterEQ::applyParameter(int index, int value)
{
    switch (index)
    {
        case 0:
            lowGainDb = value;
            updateLowShelf();
            break;
        case 1:
            highGainDb = value;
            updateHighShelf();
            break;
        case 2:
            gainFactor = static_cast<float>(decibelsToGain(value));
            // With level 0.5 and 6 dB the target is 0.25 * 1.995, about 0.5.
            levelTarget = level * level * gainFactor;
            rampTo(outputLevel, levelTarget);
            break;
        default:
            break;
    }
}

void ZefMasterEQ::setMasterLevel(float value)
{
    level = value / 100.0f;
    levelTarget = level * level * gainFactor;
    rampTo(outputLevel, levelTarget);
}

void ZefMasterEQ::processChannel(float& sample, ChannelState& state) noexcept
{
    const float x = sample;
    // state.highShelf is the high shelf's previous output and also the low shelf's previous input,
    // so the state may be replaced only after all three stages. Flushing keeps decaying feedback
    // out of the range of tiny numbers that many processors handle slowly.
    const float h = zefFlushTiny(highShelf.process(x, state.input, state.highShelf));
    const float w = zefFlushTiny(lowShelf.process(h, state.highShelf, state.lowShelf));
    const float d = zefFlushTiny((w - state.lowShelf) + dcPole * state.dcBlocker);
    state = {x, h, w, d};
    sample = d * outputLevel;
}

void ZefMasterEQ::processBlock(float* left, float* right, int numSamples)
{
    if (!gateStaysOpenFor(numSamples))
    {
        for (int i = 0; i < numSamples; ++i)
            ZefMasterEQ::processOneSample(left + i, right + i);
        return;
    }
    for (int done = 0; done < numSamples;)
    {
        // The scratch arrays hold maxRun samples, so a block of 600 goes as 256, 256 and 88.
        const int count = std::min(numSamples - done, maxRun);
        if (!processRunInLanes(left + done, right + done, count))
            processRun(left + done, right + done, count);
        done += count;
    }
}

void ZefMasterEQ::processRun(float* left, float* right, int numSamples) noexcept
{
    // Both channels side by side, the coefficients read once.
    const float hb0 = highShelf.b0, hb1 = highShelf.b1, ha = highShelf.a;
    const float lb0 = lowShelf.b0, lb1 = lowShelf.b1, la = lowShelf.a;
    const float pole = dcPole, levelNow = outputLevel;
    ChannelState sl = states[0], sr = states[1];
    int lastInput = -1, lastTail = -1;
    const auto step = [&](float x, ChannelState& s) noexcept
    {
        const float h = zefFlushTiny(hb0 * x + hb1 * s.input + ha * s.highShelf);
        const float w = zefFlushTiny(lb0 * h + lb1 * s.highShelf + la * s.lowShelf);
        const float d = zefFlushTiny((w - s.lowShelf) + pole * s.dcBlocker);
        s = {x, h, w, d};
        return d * levelNow;
    };
    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i], r = right[i];
        left[i] = step(l, sl);
        right[i] = step(r, sr);
        if (isAudible(l) || isAudible(r))
            lastInput = i;
        // The tail is judged ahead of the DC blocker and the output level, so a level of 0 does
        // not count as silence.
        if (isAudible(sl.lowShelf) || isAudible(sr.lowShelf))
            lastTail = i;
    }
    states[0] = sl;
    states[1] = sr;
    closeGateAfterRun(numSamples, lastInput, lastTail);
}

bool ZefMasterEQ::processRunInLanes(float* left, float* right, int numSamples) noexcept
{
    // The left and right channels in lanes 0 and 1, computing what
    // processRun does but without flushing tiny states; if any state comes
    // within the flush threshold of zero, the run is given up unchanged, so
    // that processRun can do it exactly.
    using namespace ZefLanes;
    const Floats hb0 = all(highShelf.b0), hb1 = all(highShelf.b1), ha = all(highShelf.a);
    const Floats lb0 = all(lowShelf.b0), lb1 = all(lowShelf.b1), la = all(lowShelf.a);
    const Floats pole = all(dcPole), levelNow = all(outputLevel);
    Floats previousX = pair(states[0].input, states[1].input);
    Floats previousH = pair(states[0].highShelf, states[1].highShelf);
    Floats previousW = pair(states[0].lowShelf, states[1].lowShelf);
    Floats previousD = pair(states[0].dcBlocker, states[1].dcBlocker);
    Mask tiny{};
    float* const lowShelfOut = runLowShelf.data();
    for (int i = 0; i < numSamples; ++i)
    {
        const Floats x = pair(left[i], right[i]);
        const Floats h = hb0 * x + hb1 * previousX + ha * previousH;
        const Floats w = lb0 * h + lb1 * previousH + la * previousW;
        const Floats d = (w - previousW) + pole * previousD;
        // Gathered over the whole run and tested once after it. Until then results go only to the
        // scratch arrays, which leaves audio and states intact for processRun.
        tiny |= nearZero(h) | nearZero(w) | nearZero(d);
        const Floats out = d * levelNow;
        const auto k = static_cast<size_t>(i);
        runLeft[k] = out[0];
        runRight[k] = out[1];
        lowShelfOut[2 * k] = w[0];
        lowShelfOut[2 * k + 1] = w[1];
        previousX = x;
        previousH = h;
        previousW = w;
        previousD = d;
    }
    if (eitherOfPair(tiny))
        return false;

    for (int c = 0; c < 2; ++c)
        states[static_cast<size_t>(c)] = {previousX[c], previousH[c], previousW[c], previousD[c]};

    int lastTail = numSamples - 1;
    while (lastTail >= 0 && !isAudible(lowShelfOut[2 * lastTail]) &&
           !isAudible(lowShelfOut[2 * lastTail + 1]))
        --lastTail;
    // The search stops at lastTail, so lastInput is exact only when it lies later. It reads the
    // inputs and so has to come before the copy over left and right.
    int lastInput = numSamples - 1;
    while (lastInput > lastTail && !isAudible(left[lastInput]) && !isAudible(right[lastInput]))
        --lastInput;
    closeGateAfterRun(numSamples, lastInput, lastTail);

    std::copy_n(runLeft.data(), numSamples, left);
    std::copy_n(runRight.data(), numSamples, right);
    return true;
}

void ZefMasterEQ::processOneSample(float* left, float* right)
{
    if (!silenceGateOpen(*left, *right))
        return;
    processChannel(*left, states[0]);
    processChannel(*right, states[1]);
    silenceGateClose(isAudible(states[0].lowShelf) || isAudible(states[1].lowShelf));
}
