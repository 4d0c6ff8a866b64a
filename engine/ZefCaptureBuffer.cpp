/*
 * Records a signal, freed of its constant offset, in a ring of samples and remembers where it last
 * rose through -0.0005.
 */
#include "engine/ZefCaptureBuffer.h"

ZefCaptureBuffer::ZefCaptureBuffer() : samples(new float[size]()) {}

void ZefCaptureBuffer::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    // At 48000 Hz this gives about 0.99967; a higher rate moves it closer to 1.
    dcCoefficient = 1.0f - 16.0f / rate;
    previousInput = 0.0f;
}

void ZefCaptureBuffer::push(float x) noexcept
{
    const float y = dcCoefficient * previousOutput + (x - previousInput);
    previousInput = x;
    // A small negative threshold keeps noise around zero from re-triggering.
    if (previousOutput * 1000.0f <= -0.5f && y * 1000.0f > -0.5f)
        triggerIndex = writeIndex;
    previousOutput = y;
    samples[static_cast<size_t>(writeIndex)] = y;
    writeIndex = (writeIndex + 1) & indexMask;
    if (sampleCount < size)
        ++sampleCount;
}
