#pragma once

#include "engine/ProgramRecord.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

/** The edit buffer and the 128 stored programs, which every thread may read
    and several threads write.

    Every byte is read and written as a relaxed atomic, so no access ever
    races; the records keep their byte layout. A single parameter byte of the
    edit buffer is written on its own at any time (a byte is whole by itself).
    Everything else - whole records, names - is written under the writers'
    lock, one writer at a time, and each record carries a sequence counter
    that is odd while a writer is inside it: a reader copies the record and
    copies again when the counter moved, so every copy it returns is one whole
    record that was there at some moment, never a mix of two.

    Threads other than the audio thread take the lock with WriteLock: they
    queue on a mutex among themselves and then wait for the audio thread,
    which holds the lock only while it loads one program. The audio thread
    only ever tries the lock and never waits: when a writer is at work it
    keeps its request for later. */
class ZefProgramStore
{
public:
    static constexpr int numPrograms = 128;
    /** The slot number of the edit buffer; stored programs are 0 to 127. */
    static constexpr int editBuffer = -1;

    ZefProgramStore() = default;
    ZefProgramStore(const ZefProgramStore&) = delete;
    ZefProgramStore& operator=(const ZefProgramStore&) = delete;

    /** Holds the writers' lock for its lifetime. Never on the audio thread. */
    class WriteLock
    {
    public:
        explicit WriteLock(ZefProgramStore& store);
        ~WriteLock();
        WriteLock(const WriteLock&) = delete;
        WriteLock& operator=(const WriteLock&) = delete;

    private:
        ZefProgramStore& store;
        std::unique_lock<std::mutex> queue;
    };

    /** Audio thread: takes the writers' lock when it is free; unlock must
        follow a true answer. Never waits. */
    bool tryLock() noexcept;
    void unlock() noexcept;

    // --- any thread -----------------------------------------------------------------
    /** A copy of one whole record (editBuffer or 0 to 127). Waits while a
        writer is inside the record, so never while the caller holds the
        lock. */
    ProgramRecord read(int slot) const noexcept;
    /** One parameter byte of the edit buffer (flat index 0 to 123). */
    std::int8_t readParameter(int index) const noexcept;
    /** Writes one parameter byte of the edit buffer; needs no lock. */
    void writeParameter(int index, std::int8_t value) noexcept;

    // --- holding the lock ---------------------------------------------------------------
    /** Writes all 135 bytes of a record. Both writers store the name field
        with zeros after its first zero. */
    void write(int slot, const ProgramRecord& record) noexcept;
    /** Writes only the name field and its terminator of a record; its
        parameter bytes stay as they are. */
    void writeName(int slot, const ProgramRecord& source) noexcept;

private:
    static size_t indexOf(int slot) noexcept { return static_cast<size_t>(slot + 1); }
    ProgramRecord& recordAt(int slot) noexcept
    {
        return slot == editBuffer ? records.editBuffer : records.bank[static_cast<size_t>(slot)];
    }
    const ProgramRecord& recordAt(int slot) const noexcept
    {
        return slot == editBuffer ? records.editBuffer : records.bank[static_cast<size_t>(slot)];
    }
    void writeBytes(int slot, const ProgramRecord& source, size_t offset, size_t count) noexcept;
    bool isLocked() const noexcept { return locked.load(std::memory_order_relaxed); }

    /** The edit buffer directly followed by programs 0 to 127. */
    struct Records
    {
        ProgramRecord editBuffer;
        std::array<ProgramRecord, numPrograms> bank;
    } records{};
    static_assert(sizeof(Records) == (numPrograms + 1) * ProgramRecord::size, "one block of records");
    /** One counter per record: the edit buffer's first, then the bank's. */
    std::array<std::atomic<std::uint32_t>, numPrograms + 1> sequences{};

    std::mutex writersQueue; // never taken by the audio thread
    std::atomic<bool> locked{false};
};
