#pragma once

#include <atomic>

/** A value that a parameter setter writes on one thread while the audio thread
    reads it every sample. Each value stands on its own, so relaxed ordering is
    enough: a reader sees the old or the new value, never a torn one, and the
    read costs a plain load. */
template <typename T> class ZefRelaxed
{
public:
    ZefRelaxed(T initial = T()) noexcept : value(initial) {}
    ZefRelaxed(const ZefRelaxed&) = delete;

    ZefRelaxed& operator=(T newValue) noexcept
    {
        value.store(newValue, std::memory_order_relaxed);
        return *this;
    }

    operator T() const noexcept { return value.load(std::memory_order_relaxed); }

private:
    std::atomic<T> value;
    static_assert(std::atomic<T>::is_always_lock_free, "read on the audio thread");
};
