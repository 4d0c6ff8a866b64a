/*
 * Counts the heap requests a thread makes through the global operator new, and can make large ones
 * throw std::bad_alloc. The replaced operators go through allocate(), which reads the thread-local
 * state that the scope objects change as they open and close. A scope reports how far the running
 * count has moved since it opened, so scopes nest, provided they close in reverse order on the
 * thread that opened them.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// clang's ThreadSanitizer runtime is linked statically and defines the global
// operator new itself, so this file cannot replace it there: it counts through
// the runtime's allocation hook instead (which sees malloc too), and cannot
// refuse an allocation.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VLM_COUNT_THROUGH_SANITIZER_HOOK 1
#endif
#endif

#if VLM_COUNT_THROUGH_SANITIZER_HOOK
#include <sanitizer/allocator_interface.h>
#endif

namespace
{
thread_local int openScopes = 0;
thread_local long allocations = 0;
thread_local std::size_t largestAllowed = SIZE_MAX;

#if VLM_COUNT_THROUGH_SANITIZER_HOOK
void countAllocation(const volatile void*, std::size_t)
{
    if (openScopes > 0)
        ++allocations;
}

void ignoreRelease(const volatile void*) {}

[[maybe_unused]] const int hookInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreRelease);
#else
void* allocate(std::size_t size)
{
    if (openScopes > 0)
        ++allocations;
    // The request is already counted here, so a refused allocation still shows in count().
    if (size > largestAllowed)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
#endif
} // namespace

AllocationCounter::AllocationCounter() noexcept : startCount(allocations), formerLimit(largestAllowed)
{
    ++openScopes;
}

AllocationCounter::AllocationCounter(std::size_t refuseLargerThan) noexcept : AllocationCounter()
{
    // An inner scope can only tighten the limit: inside a scope of 1000 bytes, asking for 5000
    // keeps 1000.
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

bool AllocationCounter::canRefuse() noexcept
{
#if VLM_COUNT_THROUGH_SANITIZER_HOOK
    return false;
#else
    return true;
#endif
}

#if !VLM_COUNT_THROUGH_SANITIZER_HOOK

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
    // The exception has to end here, as one leaving a noexcept function would terminate the
    // program.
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
#endif
