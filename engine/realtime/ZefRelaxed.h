#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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

    operator T() const noexcept { return load(); }
    T load() const noexcept { return value.load(std::memory_order_relaxed); }

private:
    std::atomic<T> value;
    static_assert(std::atomic<T>::is_always_lock_free, "read on the audio thread");
};

/** Relaxed atomic access to a plain object that several threads share but
    whose layout must stay as it is (record bytes, ring samples): every read
    and write is whole, and on this machine costs a plain load or store. */
template <typename T> T zefLoadRelaxed(const T& shared) noexcept
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8, "one machine word at most");
    T value;
    __atomic_load(&shared, &value, __ATOMIC_RELAXED);
    return value;
}

template <typename T> void zefStoreRelaxed(T& shared, T value) noexcept
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8, "one machine word at most");
    __atomic_store(&shared, &value, __ATOMIC_RELAXED);
}

/** Copies bytes out of shared memory, each read atomically. */
inline void zefCopyFromShared(std::uint8_t* local, const std::uint8_t* shared, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        local[i] = __atomic_load_n(shared + i, __ATOMIC_RELAXED);
}

/** Copies bytes into shared memory, each written atomically. */
inline void zefCopyToShared(std::uint8_t* shared, const std::uint8_t* local, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        __atomic_store_n(shared + i, local[i], __ATOMIC_RELAXED);
}
