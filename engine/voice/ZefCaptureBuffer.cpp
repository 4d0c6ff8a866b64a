#include "engine/voice/ZefCaptureBuffer.h"

ZefCaptureBuffer::ZefCaptureBuffer() : samples(new float[size]()) {}

void ZefCaptureBuffer::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    dcCoefficient = 1.0f - 16.0f / rate;
    previousInput = 0.0f;
}
