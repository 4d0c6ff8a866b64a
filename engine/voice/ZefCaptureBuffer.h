#pragma once

#include "engine/dsp/ZefDenormal.h"

#include <memory>

/** A ring of the most recent samples of one point in the voice, read by the
    output oscilloscope. Samples pass a DC blocker on the way in, and every
    rising zero crossing records its position as the trigger index, so the
    display can start each sweep at the same phase.

    Written on the audio thread only; the oscilloscope reads it without a lock
    and tolerates a torn sweep. */
class ZefCaptureBuffer
{
public:
    static constexpr int size = 32768;
    static constexpr int indexMask = size - 1;

    ZefCaptureBuffer();

    /** Sets the rate, derives the DC blocker coefficient (1 - 16 / rate) and
        forgets the previous input. */
    void setSampleRate(float rate) noexcept;

    /** Feeds one sample through the DC blocker into the ring. Inline: the
        voice feeds six buffers every sample. */
    void push(float x) noexcept
    {
        const float y = dcCoefficient * previousOutput + (x - previousInput);
        previousInput = x;
        // A small negative threshold keeps noise around zero from re-triggering.
        if (previousOutput * 1000.0f <= -0.5f && y * 1000.0f > -0.5f)
            triggerIndex = writeIndex;
        previousOutput = zefFlushTiny(y);
        samples[static_cast<size_t>(writeIndex)] = y;
        writeIndex = (writeIndex + 1) & indexMask;
        if (sampleCount < size)
            ++sampleCount;
    }

    /** The trigger index the display uses: that of triggerSource when set. */
    int displayTriggerIndex() const noexcept
    {
        return triggerSource != nullptr ? triggerSource->triggerIndex : triggerIndex;
    }

    std::unique_ptr<float[]> samples;
    int writeIndex = 0;
    /** Number of samples written, up to size. */
    int sampleCount = 0;
    int triggerIndex = 0;
    float sampleRate = 44100.0f;
    /** Pitch of the signal as a MIDI note number, for the display's sweep. */
    float note = 69.0f;
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
    float dcCoefficient = 1.0f - 16.0f / 44100.0f;
    /** The buffer whose trigger index is used for display; null: this one. */
    const ZefCaptureBuffer* triggerSource = nullptr;
};
