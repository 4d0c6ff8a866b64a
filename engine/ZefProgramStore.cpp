#include "engine/ZefProgramStore.h"

#include "engine/realtime/ZefRelaxed.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <thread>

ZefProgramStore::WriteLock::WriteLock(ZefProgramStore& owner) : store(owner), queue(owner.writersQueue)
{
    // Only the audio thread can hold the lock now, and only for one program load.
    while (store.locked.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
}

ZefProgramStore::WriteLock::~WriteLock()
{
    store.locked.store(false, std::memory_order_release);
}

bool ZefProgramStore::tryLock() noexcept
{
    return !locked.load(std::memory_order_relaxed) && !locked.exchange(true, std::memory_order_acquire);
}

void ZefProgramStore::unlock() noexcept
{
    locked.store(false, std::memory_order_release);
}

ProgramRecord ZefProgramStore::read(int slot) const noexcept
{
    const size_t i = indexOf(slot);
    ProgramRecord copy;
    for (;;)
    {
        const std::uint32_t before = sequences[i].load(std::memory_order_acquire);
        if ((before & 1u) == 0)
        {
            zefCopyFromShared(copy.bytes(), recordAt(slot).bytes(), ProgramRecord::size);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequences[i].load(std::memory_order_relaxed) == before)
                return copy;
        }
        std::this_thread::yield();
    }
}

std::int8_t ZefProgramStore::readParameter(int index) const noexcept
{
    return zefLoadRelaxed(records.editBuffer.parameters[static_cast<size_t>(index)]);
}

void ZefProgramStore::writeParameter(int index, std::int8_t value) noexcept
{
    zefStoreRelaxed(records.editBuffer.parameters[static_cast<size_t>(index)], value);
}

void ZefProgramStore::write(int slot, const ProgramRecord& record) noexcept
{
    writeBytes(slot, record, 0, ProgramRecord::size);
}

void ZefProgramStore::writeName(int slot, const ProgramRecord& source) noexcept
{
    constexpr size_t nameOffset = offsetof(ProgramRecord, name);
    writeBytes(slot, source, nameOffset, ProgramRecord::size - nameOffset);
}

void ZefProgramStore::writeBytes(int slot, const ProgramRecord& source, size_t offset, size_t count) noexcept
{
    jassert(isLocked());
    // Whatever a record brings from outside after its name's end is dropped
    // here, so that no copy of a stored record carries an older name's bytes.
    ProgramRecord clean = source;
    clean.clearNameTail();
    const size_t i = indexOf(slot);
    // Writers take turns under the lock, so the counter has one writer.
    const std::uint32_t sequence = sequences[i].load(std::memory_order_relaxed);
    sequences[i].store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    zefCopyToShared(recordAt(slot).bytes() + offset, clean.bytes() + offset, count);
    sequences[i].store(sequence + 2, std::memory_order_release);
}
