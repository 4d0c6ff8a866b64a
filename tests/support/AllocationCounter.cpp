#include "tests/support/AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
thread_local int openScopes = 0;
thread_local long allocations = 0;
thread_local std::size_t largestAllowed = SIZE_MAX;

void* allocate(std::size_t size)
{
    if (openScopes > 0)
        ++allocations;
    if (size > largestAllowed)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter() noexcept : startCount(allocations), formerLimit(largestAllowed)
{
    ++openScopes;
}

AllocationCounter::AllocationCounter(std::size_t refuseLargerThan) noexcept : AllocationCounter()
{
    largestAllowed = refuseLargerThan < formerLimit ? refuseLargerThan : formerLimit;
}

AllocationCounter::~AllocationCounter()
{
    --openScopes;
    largestAllowed = formerLimit;
}

long AllocationCounter::count() const noexcept
{
    return allocations - startCount;
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
