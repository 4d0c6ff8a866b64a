#pragma once

/** Counts heap allocations made through operator new on the calling thread,
    for tests that require a real-time path to allocate nothing. Linking this
    file replaces the global operator new and delete of the test executable
    (they still use malloc and free). */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;

    /** Allocations on this thread since construction. */
    long count() const noexcept;

    static long totalOnThisThread() noexcept;

private:
    long start;
};
