#pragma once

#include "wrapper/ParameterUpdate.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** A queue of parameter changes with one reader and any number of writers,
    over a fixed array: nothing is allocated after construction.

    It has 1024 slots, one of which always stays free, so at most 1023
    changes wait; an append to a full queue is dropped. The framework's
    AbstractFifo keeps the positions (atomic: a slot is written before the
    write position is published and read before the read position is
    released); it serves a single writer, so writers take a spin lock for
    the length of one append. The reader never takes it. */
class ParameterUpdateQueue
{
public:
    static constexpr int numSlots = 1024;

    /** Any thread. False when the queue was full and the change dropped. */
    bool push(ParameterUpdate update) noexcept;

    /** The reader's thread: hands the waiting changes, oldest first and at
        most maxCount, to the function, then frees their slots. Returns how
        many it handed. */
    template <typename Function>
    int drain(Function&& function, int maxCount = numSlots) noexcept
    {
        const auto scope = fifo.read(juce::jmin(maxCount, fifo.getNumReady()));
        for (int i = 0; i < scope.blockSize1; ++i)
            function(slots[static_cast<size_t>(scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            function(slots[static_cast<size_t>(scope.startIndex2 + i)]);
        return scope.blockSize1 + scope.blockSize2;
    }

    int getNumWaiting() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo{numSlots};
    std::array<ParameterUpdate, numSlots> slots{};
    std::atomic_flag writerLock = ATOMIC_FLAG_INIT;
};
