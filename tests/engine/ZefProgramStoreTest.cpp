/*
 * Checks that program records stay whole while another thread rewrites them, and that partial
 * writes leave the rest of a record alone. Each test builds its own store and writes whole records
 * inside a scoped WriteLock, which read() callers here do not take. The threaded tests steer their
 * helper threads through atomics and join them before they end.
 */
#include "engine/ZefProgramStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
/** A record whose every byte derives from one seed, so that a mix of two
    records shows. */
ProgramRecord patterned(std::uint8_t seed)
{
    ProgramRecord record;
    // Byte i is (seed * 31 + i * 7) mod 256: seed 1 begins 31, 38 and seed 2 begins 62, 69. The
    // two differ at every index, so a copy holding bytes of both equals neither.
    for (size_t i = 0; i < static_cast<size_t>(ProgramRecord::size); ++i)
        record.bytes()[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return record;
}

bool same(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
}
} // namespace

TEST(ZefProgramStoreThreads, CopiesAreWholeRecordsWhileAWriterRewritesThem)
{
    ZefProgramStore store;
    const ProgramRecord a = patterned(1), b = patterned(2);
    {
        const ZefProgramStore::WriteLock lock(store);
        store.write(5, a);
        store.write(ZefProgramStore::editBuffer, a);
    }

    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            for (int round = 0; !stop.load(); ++round)
            {
                const ZefProgramStore::WriteLock lock(store);
                // The store starts with a, so round 0 writes b; finding b in a copy proves that
                // this thread has run.
                store.write(5, round % 2 == 0 ? b : a);
                store.write(ZefProgramStore::editBuffer, round % 2 == 0 ? b : a);
            }
        });

    // Reads go on until the writer has been seen at work, however rarely a
    // loaded machine schedules it.
    int mixes = 0, seenB = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < 20000 || (seenB == 0 && std::chrono::steady_clock::now() < giveUp); ++i)
        for (int slot : {5, ZefProgramStore::editBuffer})
        {
            const ProgramRecord copy = store.read(slot);
            mixes += same(copy, a) || same(copy, b) ? 0 : 1;
            seenB += same(copy, b) ? 1 : 0;
        }
    stop = true;
    writer.join();
    EXPECT_EQ(mixes, 0);
    EXPECT_GT(seenB, 0); // the writer really ran meanwhile
}

TEST(ZefProgramStoreThreads, TheAudioThreadOnlyTriesTheLock)
{
    ZefProgramStore store;
    // 1 means the writer holds the lock, 2 that the main thread has probed it; the writer keeps
    // its lock in scope until it sees 2.
    std::atomic<int> stage{0};
    std::thread writer(
        [&]
        {
            const ZefProgramStore::WriteLock lock(store);
            stage = 1;
            while (stage.load() != 2)
                std::this_thread::yield();
        });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_FALSE(store.tryLock()); // a writer is at work: no waiting
    stage = 2;
    writer.join();

    // Fatal, because unlock() below needs the lock to be held. The second thread does not exist
    // yet, so returning here leaves no thread unjoined.
    ASSERT_TRUE(store.tryLock());
    // While the audio thread holds it, another writer waits until it lets go.
    std::atomic<bool> written{false};
    std::thread other(
        [&]
        {
            const ZefProgramStore::WriteLock lock(store);
            store.write(0, patterned(9));
            written = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(written.load());
    // Has to precede other.join(), as that thread cannot finish while this one holds the lock.
    store.unlock();
    other.join();
    EXPECT_TRUE(same(store.read(0), patterned(9)));
}

TEST(ZefProgramStore, NamesAndParametersAreWrittenOnTheirOwn)
{
    ZefProgramStore store;
    const ProgramRecord a = patterned(3), b = patterned(4);
    {
        const ZefProgramStore::WriteLock lock(store);
        store.write(ZefProgramStore::editBuffer, a);
        store.writeName(ZefProgramStore::editBuffer, b);
    }
    store.writeParameter(7, -12);

    const ProgramRecord edit = store.read(ZefProgramStore::editBuffer);
    EXPECT_EQ(edit.parameters[7], -12);
    EXPECT_EQ(store.readParameter(7), -12);
    EXPECT_EQ(edit.parameters[6], a.parameters[6]);
    EXPECT_EQ(edit.parameters[123], a.parameters[123]);
    // The name write brings both name and terminator from b, while the parameters stay those of a.
    EXPECT_EQ(edit.name, b.name);
    EXPECT_EQ(edit.terminator, b.terminator);
    EXPECT_TRUE(same(store.read(0), ProgramRecord{})); // other records untouched
}
