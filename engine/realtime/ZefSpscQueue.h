#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/** A fixed-size single-producer, single-consumer ring of plain values: the
    producer pushes without blocking (false when full), the consumer drains
    without blocking. Neither side allocates or locks. */
template <typename T, int Capacity> class ZefSpscQueue
{
public:
    bool push(const T& item) noexcept
    {
        const int write = writeIndex.load(std::memory_order_relaxed);
        const int next = (write + 1) % Capacity;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        items[static_cast<size_t>(write)] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    /** Consumer side: whether nothing waits. Items pushed meanwhile may be
        missed; drain sees them. */
    bool isEmpty() const noexcept
    {
        return readIndex.load(std::memory_order_relaxed) == writeIndex.load(std::memory_order_relaxed);
    }

    /** Calls apply on every queued item, oldest first. */
    template <typename Apply> void drain(Apply&& apply) noexcept
    {
        int read = readIndex.load(std::memory_order_relaxed);
        const int write = writeIndex.load(std::memory_order_acquire);
        while (read != write)
        {
            apply(items[static_cast<size_t>(read)]);
            read = (read + 1) % Capacity;
        }
        readIndex.store(read, std::memory_order_release);
    }

private:
    std::array<T, Capacity> items{};
    std::atomic<int> readIndex{0};
    std::atomic<int> writeIndex{0};
};
