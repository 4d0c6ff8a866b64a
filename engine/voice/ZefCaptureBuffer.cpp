#include "engine/voice/ZefCaptureBuffer.h"

#include <algorithm>

ZefCaptureBuffer::ZefCaptureBuffer() : samples(new float[size]()) {}

void ZefCaptureBuffer::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    dcCoefficient = 1.0f - 16.0f / rate;
    previousInput = 0.0f;
}

int ZefCaptureBuffer::sampleCount() const noexcept
{
    return static_cast<int>(std::min<std::uint64_t>(written.load(std::memory_order_acquire), size));
}

ZefCaptureBuffer::Sweep ZefCaptureBuffer::copySweep(float* destination, int maxCount) const noexcept
{
    Sweep sweep;
    sweep.count = copyEndingAt(destination, maxCount, true, sweep.endsAtTrigger);
    return sweep;
}

int ZefCaptureBuffer::copyNewest(float* destination, int maxCount) const noexcept
{
    bool endsAtTrigger = false;
    return copyEndingAt(destination, maxCount, false, endsAtTrigger);
}

int ZefCaptureBuffer::copyNewest(float* destination, int maxCount, std::uint64_t& endCount) const noexcept
{
    bool endsAtTrigger = false;
    return copyRun(destination, maxCount, false, 0, endsAtTrigger, endCount);
}

int ZefCaptureBuffer::copyEndingAtCount(float* destination, int maxCount,
                                        std::uint64_t endCount) const noexcept
{
    if (endCount == 0)
        return 0;
    bool endsAtTrigger = false;
    std::uint64_t end = 0;
    return copyRun(destination, maxCount, false, endCount, endsAtTrigger, end);
}

int ZefCaptureBuffer::copyEndingAt(float* destination, int maxCount, bool endAtTrigger,
                                   bool& endsAtTrigger) const noexcept
{
    std::uint64_t end = 0;
    return copyRun(destination, maxCount, endAtTrigger, 0, endsAtTrigger, end);
}

int ZefCaptureBuffer::copyRun(float* destination, int maxCount, bool endAtTrigger, std::uint64_t fixedEnd,
                              bool& endsAtTrigger, std::uint64_t& endCount) const noexcept
{
    endsAtTrigger = false;
    endCount = 0;
    if (destination == nullptr || maxCount <= 0)
        return 0;
    // The oldest places of a full ring are those the writer may be storing
    // into just now, ahead of what it published: a copy leaves them out.
    constexpr auto history = static_cast<std::uint64_t>(size - publishInterval);
    const auto wanted = std::min(static_cast<std::uint64_t>(maxCount), history);

    // A reader that keeps being overtaken (it would have to fall a whole ring
    // behind every time) gives up rather than hold its thread.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const std::uint64_t end = written.load(std::memory_order_acquire);
        std::uint64_t stop = end;
        endsAtTrigger = false;
        if (fixedEnd != 0)
        {
            if (fixedEnd > end)
                return 0; // not published yet
            stop = fixedEnd;
        }
        if (endAtTrigger)
        {
            // The six buffers of the voice are fed in step, so a crossing of
            // the trigger source sits at the same count in this ring.
            const std::uint64_t trigger = triggerBuffer().triggerPosition.load(std::memory_order_relaxed);
            if (trigger != 0 && trigger < end && end - trigger <= wanted)
            {
                stop = trigger + 1;
                endsAtTrigger = true;
            }
        }
        const std::uint64_t oldest = end > history ? end - history : 0;
        if (stop <= oldest)
            return 0; // overwritten
        const std::uint64_t count = std::min(wanted, stop - oldest);
        const std::uint64_t first = stop - count;
        for (std::uint64_t k = 0; k < count; ++k)
            destination[k] = zefLoadRelaxed(samples[static_cast<size_t>((first + k) & indexMask)]);

        // Valid unless the writer has meanwhile come round to the first
        // sample: it may already be storing up to publishInterval samples
        // from `after` on (over after - size onwards) without counting them.
        std::atomic_thread_fence(std::memory_order_acquire);
        const std::uint64_t after = written.load(std::memory_order_relaxed);
        if (after - first <= history)
        {
            endCount = stop;
            return static_cast<int>(count);
        }
        if (fixedEnd != 0 && after - fixedEnd >= history)
            return 0; // gone for good
    }
    endsAtTrigger = false;
    return 0;
}
