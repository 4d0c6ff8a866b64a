/*
 * Tests ZefManager: its parameter numbering, programs and globals, its chunks, its rendering, and
 * how it announces changes. Most tests use a fixture that joins a manager running at 44.1 kHz to a
 * listener that writes its calls down as text, so one comparison checks both the content and the
 * order of announcements. Calls made on the test's own thread can reach the listener at once.
 * Changes made on another thread, or after the test's thread has rendered, wait as flags until
 * deliverPendingChanges hands them over. The closing tests run real audio and writer threads
 * against one manager and join them before reading its state.
 */
#include "engine/ZefManager.h"
#include "engine/effects/ZefMasterEQ.h"
#include "engine/voice/ZefCore.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** Records every listener call as text, in order. */
struct RecordingListener : ZefManagerListener
{
    std::vector<std::string> calls;

    void parameterChanged(int i) override { calls.push_back("parameter " + std::to_string(i)); }
    void selectedParameterChanged(int i) override { calls.push_back("selected " + std::to_string(i)); }
    void programChanged() override { calls.push_back("program"); }
    void programNameChanged() override { calls.push_back("name"); }
    void programSlotChanged(int p) override { calls.push_back("slot " + std::to_string(p)); }
    void programStored(int p) override { calls.push_back("stored " + std::to_string(p)); }
    void globalParameterChanged(int i, float v) override
    {
        calls.push_back("global " + std::to_string(i) + " " + std::to_string(v));
    }
    void selectedGlobalParameterChanged(int i) override
    {
        calls.push_back("selected global " + std::to_string(i));
    }
    void changeBatchFinished() override { calls.push_back("batch"); }

    // Counts the calls that begin with the prefix, since rfind from position 0 can match only
    // there. The trailing space in a prefix such as "global " matters little there, but "selected
    // " would take in both "selected 12" and "selected global 3".
    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// gtest builds a new fixture for each test, so every test starts with program 0 loaded, default
// globals and an empty call list.
struct ManagerFixture : ::testing::Test
{
    ZefManager manager;
    RecordingListener listener;

    void SetUp() override
    {
        // The sample counts in the tests rest on this rate: 44100 samples are one second and 4410
        // a tenth.
        manager.setSampleRate(44100.0);
        manager.addListener(&listener);
    }

    /** Renders n stereo samples of silent input; returns the left channel. */
    std::vector<float> render(int n, std::vector<float>* rightOut = nullptr)
    {
        // The vectors start as zeros, which is the silent input. renderBlock works in place, so
        // the same buffers hold the output afterwards.
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        manager.renderBlock(left.data(), right.data(), n);
        if (rightOut != nullptr)
            *rightOut = right;
        return left;
    }

    static std::vector<std::uint8_t> programChunk(int major, int minor, int patch,
                                                  const ProgramRecord& record)
    {
        // The header takes ten bytes: a four-byte tag, three version bytes, and three bytes that
        // end in the record length, 135. With the record behind it the chunk is 145 bytes long.
        std::vector<std::uint8_t> chunk{'V',
                                        'L',
                                        'M',
                                        'P',
                                        static_cast<std::uint8_t>(major),
                                        static_cast<std::uint8_t>(minor),
                                        static_cast<std::uint8_t>(patch),
                                        0,
                                        0,
                                        135};
        chunk.insert(chunk.end(), record.bytes(), record.bytes() + ProgramRecord::size);
        return chunk;
    }
};
} // namespace

TEST_F(ManagerFixture, ConstructionMapsTheParametersAndSetsTheDefaults)
{
    EXPECT_EQ(manager.parameterCount, 124);
    // Each entry is the global index of a block's first parameter, so the differences give the
    // block sizes: 109, 2, 2, 4, 4 and, up to the total of 124, 3. Index 123 is therefore block 5,
    // local index 123 - 121 = 2.
    EXPECT_EQ(manager.moduleStart, (std::array<int, 6>{0, 109, 111, 113, 117, 121}));
    EXPECT_EQ(manager.parameterMap[108].module, 0);
    EXPECT_EQ(manager.parameterMap[109].module, 1);
    EXPECT_EQ(manager.parameterMap[123].module, 5);
    EXPECT_EQ(manager.parameterMap[123].localIndex, 2);
    EXPECT_STREQ(manager.getParameterName(116), "DL:MIX");
    for (int i = 0; i < ZefManager::numGlobals; ++i)
        EXPECT_EQ(manager.getGlobalParameter(i), ZefManager::globalParameterInfo[i].defaultValue) << i;
    EXPECT_EQ(manager.nrpnState, (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(manager.getProgramName(0), "Wind Lead");
    // The edit buffer begins as a byte-for-byte copy of slot 0, covering the name and terminator
    // as well as the parameters.
    EXPECT_EQ(std::memcmp(manager.getEditBuffer().bytes(), manager.getProgram(0).bytes(), 135), 0);
    // Programs past the built-in ones start as copies of the first.
    EXPECT_EQ(std::memcmp(manager.getProgram(127).bytes(), manager.getProgram(0).bytes(), 135), 0);
    EXPECT_EQ(manager.getCore().getParameter(7), 100); // blocks hold their defaults
}

TEST_F(ManagerFixture, EmptyRenderChangesNothingAndKeepsTheRequests)
{
    manager.requestAutoTune();
    manager.setGlobalParameter(28, 30.0f);
    // Null buffers are accepted with a count of zero. Both requests must outlive such a call,
    // because no sample was rendered in which they could have been carried out.
    manager.renderBlock(nullptr, nullptr, 0);
    float sample = 0.0f;
    manager.renderBlock(&sample, nullptr, 0);
    EXPECT_TRUE(manager.autoTuneRequest.load());
    EXPECT_TRUE(manager.analogChanged.load());
}

TEST_F(ManagerFixture, AutoTuneMutesOneSecondThenWarmsUp)
{
    manager.setGlobalParameter(29, 100.0f); // noise makes the output audible
    manager.setGlobalParameter(28, 70.0f);
    render(64);
    EXPECT_EQ(manager.analogValue, 70.0f);

    // The request itself changes nothing audible; the next render picks it up and outputs exactly
    // 44100 zero samples, one second at this rate.
    manager.requestAutoTune();
    const auto muted = render(44100);
    for (size_t i = 0; i < muted.size(); ++i)
        ASSERT_EQ(muted[i], 0.0f) << i;
    // Once the mute ends the analog value stands at 10, where the warm-up starts, and no longer at
    // the 70 set above.
    EXPECT_EQ(manager.analogValue, 10.0f);

    const auto after = render(100);
    EXPECT_NE(after[99], 0.0f);

    // Writing the elapsed seconds directly saves rendering half an hour of audio. The value rises
    // in a straight line over 1800 seconds from 10 to the setting of 70, so 900 seconds give 10 +
    // 60 x 0.5 = 40. One rendered sample is enough to recompute it.
    manager.warmupElapsed = 900.0;
    render(1);
    EXPECT_NEAR(manager.analogValue, 40.0f, 1e-3f);
    manager.warmupElapsed = 1800.0;
    render(1);
    EXPECT_EQ(manager.analogValue, 70.0f);
    // The core receives the analog value divided by 1000: 70 becomes 0.07.
    EXPECT_NEAR(manager.getCore().analogDetune, 0.07f, 1e-7f);

    // A new analog setting ends the warm-up on the next sample.
    manager.requestAutoTune();
    // One sample more than the mute lasts, so that the warm-up is already running when the new
    // setting arrives.
    render(44101);
    manager.setGlobalParameter(28, 30.0f);
    render(1);
    EXPECT_EQ(manager.analogValue, 30.0f);
    EXPECT_FALSE(manager.warming);
}

TEST_F(ManagerFixture, MonoOutputIsTheAverageOfBothChannels)
{
    // A second engine with the same settings renders the same material in stereo. The comparison
    // works only because two fresh engines produce the same noise.
    ZefManager stereo;
    stereo.setSampleRate(44100.0);
    for (auto* m : {&manager, &stereo})
        m->setGlobalParameter(29, 80.0f);

    std::vector<float> monoBuffer(512, 0.0f), left(512, 0.0f), right(512, 0.0f);
    manager.renderBlock(monoBuffer.data(), nullptr, 512);
    stereo.renderBlock(left.data(), right.data(), 512);
    for (size_t i = 0; i < 512; ++i)
        ASSERT_NEAR(monoBuffer[i], (left[i] + right[i]) * 0.5f, 1e-7f) << i;
    // Were both channels equal, the loop above would also pass for a mono output that simply
    // copied one of them.
    EXPECT_NE(left[100], right[100]);
}

TEST_F(ManagerFixture, NoiseLoopAdvancesAtLevelZeroAndFollowsTheRate)
{
    // The loop position moves one frame per output sample even while the noise level is zero, so
    // raising the level later joins a loop that has been running all along.
    const auto start = manager.noiseLoop.position;
    render(1000);
    EXPECT_EQ(manager.noiseLoop.position, start + 1000);
    EXPECT_EQ(manager.noiseLoop.gain, 0.0f);
    manager.setGlobalParameter(29, 50.0f);
    // The level acts as a square: (50 / 100) squared is 0.25.
    EXPECT_EQ(manager.noiseLoop.gain, 0.25f);

    EXPECT_EQ(manager.noiseLoop.left.size(), 507082u) << "the recording's own length at its own rate";
    // The blocks run within their limits; the loop is read once per output
    // sample, so it follows the host's rate even outside them.
    struct Case
    {
        // The rate asked for, the rate the blocks end up with, and the resulting length of the
        // noise loop in frames.
        double requested, blocks;
        size_t loopFrames;
    };
    // Block rates are held within 22050 and 384000, while the loop length scales with the
    // requested rate: 507082 x 48000 / 44100 is about 551925.99, giving 551926 frames. A rate that
    // is not a number leaves the blocks at the lower limit and the loop empty.
    for (const auto c : {Case{8000.0, 22050.0, 91988}, Case{768000.0, 384000.0, 8830816},
                         Case{48000.0, 48000.0, 551926}, Case{std::nan(""), 22050.0, 0}})
    {
        manager.setSampleRate(c.requested);
        EXPECT_EQ(manager.getCore().sampleRate, c.blocks);
        EXPECT_EQ(manager.noiseLoop.left.size(), c.loopFrames) << c.requested;
    }
}

TEST_F(ManagerFixture, ProgramNamesAndAnnouncements)
{
    // Slot 5 is not the current program, so its name changes in the bank without any announcement.
    manager.setProgramName(5, "Other");
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(manager.getProgramName(5), "Other");

    // Renaming the current program changes the edit buffer only. getProgramName reads the edit
    // buffer for the current program and the slot for the others, which is why the two name checks
    // below differ.
    manager.setProgramName(0, "Edited");
    EXPECT_EQ(listener.calls, std::vector<std::string>{"name"});
    EXPECT_EQ(manager.getProgramName(0), "Edited");
    EXPECT_EQ(manager.getProgram(0).getName(), "Wind Lead"); // the stored slot is unchanged

    listener.calls.clear();
    manager.setCurrentProgram(1);
    // A load on this thread announces the name before the program. The parameters do not appear
    // here, because they travel through the flags.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"name", "program"}));
    EXPECT_EQ(manager.getProgramName(1), "Brass");
}

TEST_F(ManagerFixture, StoredNamesCarryNoBytesOfAnEarlierName)
{
    // The ten-byte name field must be zero from the end of the name onwards, so records with equal
    // names are also equal as bytes.
    const std::uint8_t myTpt[10] = {'M', 'y', ' ', 'T', 'p', 't', 0, 0, 0, 0};
    auto holdsMyTpt = [&](const ProgramRecord& record) { return std::memcmp(record.name.data(), myTpt, 10) == 0; };

    // Renamed in its slot, in the edit buffer, and stored from there.
    manager.setProgramName(5, "Muted Tpt");
    manager.setProgramName(5, "My Tpt");
    EXPECT_TRUE(holdsMyTpt(manager.getProgram(5)));
    manager.setProgramName(0, "Muted Tpt");
    manager.setProgramName(0, "My Tpt");
    manager.storeProgram(9);
    EXPECT_TRUE(holdsMyTpt(manager.getEditBuffer()));
    EXPECT_TRUE(holdsMyTpt(manager.getBank()[9]));

    // A record from outside with bytes after its name's end.
    ProgramRecord stale = manager.getProgram(3);
    // These are the very bytes such an incomplete copy leaves behind: the name ends at position 6,
    // yet 7 and 8 still hold letters. Both setProgram and applyProgramRecord have to clear them on
    // the way in.
    const std::uint8_t field[10] = {'M', 'y', ' ', 'T', 'p', 't', 0, 'p', 't', 0};
    std::memcpy(stale.name.data(), field, 10);
    manager.setProgram(11, stale);
    EXPECT_TRUE(holdsMyTpt(manager.getProgram(11)));
    manager.applyProgramRecord(programChunk(1, 0, 27, stale).data(), ZefManager::programChunkSize);
    EXPECT_TRUE(holdsMyTpt(manager.getEditBuffer()));
}

TEST_F(ManagerFixture, StoreIsRefusedWhileMemoryIsProtected)
{
    // The new name makes the edit buffer differ from slot 9, so the later checks can tell a
    // refused store from a completed one.
    manager.setProgramName(0, "Mine");
    const ProgramRecord before = manager.getProgram(9);
    manager.memoryProtect = true;
    listener.calls.clear();
    manager.storeProgram(9);
    // A refused store is silent: the slot keeps its bytes and the listener hears nothing.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(std::memcmp(manager.getProgram(9).bytes(), before.bytes(), 135), 0);

    manager.memoryProtect = false;
    manager.storeProgram(9);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"stored 9"});
    EXPECT_EQ(manager.getProgram(9).getName(), "Mine");
}

TEST_F(ManagerFixture, SwapExchangesSlotsAndAnnouncesInOrder)
{
    const ProgramRecord three = manager.getProgram(3), four = manager.getProgram(4);
    listener.calls.clear();
    // The second slot becomes the current program and is loaded after the exchange, so the edit
    // buffer holds what slot 3 held before. The load is announced first, then both slots in
    // argument order.
    manager.swapPrograms(3, 4);
    EXPECT_EQ(std::memcmp(manager.getProgram(4).bytes(), three.bytes(), 135), 0);
    EXPECT_EQ(std::memcmp(manager.getProgram(3).bytes(), four.bytes(), 135), 0);
    EXPECT_EQ(manager.getCurrentProgram(), 4);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"name", "program", "slot 3", "slot 4"}));
    EXPECT_EQ(manager.getProgramName(4), three.getName());
}

TEST_F(ManagerFixture, ChangesFromAnotherThreadArriveThroughThePump)
{
    std::thread audio(
        [this]
        {
            manager.setCurrentProgram(2);
            manager.setGlobalParameter(16, -3.7f);
            manager.swapPrograms(5, 6);
        });
    // Joining before looking at the results makes the other thread's writes visible here and
    // leaves nobody else touching the manager.
    audio.join();
    EXPECT_TRUE(listener.calls.empty());
    // The fraction is cut off towards zero, so -3.7 becomes -3 and not -4. The core has the value
    // already, before the pump has run; only the announcement waits.
    EXPECT_EQ(manager.getCore().globalTranspose, -3.0f);

    manager.deliverPendingChanges();
    // Loading a program flags all 124 parameters, whether or not their values differ.
    EXPECT_EQ(listener.count("parameter "), 124u);
    // Two loads took place, of program 2 and then of program 6 by the swap, but a flag remembers
    // only that something happened. They arrive as one call, and no separate name call comes with
    // it.
    EXPECT_EQ(listener.count("program"), 1u);
    EXPECT_EQ(listener.count("name"), 0u);
    EXPECT_EQ(listener.count("global 16"), 1u);
    EXPECT_EQ(listener.count("slot "), 2u);
    EXPECT_EQ(listener.calls.back(), "batch");

    listener.calls.clear();
    // Delivery clears the flags, so a second pump has nothing left to report but the end of the
    // batch.
    manager.deliverPendingChanges();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"batch"});
}

TEST_F(ManagerFixture, EveryAnnouncingCallOffTheMessageThreadRaisesAFlag)
{
    ProgramRecord record = manager.getProgram(3);
    record.setName("Imported");
    const auto chunk = programChunk(1, 0, 27, record);
    // The order of calls matters for the checks below: slot 9 is stored while the edit buffer is
    // still called "Renamed", and only then does the chunk replace it with "Imported".
    std::thread other(
        [&]
        {
            manager.setProgramName(0, "Renamed"); // the current program
            manager.setProgramName(40, "Quiet");  // not current: nothing to announce
            manager.storeProgram(9);
            manager.setProgram(10, record);
            manager.applyProgramRecord(chunk.data(), chunk.size());
            manager.selectParameter(12);
            manager.selectGlobalParameter(3);
        });
    other.join();
    EXPECT_TRUE(listener.calls.empty());

    manager.deliverPendingChanges();
    // Delivery follows a fixed order by kind, not the order of the calls. It also reports the
    // final state: parameter 12 was selected first, but selecting global 3 cleared it, so
    // "selected -1" arrives.
    std::vector<std::string> expected;
    for (int i = 0; i < ZefManager::numParameters; ++i)
        expected.push_back("parameter " + std::to_string(i));
    for (const char* call : {"selected -1", "selected global 3", "slot 10", "stored 9", "name", "batch"})
        expected.push_back(call);
    EXPECT_EQ(listener.calls, expected);
    EXPECT_EQ(manager.getProgramName(0), "Imported");
    EXPECT_EQ(manager.getProgramName(9), "Renamed");
    EXPECT_EQ(manager.getProgramName(40), "Quiet");
}

TEST_F(ManagerFixture, SlotsAndBanksAreWrittenWholeAndAnnounced)
{
    ZefManager::Bank bank = manager.getBank();
    for (int p = 0; p < ZefManager::numPrograms; ++p)
    {
        auto& record = bank[static_cast<size_t>(p)];
        // The remainder keeps the value at 99 or less, inside the limit of 100 for parameter 10,
        // and gives neighbouring slots different contents.
        record.parameters[10] = static_cast<std::int8_t>(p % 100);
        record.setName(("Bank " + std::to_string(p)).c_str());
    }
    const ProgramRecord editBefore = manager.getEditBuffer();
    manager.setBank(bank);
    EXPECT_EQ(listener.count("slot "), 128u);
    EXPECT_EQ(listener.calls[127], "slot 127");
    const ZefManager::Bank stored = manager.getBank();
    EXPECT_EQ(std::memcmp(stored.data(), bank.data(), sizeof bank), 0);
    // The edit buffer and the current program are the user's until a load.
    EXPECT_EQ(std::memcmp(manager.getEditBuffer().bytes(), editBefore.bytes(), 135), 0);
    // For the current program the name comes from the edit buffer, which setBank leaves alone;
    // slot 1 is not current and shows its new name at once.
    EXPECT_EQ(manager.getProgramName(0), "Wind Lead");
    EXPECT_EQ(manager.getProgramName(1), "Bank 1");

    listener.calls.clear();
    manager.setProgram(7, bank[0]);
    manager.setProgram(128, bank[1]); // out of range: nothing
    manager.setProgram(-1, bank[1]);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"slot 7"});
    EXPECT_EQ(manager.getProgram(7).getName(), "Bank 0");
    // Reading a slot out of range returns a default-constructed record instead of failing.
    EXPECT_EQ(std::memcmp(manager.getProgram(200).bytes(), ProgramRecord{}.bytes(), 135), 0);

    manager.setCurrentProgram(7);
    // Slot 7 now holds bank[0], whose parameter 10 was set to 0 % 100 = 0.
    EXPECT_EQ(manager.getParameter(10), 0);
    EXPECT_EQ(manager.getProgramName(7), "Bank 0");
}

TEST_F(ManagerFixture, DescriptionsComeFromTheBlocks)
{
    const auto& descriptions = manager.getParameterDescriptions();
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        // The map turns the global index into a block and that block's own index, so each
        // description can be compared with the answer of the block it was taken from.
        const auto [m, k] = manager.parameterMap[static_cast<size_t>(i)];
        auto& block = manager.getModule(m);
        const auto& d = descriptions[static_cast<size_t>(i)];
        EXPECT_STREQ(d.name, block.getParameterName(k)) << i;
        EXPECT_EQ(d.minimum, block.getParameterMin(k)) << i;
        EXPECT_EQ(d.maximum, block.getParameterMax(k)) << i;
        EXPECT_EQ(d.defaultValue, block.getParameterDefault(k)) << i;
        int count = 0;
        EXPECT_EQ(d.valueNames, block.getParameterValueStringArray(k, count)) << i;
        EXPECT_EQ(d.numValueNames, count) << i;
    }
    EXPECT_STREQ(descriptions[8].name, "EXT SRC");
    EXPECT_EQ(descriptions[8].textFor(2), "SOUNDFONT");
    // A value with no name of its own is shown as its number.
    EXPECT_EQ(descriptions[8].textFor(3), "3");
    EXPECT_EQ(descriptions[121].minimum, -18);
    // Comparing addresses shows that the descriptions are the table itself and not a copy of it.
    EXPECT_EQ(&ZefManager::getGlobalDescriptions()[1], &ZefManager::globalParameterInfo[1]);

    // The edit buffer's value limited to the range; indices out of range
    // answer harmlessly.
    manager.setParameter(10, 120);
    EXPECT_EQ(manager.getParameter(10), 100);
    manager.setParameter(121, -30);
    EXPECT_EQ(manager.getParameter(121), -18);
    EXPECT_EQ(manager.getParameterValueText(121), "-18");
    for (int bad : {-1, 124, 1000})
    {
        EXPECT_EQ(manager.getParameter(bad), 0);
        EXPECT_STREQ(manager.getParameterName(bad), "");
        EXPECT_EQ(manager.getParameterValueText(bad), "");
        EXPECT_EQ(manager.getGlobalParameter(bad), 0.0f);
        // The setters have no check of their own here: for an index out of range they just have to
        // return.
        manager.setParameter(bad, 1);
        manager.setGlobalParameter(bad, 1.0f);
    }
}

TEST_F(ManagerFixture, LiveValuesArePublishedAtTheEndOfEachBlock)
{
    manager.midiIn(0xB0, 2, 127);                    // breath
    manager.midiIn(0xB0, 5, 64);                     // glide controller
    // The second data byte is the high part of the bend: 0x60 x 128 = 12288, and (12288 - 8192) /
    // 8192 = 0.5 of the upward range.
    manager.midiIn(0xE0, 0, 0x60);                   // bend up
    EXPECT_EQ(manager.getLiveValues().breath, 0.0f); // not yet published
    render(64);
    const ZefLiveValues live = manager.getLiveValues();
    EXPECT_EQ(live.breath, 1.0f);
    EXPECT_EQ(live.glideController, 64.0f / 127.0f);
    EXPECT_EQ(live.pitchBend, 0.5f);
    EXPECT_EQ(live.vibratoSmoothed, manager.getCore().vibratoSmoothed);
    EXPECT_EQ(&manager.getScopeBuffer(4), &manager.getCore().scopeBuffers[4]);
    // An index past the last scope buffer is answered with buffer 5, so the returned reference is
    // valid.
    EXPECT_EQ(&manager.getScopeBuffer(9), &manager.getCore().scopeBuffers[5]);
}

TEST_F(ManagerFixture, TheAudioThreadNeitherAnnouncesNorAllocates)
{
    render(64); // this thread is the audio thread from here on
    // The counter starts after the first render, so the vectors of the render helper are not
    // counted. The block below uses arrays on the stack for the same reason.
    const AllocationCounter allocations;
    manager.setCurrentProgram(4);
    manager.setParameter(20, 33);
    manager.setGlobalParameter(16, 2.0f);
    manager.selectParameter(5);
    manager.midiIn(0x90, 60, 100);
    manager.midiIn(0xB0, 2, 100);
    std::array<float, 256> left{}, right{};
    manager.renderBlock(left.data(), right.data(), 256);
    EXPECT_EQ(allocations.count(), 0);
    // The changes already act on the engine, as the next checks show, but the listener must hear
    // nothing until the pump runs on the message thread.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(manager.getCurrentProgram(), 4);
    EXPECT_EQ(manager.getCore().heldNotes, 1);
    EXPECT_EQ(manager.getCore().globalTranspose, 2.0f);
}

TEST_F(ManagerFixture, ParameterWritesAndValueTexts)
{
    manager.setParameter(8, 1);
    EXPECT_EQ(manager.getEditBuffer().parameters[8], 1);
    EXPECT_EQ(manager.getParameterValueText(8), "NOISE");
    manager.setParameter(121, -12);
    EXPECT_EQ(manager.getParameterValueText(121), "-12");
    manager.setParameter(63, 2);
    EXPECT_EQ(manager.getParameterValueText(63), "2");
    EXPECT_TRUE(listener.calls.empty()); // parameter writes go through the flags
    manager.deliverPendingChanges();
    // The parameters arrive in index order, although 121 was written before 63.
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"parameter 8", "parameter 63", "parameter 121", "batch"}));
}

TEST_F(ManagerFixture, SelectionIsExclusive)
{
    manager.selectParameter(12);
    manager.selectGlobalParameter(3);
    EXPECT_EQ(manager.getSelectedParameter(), -1);
    manager.selectGlobalParameter(-1);
    // Every selecting call reports both kinds, its own first. Selecting a global also clears the
    // parameter selection, even when the global index is -1.
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"selected 12", "selected global -1", "selected global 3",
                                        "selected -1", "selected global -1", "selected -1"}));

    // -1 clears a parameter selection and leaves a selected global alone.
    manager.selectParameter(7);
    manager.selectParameter(-1);
    EXPECT_EQ(manager.getSelectedParameter(), -1);
    manager.selectGlobalParameter(5);
    listener.calls.clear();
    manager.selectParameter(-1);
    EXPECT_EQ(manager.getSelectedGlobalParameter(), 5);
    // The second call repeats the selected global, so a listener that follows both calls ends up
    // with the right one.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"selected -1", "selected global 5"}));
}

TEST_F(ManagerFixture, GlobalsAreValidatedAppliedAndAnnounced)
{
    // 450 is out of range and ends as 440. That is not the nearest limit, since 442 is accepted
    // right after.
    manager.setGlobalParameter(1, 450.0f);
    EXPECT_EQ(manager.getGlobalParameter(1), 440.0f);
    manager.setGlobalParameter(1, 442.0f);
    EXPECT_FLOAT_EQ(manager.getCore().tuningRatio, 442.0f / 440.0f);
    manager.setGlobalParameter(27, 2.0f);
    EXPECT_EQ(manager.getCore().requestedOversampling.load(), 64);
    manager.setGlobalParameter(27, 0.5f);
    EXPECT_EQ(manager.getCore().requestedOversampling.load(), 4);
    manager.setGlobalParameter(2, 96.0f);
    EXPECT_EQ(manager.getCore().breathControllerNumber, 96);
    manager.setGlobalParameter(0, 50.0f);
    // The master level is squared like the noise level: (50 / 100) squared is 0.25.
    EXPECT_FLOAT_EQ(manager.masterEQ->levelTarget, 0.25f);
    manager.setGlobalParameter(11, 0.0f);
    EXPECT_EQ(manager.getCore().filter.allpassGain, 1.0f);
    manager.setGlobalParameter(14, -20.0f);
    // The setting is in decibels: 10 to the power of -20 / 20 is 0.1.
    EXPECT_NEAR(manager.getCore().filter.bandPassGain, 0.1f, 1e-6f);
    manager.setGlobalParameter(22, 1.0f);
    // The setting is in milliseconds and the core keeps seconds, so 1 becomes 0.001.
    EXPECT_FLOAT_EQ(manager.getCore().vibratoSmoothingTime, 0.001f);
    // The listener is given the value that was kept, not the 450 that was asked for. Each of the
    // nine calls above produces one announcement.
    EXPECT_EQ(listener.calls.front(), "global 1 440.000000");
    EXPECT_EQ(listener.count("global "), 9u);
}

TEST_F(ManagerFixture, BypassFadesTheEffectOutOverATenthOfASecond)
{
    manager.setGlobalParameter(17, 1.0f);
    auto& exciter = manager.getModule(1);
    EXPECT_EQ(exciter.bypassTarget, 1.0f);
    // The fade lasts 4410 samples at 44.1 kHz. One sample short of that the bypass is about 4409 /
    // 4410 = 0.9998, and the next sample must land on exactly 1 rather than close to it.
    render(4409);
    EXPECT_GT(exciter.bypass, 0.99f);
    EXPECT_LT(exciter.bypass, 1.0f);
    render(1);
    EXPECT_EQ(exciter.bypass, 1.0f);
    manager.setGlobalParameter(17, 0.0f);
    render(4410);
    EXPECT_EQ(exciter.bypass, 0.0f);
}

TEST_F(ManagerFixture, ProgramChunksAreAppliedByVersion)
{
    ProgramRecord record = manager.getProgram(7);
    record.parameters[17] = 100; // S1 VCF EG SUSTN
    record.parameters[16] = 30;  // DECAY: a sustain of 100 forces it to 0 when converted
    record.setName("Chunk");
    // A terminator other than zero shows whether loading normalises it; the edit buffer must end
    // up with 0.
    record.terminator = 9;

    auto current = programChunk(1, 0, 27, record);
    manager.applyProgramRecord(current.data(), current.size());
    // Version 1.0.27 is taken as it stands, so the decay of 30 survives next to a sustain of 100.
    // The current program number stays 0, because a chunk only replaces the edit buffer.
    EXPECT_EQ(manager.getEditBuffer().parameters[16], 30);
    EXPECT_EQ(manager.getEditBuffer().name, record.name);
    EXPECT_EQ(manager.getEditBuffer().terminator, 0);
    EXPECT_EQ(manager.getCurrentProgram(), 0);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"name"});

    // The same record marked 1.0.26 counts as the older format and is converted, which sets the
    // decay to 0.
    auto legacy = programChunk(1, 0, 26, record);
    manager.applyProgramRecord(legacy.data(), legacy.size());
    EXPECT_EQ(manager.getEditBuffer().parameters[16], 0);

    const ProgramRecord before = manager.getEditBuffer();
    // Each of these chunks breaks one condition: the length byte, the tag, the number of bytes
    // supplied, or the pointer. A rejected chunk must leave the whole edit buffer untouched, so
    // all 135 bytes are compared.
    auto wrongLength = current;
    wrongLength[9] = 134;
    auto wrongTag = current;
    wrongTag[3] = 'X';
    manager.applyProgramRecord(wrongLength.data(), wrongLength.size());
    manager.applyProgramRecord(wrongTag.data(), wrongTag.size());
    manager.applyProgramRecord(current.data(), current.size() - 1); // cut short
    manager.applyProgramRecord(nullptr, 145);
    EXPECT_EQ(std::memcmp(manager.getEditBuffer().bytes(), before.bytes(), 135), 0);
}

TEST_F(ManagerFixture, GlobalChunksOfThirtyAndThirtyOneValues)
{
    // The last header byte announces 62 bytes, 31 values of two bytes each. Version 1.0.34 still
    // makes the reader take only the first 30.
    std::vector<std::uint8_t> chunk{'V', 'L', 'M', 'G', 1, 0, 34, 0, 0, 62};
    for (int i = 0; i < 31; ++i)
    {
        const float value = ZefManager::globalParameterInfo[i].defaultValue;
        auto raw = static_cast<std::int16_t>(value * ZefManager::globalParameterInfo[i].scale);
        if (i == 1)
            raw = 4500; // 450 Hz: out of range
        if (i == 24)
            raw = 77;
        if (i == 30)
            raw = 55;
        // Values are stored high byte first. The conversion to unsigned makes the shift work on
        // the plain 16 bits of a negative value.
        chunk.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(raw) >> 8));
        chunk.push_back(static_cast<std::uint8_t>(raw & 0xFF));
    }
    // Global 30 is moved off its default first, so that its return to 0 after loading the older
    // chunk can be seen.
    manager.setGlobalParameter(30, 20.0f);
    listener.calls.clear();
    manager.applyGlobalRecord(chunk.data(), chunk.size());
    EXPECT_EQ(manager.getGlobalParameter(1), 440.0f);
    EXPECT_EQ(manager.getGlobalParameter(24), 77.0f);
    EXPECT_EQ(manager.getGlobalParameter(30), 0.0f); // older chunks hold 30 values
    EXPECT_EQ(listener.calls.back(), "global 30 0.000000");

    // From version 1.0.35 the same bytes are read as 31 values, and global 30 takes its 55 from
    // the chunk.
    chunk[6] = 35;
    manager.applyGlobalRecord(chunk.data(), chunk.size());
    EXPECT_EQ(manager.getGlobalParameter(30), 55.0f);
    EXPECT_NEAR(manager.getGlobalParameter(9), 0.675f, 1e-6f);

    // Setting 10 marks the state before each load: global 24 remains 10 if the chunk is refused
    // and becomes 77 if it is accepted.
    manager.setGlobalParameter(24, 10.0f);
    manager.applyGlobalRecord(chunk.data(), chunk.size() - 1); // 31 values need 72 bytes
    EXPECT_EQ(manager.getGlobalParameter(24), 10.0f);
    chunk[6] = 34;
    // The required size follows the version and not the length byte: 10 + 30 x 2 = 70 bytes are
    // enough here, while 31 values need 10 + 62 = 72.
    manager.applyGlobalRecord(chunk.data(), 70); // 30 values fit in 70
    EXPECT_EQ(manager.getGlobalParameter(24), 77.0f);

    chunk[0] = 'X';
    manager.setGlobalParameter(24, 10.0f);
    manager.applyGlobalRecord(chunk.data(), chunk.size());
    EXPECT_EQ(manager.getGlobalParameter(24), 10.0f);
}

TEST_F(ManagerFixture, ChunksRoundTripEveryGlobalValue)
{
    // Every value a global can take on its transport grid survives a save
    // and load, also where value x scale is inexact in single precision.
    ZefManager other;
    for (int i = 0; i < ZefManager::numGlobals; ++i)
    {
        const auto& info = ZefManager::globalParameterInfo[i];
        for (int raw = static_cast<int>(info.min * info.scale);
             raw <= static_cast<int>(info.max * info.scale); ++raw)
        {
            const float value = static_cast<float>(raw) / info.scale;
            // The transport value must be rounded to the nearest step. If it were cut off, a
            // product just below a whole number would come back one step lower.
            ASSERT_EQ(ZefGlobals::toTransport(i, value), raw) << "global " << i << " value " << value;
        }
    }
    manager.setGlobalParameter(21, 1.4f);
    manager.setGlobalParameter(9, 0.333f);
    const auto globalsChunk = manager.createGlobalChunk();
    other.applyGlobalRecord(globalsChunk.data(), globalsChunk.size());
    EXPECT_EQ(other.getGlobalParameter(21), 1.4f);
    EXPECT_EQ(other.getGlobalParameter(9), 0.333f);

    manager.setParameter(40, 77);
    manager.setProgramName(0, "Round");
    // This local variable hides the fixture's programChunk function for the rest of the test.
    const auto programChunk = manager.createProgramChunk();
    EXPECT_EQ(programChunk[6], 27);
    other.applyProgramRecord(programChunk.data(), programChunk.size());
    EXPECT_EQ(other.getEditBuffer().parameters[40], 77);
    EXPECT_EQ(other.getProgramName(0), "Round");
}

TEST(ZefManagerThreads, EditsWhileRenderingStayConsistent)
{
    // One thread renders as an audio device would while this one edits as the
    // user interface would; run under ThreadSanitizer this shows the blocks
    // are only ever touched by the audio thread.
    ZefManager manager;
    manager.setSampleRate(48000.0);
    RecordingListener listener;
    manager.addListener(&listener);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<float> left(256), right(256);
            while (!stop.load())
            {
                // The buffers are used for input and output, so they are refilled before every
                // block; otherwise the engine would process its own last output.
                std::fill(left.begin(), left.end(), 0.1f);
                std::fill(right.begin(), right.end(), -0.1f);
                manager.renderBlock(left.data(), right.data(), 256);
                for (float s : left)
                    ASSERT_TRUE(std::isfinite(s));
                blocks.fetch_add(1);
            }
        });

    // Editing begins only after several blocks, when the audio thread is known to be rendering.
    while (blocks.load() < 4)
        std::this_thread::yield();

    for (int round = 0; round < 200; ++round)
    {
        // The different periods of the edits below make parameter writes, loads, swaps, renames
        // and stores fall together in changing combinations.
        manager.setParameter(round % 124, (round * 7) % 50);
        manager.setGlobalParameter(round % 31, static_cast<float>(round % 3));
        if (round % 20 == 0)
            manager.setCurrentProgram(round % 128);
        if (round % 33 == 0)
            manager.swapPrograms(round % 128, (round + 1) % 128);
        if (round % 17 == 0)
        {
            manager.setProgramName(manager.getCurrentProgram(), "Stress");
            manager.storeProgram(100);
        }
        (void)manager.getParameterValueText(round % 124);
        manager.deliverPendingChanges();
    }

    // Every edit reaches the blocks once the audio thread has run again.
    manager.setParameter(116, 42);
    manager.setGlobalParameter(28, 55.0f);
    manager.midiIn(0x90, 61, 90);
    const int seen = blocks.load();
    // Two blocks are needed. The one in progress when the count was read may have started before
    // the edits; the one after it starts later and must pick them up.
    while (blocks.load() < seen + 2)
        std::this_thread::yield();
    stop = true;
    audio.join();

    // Parameter 116 belongs to the block starting at 113, so it is block 3, local index 116 - 113
    // = 3.
    EXPECT_EQ(manager.getModule(3).getParameter(3), 42);
    EXPECT_EQ(manager.analogTarget, 55.0f);
    EXPECT_EQ(manager.getCore().targetNote, 61.0f);
    EXPECT_GT(listener.count("parameter "), 0u);
}

namespace
{
/** Drives an engine into a waiting program change: a writer keeps renaming a
    slot that is not current while an audio thread asks for the program until
    one request meets the writer at work. The writer stops before this
    returns; the audio thread then writes parameter 20 = 55. */
bool deferProgramChange(ZefManager& manager, int program)
{
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            // Constant renaming keeps the program memory busy, which is what makes a request from
            // the audio thread wait.
            while (!stop.load())
                manager.setProgramName(100, "Busy");
        });
    bool deferred = false;
    std::thread audio(
        [&]
        {
            std::array<float, 64> left{}, right{};
            // Rendering first makes this thread the audio thread, so the requests that follow are
            // treated as coming from it.
            manager.renderBlock(left.data(), right.data(), 64);
            // Requests that do not meet the writer load at once, and the loop tries again. The
            // limit on attempts turns a run without a meeting into a false result instead of an
            // endless loop.
            for (int attempt = 0; attempt < 1000000 && !deferred; ++attempt)
            {
                manager.setCurrentProgram(program);
                deferred = manager.hasPendingProgramChange();
            }
            // Written while the load is still waiting, so it must count as newer than the
            // program's own value. No further block is rendered here, which leaves the request
            // pending for the caller.
            manager.setParameter(20, 55);
        });
    // The audio thread is joined before the writer is told to stop, so the writer is active
    // through all attempts.
    audio.join();
    stop = true;
    writer.join();
    return deferred;
}

/** Renders one block on a thread of its own, which becomes the audio thread. */
void renderOnAnotherThread(ZefManager& manager)
{
    // A separate thread keeps the caller from becoming the audio thread, so it can still edit and
    // pump as the message thread does.
    std::thread audio(
        [&]
        {
            std::array<float, 64> left{}, right{};
            manager.renderBlock(left.data(), right.data(), 64);
        });
    audio.join();
}
} // namespace

TEST(ZefManagerThreads, AProgramChangeMeetingAWriterArrivesAtTheNextBlock)
{
    ZefManager manager;
    manager.setSampleRate(48000.0);
    RecordingListener listener;
    manager.addListener(&listener);
    // Without a request left waiting the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(deferProgramChange(manager, 12));
    const ProgramRecord stored = manager.getProgram(12);

    renderOnAnotherThread(manager);
    EXPECT_FALSE(manager.hasPendingProgramChange());
    EXPECT_EQ(manager.getCurrentProgram(), 12);
    EXPECT_EQ(manager.getProgramName(12), stored.getName());
    // The parameter written after the request keeps its value, in the edit
    // buffer and in the voice; every other one is the program's.
    const ProgramRecord edit = manager.getEditBuffer();
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        const int expected = i == 20 ? 55 : stored.parameters[static_cast<size_t>(i)];
        EXPECT_EQ(edit.parameters[static_cast<size_t>(i)], expected) << i;
        // The first 109 parameters belong to the core under the same numbers, so they can be
        // compared with the edit buffer directly.
        if (i < 109)
        {
            EXPECT_EQ(manager.getCore().getParameter(i), manager.getParameter(i)) << i;
        }
    }
    manager.deliverPendingChanges();
    // Earlier attempts may have loaded the program already, but all loads before the pump share
    // one flag and give one call.
    EXPECT_EQ(listener.count("program"), 1u);
}

TEST(ZefManagerThreads, AWaitingProgramChangeGivesWayToALaterLoad)
{
    ZefManager manager;
    manager.setSampleRate(48000.0);
    ASSERT_TRUE(deferProgramChange(manager, 14));
    manager.setCurrentProgram(15); // asked for after the audio thread's request
    renderOnAnotherThread(manager);
    EXPECT_FALSE(manager.hasPendingProgramChange());
    EXPECT_EQ(manager.getCurrentProgram(), 15);
    // The full comparison includes parameter 20: the 55 written while program 14 was waiting must
    // not carry over into program 15.
    EXPECT_EQ(manager.getEditBuffer().parameters, manager.getProgram(15).parameters);
}
