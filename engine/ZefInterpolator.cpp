#include "engine/ZefInterpolator.h"

void ZefInterpolator::add(float* target, float value, float time)
{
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
    if (isTickingThread())
    {
        if (tryAcquireSlots())
        {
            drainQueues();
            applyRequest(request);
            releaseSlots();
        }
        else if (numDeferred < deferredCapacity)
        {
            deferred[static_cast<size_t>(numDeferred++)] = request;
        }
        else
        {
            // Cannot happen in practice: another thread owns the slots only
            // for the few microseconds of a queue overflow. Keep the newest.
            deferred[deferredCapacity - 1] = request;
        }
        return;
    }

    const std::lock_guard<std::mutex> lock(producerMutex);
    const int write = queueWrite.load(std::memory_order_relaxed);
    const int next = (write + 1) % queueCapacity;
    if (next != queueRead.load(std::memory_order_acquire))
    {
        queue[static_cast<size_t>(write)] = request;
        queueWrite.store(next, std::memory_order_release);
        return;
    }

    // The queue is full, typically because no audio is running. Take the slots
    // over for a moment so the queued requests keep their order.
    while (!tryAcquireSlots())
        std::this_thread::yield();
    drainQueues();
    applyRequest(request);
    releaseSlots();
}

void ZefInterpolator::tick() noexcept
{
    const auto self = std::this_thread::get_id();
    if (tickingThread.load(std::memory_order_relaxed) != self)
        tickingThread.store(self, std::memory_order_relaxed);

    // Another thread owns the slots only while draining an overflowing queue;
    // the ramps then simply move one sample later.
    if (!tryAcquireSlots())
        return;

    drainQueues();

    for (auto& slot : slots)
    {
        if (slot.remaining <= 0)
            continue;
        *slot.target += slot.step;
        if (--slot.remaining == 0)
        {
            *slot.target = slot.endValue; // exact end value, not the sum of steps
            slot.target = nullptr;
        }
    }

    releaseSlots();
}

void ZefInterpolator::drainQueues() noexcept
{
    int read = queueRead.load(std::memory_order_relaxed);
    const int write = queueWrite.load(std::memory_order_acquire);
    while (read != write)
    {
        applyRequest(queue[static_cast<size_t>(read)]);
        read = (read + 1) % queueCapacity;
    }
    queueRead.store(read, std::memory_order_release);

    if (isTickingThread())
    {
        for (int i = 0; i < numDeferred; ++i)
            applyRequest(deferred[static_cast<size_t>(i)]);
        numDeferred = 0;
    }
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
            }
        return;
    }

    int n = static_cast<int>(static_cast<double>(request.time) * sampleRate);
    if (n < 2)
        n = 1;
    const float step = (request.value - *request.target) / static_cast<float>(n);

    int chosen = -1;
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
        auto& evicted = slots[static_cast<size_t>(chosen)];
        *evicted.target = evicted.endValue;
    }

    auto& slot = slots[static_cast<size_t>(chosen)];
    slot.target = request.target;
    slot.endValue = request.value;
    slot.step = step;
    slot.remaining = n;
    slot.age = 0;

    for (auto& s : slots)
        ++s.age;
}

bool ZefInterpolator::isTickingThread() const noexcept
{
    return tickingThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
