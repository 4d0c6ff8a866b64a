/*
 * Moves floats to new values in equal steps, one step per tick. Adds and cancels both become a
 * Request that passes through the edit queue to applyRequest, which claims, restarts or frees a
 * slot; advance then steps the ramps and frees those that finish. activeSlots has to match the
 * number of slots with a target, because advanceHeld and isRamping skip the table when it is zero.
 */
#include "engine/dsp/ZefInterpolator.h"

void ZefInterpolator::add(float* target, float value, float time)
{
    // A negative time would be taken for a cancel, so it becomes 0 here, as does a time that is
    // not a number.
    if (target != nullptr)
        submit({target, value, time > 0.0f ? time : 0.0f});
}

void ZefInterpolator::cancel(float* target)
{
    if (target != nullptr)
        submit({target, 0.0f, -1.0f});
}

void ZefInterpolator::submit(const Request& request)
{
    edits.submit(request, [this](const Request& r) { applyRequest(r); });
}

void ZefInterpolator::tick() noexcept
{
    // Another thread owns the slots only while draining an overflowing queue;
    // the ramps then simply move one sample later.
    if (!beginTicks())
        return;
    tickHeld();
    endTicks();
}

void ZefInterpolator::tickHeld() noexcept
{
    edits.drainPending([this](const Request& request) { applyRequest(request); });
    advanceHeld();
}

void ZefInterpolator::advance() noexcept
{
    for (auto& slot : slots)
    {
        if (slot.remaining <= 0)
            continue;
        *slot.target += slot.step;
        if (--slot.remaining == 0)
        {
            *slot.target = slot.endValue; // exact end value, not the sum of steps
            slot.target = nullptr;
            --activeSlots;
        }
    }
}

bool ZefInterpolator::isRamping(const float* target) const noexcept
{
    if (activeSlots == 0 || target == nullptr)
        return false;
    for (const auto& slot : slots)
        if (slot.target == target)
            return true;
    return false;
}
void ZefInterpolator::applyRequest(const Request& request) noexcept
{
    if (request.time < 0.0f)
    {
        for (auto& slot : slots)
            if (slot.target == request.target)
            {
                slot.remaining = 0;
                slot.target = nullptr;
                --activeSlots;
            }
        return;
    }

    int n = static_cast<int>(static_cast<double>(request.time) * sampleRate);
    // A time of 0.1 s gives 4410 steps. A time of 0 gives n = 0, which would divide by zero below;
    // as 1 it lands on the value at the next tick.
    if (n < 2)
        n = 1;
    const float step = (request.value - *request.target) / static_cast<float>(n);

    int chosen = -1;
    // A target that already has a ramp keeps its slot: with two slots, both would add their steps
    // to the same float.
    for (int i = 0; i < numSlots && chosen < 0; ++i)
        if (slots[static_cast<size_t>(i)].target == request.target)
            chosen = i;
    for (int i = 0; i < numSlots && chosen < 0; ++i)
        if (slots[static_cast<size_t>(i)].target == nullptr)
            chosen = i;
    if (chosen < 0)
    {
        // Evict the oldest ramp; a later slot wins a tie.
        chosen = 0;
        for (int i = 0; i < numSlots; ++i)
            if (slots[static_cast<size_t>(i)].age >= slots[static_cast<size_t>(chosen)].age)
                chosen = i;
        // The evicted float jumps to its end value. Its slot still has a target, so activeSlots
        // stays as it is.
        auto& evicted = slots[static_cast<size_t>(chosen)];
        *evicted.target = evicted.endValue;
    }

    auto& slot = slots[static_cast<size_t>(chosen)];
    if (slot.target == nullptr)
        ++activeSlots;
    slot.target = request.target;
    slot.endValue = request.value;
    slot.step = step;
    slot.remaining = n;
    slot.age = 0;

    // Age counts the ramps started since, not samples; the new slot leaves here with age 1.
    for (auto& s : slots)
        ++s.age;
}
