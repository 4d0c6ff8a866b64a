/*
 * Supplies the behaviour a chain block gets when it overrides nothing: a 0..100 range, no value
 * names, ignored MIDI and block processing done sample by sample.
 */
#include "engine/ZefFX.h"

ZefFX::~ZefFX() = default;

int ZefFX::getParameterMin(int)
{
    return 0;
}

int ZefFX::getParameterMax(int)
{
    return 100;
}

int ZefFX::getParameterDefault(int)
{
    return 0;
}

const char* const* ZefFX::getParameterValueStringArray(int, int& count)
{
    count = 0;
    return nullptr;
}

void ZefFX::midiIn(std::uint8_t, std::uint8_t, std::uint8_t, int) {}

void ZefFX::processBlock(float* left, float* right, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        processOneSample(left + i, right + i);
}

void ZefFX::setInterpolator(ZefInterpolator* newInterpolator)
{
    interpolator = newInterpolator;
}

void ZefFX::setSampleRateAndSilenceHold(double rate)
{
    sampleRate = rate;
    // 48000 Hz gives 24000 samples; an odd rate such as 11025 rounds down to 5512.
    silenceHold = static_cast<int>(rate * 0.5);
}
