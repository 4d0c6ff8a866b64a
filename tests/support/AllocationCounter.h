#pragma once

/** Counts heap allocations made on the current thread while a scope is open,
    for tests of code that runs on the audio thread and must not allocate.
    The test executables replace the global operator new for this. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocations on this thread since the scope opened. */
    long count() const noexcept;

private:
    long startCount;
};
