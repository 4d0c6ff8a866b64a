#include "wrapper/ParameterUpdateQueue.h"

#include <thread>

bool ParameterUpdateQueue::push(ParameterUpdate update) noexcept
{
    // Held for one append only; a writer waits at most for another's.
    for (int spins = 0; writerLock.test_and_set(std::memory_order_acquire); ++spins)
        if (spins > 64)
            std::this_thread::yield();

    bool written = false;
    {
        const auto scope = fifo.write(1);
        if (scope.blockSize1 > 0)
        {
            slots[static_cast<size_t>(scope.startIndex1)] = update;
            written = true;
        }
    }
    writerLock.clear(std::memory_order_release);
    return written;
}
