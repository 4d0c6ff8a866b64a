/*
 * Keeps the size of the largest heap block requested in the process while at least one watch is
 * open. Depending on the build, a sanitizer hook or replaced malloc functions pass sizes to
 * noteBlock(), which raises a shared atomic maximum. The watch objects only open and close the
 * gate in front of it and read the result.
 */
#include "tests/support/LargestAllocationWatch.h"

#include <atomic>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VLM_WATCH_THROUGH_SANITIZER_HOOK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VLM_WATCH_THROUGH_SANITIZER_HOOK 1
#endif

#if VLM_WATCH_THROUGH_SANITIZER_HOOK
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#define VLM_WATCH_THROUGH_GLIBC 1
#endif

namespace
{
std::atomic<int> openWatches{0};
std::atomic<std::size_t> largestSeen{0};

// Runs inside the allocator itself, so it may touch only atomics: anything that allocates here
// would call back into it without end.
void noteBlock(std::size_t size) noexcept
{
    if (openWatches.load(std::memory_order_relaxed) == 0)
        return;
    auto seen = largestSeen.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop also ends when another thread has stored more:
    // with size 500 and seen 100, a rival's 800 stops it.
    while (size > seen && !largestSeen.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
}

#if VLM_WATCH_THROUGH_SANITIZER_HOOK
void noteAllocation(const volatile void*, std::size_t size)
{
    noteBlock(size);
}

void ignoreRelease(const volatile void*) {}

[[maybe_unused]] const int hookInstalled = __sanitizer_install_malloc_and_free_hooks(noteAllocation, ignoreRelease);
#endif
} // namespace

#if VLM_WATCH_THROUGH_GLIBC
// The library's own allocator under the names it exports for those who
// replace the public ones; what these return goes back through its free.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

extern "C" void* malloc(std::size_t size)
{
    noteBlock(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    noteBlock(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size)
{
    noteBlock(size);
    return __libc_realloc(block, size);
}
#endif

LargestAllocationWatch::LargestAllocationWatch() noexcept
{
    // Only a watch that finds no other open clears the maximum, so an inner one does not wipe what
    // the outer one has seen.
    if (openWatches.fetch_add(1) == 0)
        largestSeen = 0;
}

LargestAllocationWatch::~LargestAllocationWatch()
{
    openWatches.fetch_sub(1);
}

std::size_t LargestAllocationWatch::largest() const noexcept
{
    return largestSeen.load();
}

bool LargestAllocationWatch::canWatch() noexcept
{
#if VLM_WATCH_THROUGH_SANITIZER_HOOK || VLM_WATCH_THROUGH_GLIBC
    return true;
#else
    return false;
#endif
}
