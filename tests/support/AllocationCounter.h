#pragma once

#include <cstddef>

/** Counts heap allocations made on the current thread while a scope is open,
    for tests of code that runs on the audio thread and must not allocate.
    Given a size, it also refuses (std::bad_alloc) every allocation larger
    than that on this thread while it is open, for tests of what runs out of
    memory. The test executables replace the global operator new for this (or, under
    clang's ThreadSanitizer, hook the runtime's allocator). */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    explicit AllocationCounter(std::size_t refuseLargerThan) noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocations on this thread since the scope opened. */
    long count() const noexcept;

    /** False in builds where allocations can be counted but not refused
        (clang's ThreadSanitizer). */
    static bool canRefuse() noexcept;

private:
    long startCount;
    std::size_t formerLimit;
};
