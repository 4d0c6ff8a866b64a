#pragma once

#include "engine/dsp/ZefDenormal.h"
#include "engine/realtime/ZefRelaxed.h"

#include <atomic>
#include <cstdint>
#include <memory>

/** A ring of the most recent samples of one point in the voice, read by the
    output oscilloscope. Samples pass a DC blocker on the way in, and every
    rising zero crossing records its position as the trigger index, so the
    display can start each sweep at the same phase.

    Written on the audio thread only: every sample goes into the ring at once
    (a relaxed atomic store), and the count of samples and the last trigger
    are published for other threads every few samples (publish). Other
    threads read it without a lock through copySweep and copyNewest, which
    hand out one consistent run of published samples: a copy whose oldest
    sample the writer may have overwritten meanwhile is taken again. */
class ZefCaptureBuffer
{
public:
    static constexpr int size = 32768;
    static constexpr int indexMask = size - 1;
    /** The most samples the writer pushes between two publish calls. */
    static constexpr int publishInterval = 32;

    ZefCaptureBuffer();

    /** Sets the rate, derives the DC blocker coefficient (1 - 16 / rate) and
        forgets the previous input. Never while the voice renders. */
    void setSampleRate(float rate) noexcept;

    /** Feeds one sample through the DC blocker into the ring. Inline: the
        voice feeds six buffers every sample. */
    void push(float x) noexcept
    {
        const float y = dcCoefficient * previousOutput + (x - previousInput);
        previousInput = x;
        // A small negative threshold keeps noise around zero from re-triggering.
        if (previousOutput * 1000.0f <= -0.5f && y * 1000.0f > -0.5f)
            lastTrigger = pushed;
        previousOutput = zefFlushTiny(y);
        zefStoreRelaxed(samples[static_cast<size_t>(pushed & indexMask)], y);
        ++pushed;
    }

    /** Makes the samples pushed so far visible to readers. The writer calls
        it at least every publishInterval samples (the voice does at every
        control block of 16 samples and at the end of every render block), so
        readers know how far ahead of them it may be writing. */
    void publish() noexcept
    {
        triggerPosition.store(lastTrigger, std::memory_order_relaxed);
        written.store(pushed, std::memory_order_release);
    }

    // --- any thread ---------------------------------------------------------------------
    /** Ring position of the next published sample. */
    int writeIndex() const noexcept
    {
        return static_cast<int>(written.load(std::memory_order_acquire) & indexMask);
    }
    /** Number of samples published, up to size. */
    int sampleCount() const noexcept;
    /** Ring position of the last rising zero crossing (0 before the first). */
    int triggerIndex() const noexcept
    {
        return static_cast<int>(triggerPosition.load(std::memory_order_relaxed) & indexMask);
    }
    /** The trigger index the display uses: that of triggerSource when set. */
    int displayTriggerIndex() const noexcept { return triggerBuffer().triggerIndex(); }

    /** What copySweep delivered. */
    struct Sweep
    {
        /** Samples copied, oldest first. */
        int count = 0;
        /** Whether the last of them is a display trigger's rising crossing. */
        bool endsAtTrigger = false;
    };

    /** One sweep for a display: the most recent samples, at most maxCount
        (and at most size - publishInterval),
        that end with the last rising crossing of the display trigger
        (triggerSource's, else this buffer's own) when that crossing lies
        among the newest maxCount samples, else simply the newest ones. */
    Sweep copySweep(float* destination, int maxCount) const noexcept;
    /** The newest samples, at most maxCount (and at most size - publishInterval),
        oldest first; returns how many. */
    int copyNewest(float* destination, int maxCount) const noexcept;
    /** The same, and where the copy ends: the number of samples published
        when it was taken (its newest sample is the one before). */
    int copyNewest(float* destination, int maxCount, std::uint64_t& endCount) const noexcept;
    /** The samples published before endCount, at most maxCount, oldest
        first; returns how many. For a buffer fed in step with another
        (the voice's six are), an end that copyNewest of the other reported
        gives the same stretch of time in both. 0 when this buffer has not
        published that far yet, or has overwritten the samples since. */
    int copyEndingAtCount(float* destination, int maxCount, std::uint64_t endCount) const noexcept;

    /** The buffer whose trigger index is used for display; null: this one. */
    ZefRelaxed<const ZefCaptureBuffer*> triggerSource{nullptr};
    ZefRelaxed<float> sampleRate{44100.0f};
    /** Pitch of the signal as a MIDI note number, for the display's sweep;
        written at every publish. */
    ZefRelaxed<float> note{69.0f};

    // --- the writer's own state ---------------------------------------------------------
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
    float dcCoefficient = 1.0f - 16.0f / 44100.0f;
    /** Samples pushed, and the count at the last crossing's sample: the
        writer's own, published as written and triggerPosition. */
    std::uint64_t pushed = 0;
    std::uint64_t lastTrigger = 0;

private:
    const ZefCaptureBuffer& triggerBuffer() const noexcept
    {
        const ZefCaptureBuffer* source = triggerSource;
        return source != nullptr ? *source : *this;
    }

    /** Copies the samples before position end (exclusive) that are still in
        the ring, at most maxCount; 0 when the writer keeps overtaking. */
    int copyEndingAt(float* destination, int maxCount, bool endAtTrigger, bool& endsAtTrigger) const noexcept;
    /** The copy itself: before the display trigger's crossing (endAtTrigger),
        before a given count (fixedEnd, 0: none), or the newest; endCount
        receives where it ended. */
    int copyRun(float* destination, int maxCount, bool endAtTrigger, std::uint64_t fixedEnd,
                bool& endsAtTrigger, std::uint64_t& endCount) const noexcept;

    std::unique_ptr<float[]> samples;
    /** Samples published since construction: the ring position is its low
        bits. 64 bits never wrap, so a reader can tell how far the writer went. */
    std::atomic<std::uint64_t> written{0};
    /** The count at the last rising crossing's sample (0: none yet; the first
        sample can never be a crossing). */
    std::atomic<std::uint64_t> triggerPosition{0};
};
