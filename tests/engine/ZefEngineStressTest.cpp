// The engine with every kind of thread that will use it at once: a host's
// automation thread, the audio thread with MIDI program changes, NRPN-like
// parameter writes and notes, the message thread editing the bank and the
// listener list, and a view reading everything. Run under ThreadSanitizer it
// shows the threading rule holds; on its own it checks that the audio thread
// only ever applies whole programs.

#include "engine/voice/ZefCaptureBuffer.h"
#include "engine/ZefFX.h"
#include "engine/ZefManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/** Parameters the host and the audio thread's NRPN messages write: the
    effects and two voice parameters. Program loads alone write the others,
    so those show which record a load applied. */
bool isAutomated(int index)
{
    return index >= 109 || index == 10 || index == 79;
}

/** The parameters only program loads write, as the blocks hold them (the
    voice clamps, the effects store what they get), as one key. */
template <typename Values> std::string loadedPart(const ZefManager& manager, const Values& values)
{
    std::string key;
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        if (isAutomated(i))
            continue;
        const int value = values[static_cast<size_t>(i)];
        const auto& d = manager.getParameterDescriptions()[static_cast<size_t>(i)];
        key += static_cast<char>(i >= 109 ? value : std::clamp(value, d.minimum, d.maximum));
    }
    return key;
}

ProgramRecord randomRecord(const ZefManager& manager, std::mt19937& random, int id)
{
    ProgramRecord record;
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        const auto& d = manager.getParameterDescriptions()[static_cast<size_t>(i)];
        record.parameters[static_cast<size_t>(i)] =
            static_cast<std::int8_t>(std::uniform_int_distribution<int>(d.minimum, d.maximum)(random));
    }
    record.setName(("R" + std::to_string(id)).c_str());
    return record;
}

/** What the audio thread found in the blocks right after a program change
    that applied at once. */
struct Observation
{
    int slot = 0;
    std::array<std::int8_t, ZefManager::numParameters> values{};
};

/** A listener that must never be called while it is out of the list. */
struct Watched : ZefManagerListener
{
    std::atomic<bool> present{true};
    std::atomic<int> callsWhileAbsent{0}, calls{0};
    void note()
    {
        calls.fetch_add(1);
        if (!present.load())
            callsWhileAbsent.fetch_add(1);
    }
    void parameterChanged(int) override { note(); }
    void programSlotChanged(int) override { note(); }
    void programStored(int) override { note(); }
    void changeBatchFinished() override { note(); }
};

/** Takes the watched listeners out and puts them back from inside its own
    callbacks, in turns. */
struct Juggler : ZefManagerListener
{
    ZefManager& manager;
    std::array<Watched*, 2> watched;
    int turn = 0;
    Juggler(ZefManager& m, Watched& a, Watched& b) : manager(m), watched{&a, &b} {}

    void juggle()
    {
        Watched& w = *watched[static_cast<size_t>(turn++ % 2)];
        if (w.present.load())
        {
            manager.removeListener(&w);
            w.present = false;
        }
        else
        {
            w.present = true;
            manager.addListener(&w);
        }
    }
    void programSlotChanged(int) override { juggle(); }
    void changeBatchFinished() override { juggle(); }
};
} // namespace

TEST(ZefEngineStress, FourThreadsAndEveryProgramAppliedIsAWholeStoredRecord)
{
    ZefManager manager;
    manager.setSampleRate(48000.0);
    manager.setGlobalParameter(ZefGlobals::noiseLevel, 20.0f);

    // Every record each slot has ever held, as the message thread (its only
    // writer) reads them back after writing.
    std::mt19937 random(4);
    std::vector<ProgramRecord> pool;
    for (int id = 0; id < 256; ++id)
        pool.push_back(randomRecord(manager, random, id));
    std::vector<std::unordered_set<std::string>> everStored(ZefManager::numPrograms);
    const auto remember = [&](int slot) {
        everStored[static_cast<size_t>(slot)].insert(
            loadedPart(manager, manager.getProgram(slot).parameters));
    };
    for (int p = 0; p < ZefManager::numPrograms; ++p)
        remember(p);

    Watched first, second;
    Juggler juggler(manager, first, second);
    manager.addListener(&juggler);
    manager.addListener(&first);
    manager.addListener(&second);

    // The writers are paced so that the audio thread's edit queue never
    // fills: a full queue hands the blocks to the writing thread for a
    // moment, which would meet the audio thread's look into the blocks.
    // Pausing is not enough on a loaded machine, where the audio thread may
    // not run for many milliseconds: each writer also waits for the next
    // audio block once it has queued a share of the queue since the last.
    const auto pace = std::chrono::microseconds(100);
    std::atomic<bool> stop{false};
    std::atomic<int> audioBlocks{0};
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    const auto waitForAudioBlock = [&](int& seenBlocks)
    {
        while (audioBlocks.load() == seenBlocks && !stop.load() && Clock::now() < giveUp)
            std::this_thread::sleep_for(pace);
        seenBlocks = audioBlocks.load();
    };
    // The audio thread changes among a few slots, which the message thread
    // keeps rewriting, so that reads meet writes often.
    constexpr int focusSlots = 8;

    std::thread host(
        [&]
        {
            std::mt19937 random(1);
            std::uniform_int_distribution<int> value(-18, 100), global(0, ZefManager::numGlobals - 1);
            const int automated[] = {10, 79, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
            int seenBlocks = 0;
            for (int round = 0; !stop.load(); ++round)
            {
                if (round % 256 == 255) // at most 512 edits a block
                    waitForAudioBlock(seenBlocks);
                manager.setParameter(automated[round % 15], value(random) % 19);
                const int g = global(random);
                if (g != ZefGlobals::accuracy) // keeps the voice at MEDIUM: the test's pace
                {
                    const auto& info = ZefManager::globalParameterInfo[g];
                    manager.setGlobalParameter(g, info.min + (info.max - info.min) * (round % 5) / 4.0f);
                }
                if (round % 4 == 0)
                    std::this_thread::sleep_for(pace);
            }
        });

    std::vector<Observation> observations;
    observations.reserve(200000);
    int deferredChanges = 0;
    std::thread audio(
        [&]
        {
            std::mt19937 random(2);
            std::uniform_int_distribution<int> program(0, focusSlots - 1), small(0, 15);
            std::array<float, 128> left{}, right{};
            manager.renderBlock(left.data(), right.data(), 64);
            manager.midiIn(0x90, 60, 100);
            for (int block = 0; !stop.load(); ++block)
            {
                for (int change = 0; change < 4; ++change)
                {
                    const int slot = program(random);
                    manager.setCurrentProgram(slot);
                    if (manager.hasPendingProgramChange())
                    {
                        ++deferredChanges;
                    }
                    else if (observations.size() < observations.capacity())
                    {
                        // Nothing reaches the blocks between the load and this look.
                        Observation seen;
                        seen.slot = slot;
                        for (int i = 0; i < ZefManager::numParameters; ++i)
                        {
                            const auto [m, k] = manager.parameterMap[static_cast<size_t>(i)];
                            seen.values[static_cast<size_t>(i)] =
                                static_cast<std::int8_t>(manager.getModule(m).getParameter(k));
                        }
                        observations.push_back(seen);
                    }
                }
                manager.setParameter(block % 2 == 0 ? 113 : 10, small(random)); // NRPN
                manager.setGlobalParameter(ZefGlobals::globalTranspose,
                                           static_cast<float>(small(random) - 8));
                manager.midiIn(0xB0, 2, static_cast<std::uint8_t>(64 + small(random)));
                if (block % 16 == 0)
                    manager.midiIn(0x90, static_cast<std::uint8_t>(48 + small(random)), 100);
                std::fill(left.begin(), left.end(), 0.0f);
                std::fill(right.begin(), right.end(), 0.0f);
                manager.renderBlock(left.data(), right.data(), static_cast<int>(left.size()));
                for (float s : left)
                    ASSERT_TRUE(std::isfinite(s));
                audioBlocks.fetch_add(1);
            }
        });

    std::atomic<long> viewReads{0};
    std::thread view(
        [&]
        {
            std::mt19937 random(3);
            std::uniform_int_distribution<int> parameter(0, ZefManager::numParameters - 1),
                program(0, ZefManager::numPrograms - 1);
            std::vector<float> sweep(2048);
            while (!stop.load())
            {
                const int i = parameter(random);
                const auto& d = manager.getParameterDescriptions()[static_cast<size_t>(i)];
                const int value = manager.getParameter(i);
                EXPECT_TRUE(value >= d.minimum && value <= d.maximum);
                EXPECT_FALSE(manager.getParameterValueText(i).empty());
                EXPECT_STREQ(manager.getParameterName(i), d.name);
                EXPECT_LE(manager.getProgramName(program(random)).size(), 12u);
                (void)manager.getGlobalParameter(i % ZefManager::numGlobals);
                const ZefLiveValues live = manager.getLiveValues();
                EXPECT_TRUE(std::isfinite(live.breath) && std::isfinite(live.vibratoSmoothed));
                const auto& tap = manager.getScopeBuffer(4 + i % 2);
                const auto taken = tap.copySweep(sweep.data(), static_cast<int>(sweep.size()));
                for (int k = 0; k < taken.count; ++k)
                    ASSERT_TRUE(std::isfinite(sweep[static_cast<size_t>(k)]));
                (void)tap.note.load();
                (void)manager.getEditBuffer();
                (void)manager.getProgram(program(random));
                (void)manager.createProgramChunk();
                (void)manager.createGlobalChunk();
                const int current = manager.getCurrentProgram();
                EXPECT_TRUE(current >= 0 && current < ZefManager::numPrograms);
                viewReads.fetch_add(1);
            }
        });

    // The message thread: bank edits, announcements and the listener list.
    // Writing a slot queues nothing for the audio thread and goes unpaced;
    // the loads are paced.
    std::uniform_int_distribution<int> program(0, focusSlots - 1);
    // A loaded machine may schedule the audio thread rarely: the run lasts
    // until it has rendered enough blocks to meet the other threads often.
    const auto deadline = Clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0, seenBlocks = 0;
    for (; (Clock::now() < deadline || audioBlocks.load() < 200) && Clock::now() < giveUp; ++rounds)
    {
        if (rounds % 8 == 7) // at most eight loads of 124 edits a block
            waitForAudioBlock(seenBlocks);
        const int a = program(random), b = program(random);
        for (int burst = 0; burst < 32; ++burst)
        {
            const int slot = (b + burst) % focusSlots;
            manager.setProgram(slot, pool[static_cast<size_t>(rounds * 32 + burst) % pool.size()]);
            remember(slot);
        }
        bool loaded = false;
        switch (rounds % 8)
        {
            case 0:
                manager.storeProgram(a);
                remember(a);
                break;
            case 1:
                manager.swapPrograms(a, b);
                remember(a);
                remember(b);
                loaded = true;
                break;
            case 2:
                manager.setProgramName(a, ("N" + std::to_string(rounds)).c_str());
                remember(a);
                break;
            case 3:
                manager.setProgram(a, randomRecord(manager, random, rounds));
                remember(a);
                break;
            case 4:
                if (rounds % 64 == 4)
                {
                    ZefManager::Bank bank;
                    for (int p = 0; p < ZefManager::numPrograms; ++p)
                        bank[static_cast<size_t>(p)] = randomRecord(manager, random, rounds * 1000 + p);
                    manager.setBank(bank);
                    for (int p = 0; p < ZefManager::numPrograms; ++p)
                        remember(p);
                }
                break;
            case 5:
            {
                const ProgramRecord before = manager.getProgram(a);
                manager.memoryProtect = true;
                manager.storeProgram(a);
                manager.memoryProtect = false;
                EXPECT_EQ(std::memcmp(manager.getProgram(a).bytes(), before.bytes(), ProgramRecord::size), 0);
                break;
            }
            case 6:
            {
                std::array<std::uint8_t, ZefManager::programChunkSize> chunk{
                    'V', 'L', 'M', 'P', 1, 0, 27, 0, 0, ProgramRecord::size};
                const ProgramRecord record = randomRecord(manager, random, -rounds);
                std::memcpy(chunk.data() + 10, record.bytes(), ProgramRecord::size);
                manager.applyProgramRecord(chunk.data(), chunk.size());
                loaded = true;
                break;
            }
            default:
                manager.setCurrentProgram(a);
                manager.selectParameter(b % ZefManager::numParameters);
                loaded = true;
                break;
        }
        manager.deliverPendingChanges();
        if (loaded)
            std::this_thread::sleep_for(4 * pace);
    }
    stop = true;
    host.join();
    audio.join();
    view.join();
    manager.removeListener(&juggler);
    manager.removeListener(&first);
    manager.removeListener(&second);

    // Every program the audio thread applied at once is a record that was
    // stored in its slot, in every byte that only program loads write.
    int unknown = 0;
    for (const auto& seen : observations)
        unknown +=
            everStored[static_cast<size_t>(seen.slot)].count(loadedPart(manager, seen.values)) == 0 ? 1 : 0;
    EXPECT_EQ(unknown, 0) << "of " << observations.size() << " program changes";
    EXPECT_GT(observations.size(), 10u);
    EXPECT_GT(viewReads.load(), 0);
    EXPECT_EQ(first.callsWhileAbsent.load() + second.callsWhileAbsent.load(), 0);
    EXPECT_GT(first.calls.load() + second.calls.load(), 0);
    std::printf(
        "%d message rounds, %d audio blocks, %zu program changes checked, %d deferred, %ld view reads\n",
        rounds, audioBlocks.load(), observations.size(), deferredChanges, viewReads.load());
}
