#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFX.h"
#include "engine/ZefLegacyProgram.h"
#include "engine/ZefManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** How a value reaches the blocks: every setter and load that takes one. */
struct Path
{
    const char* name;
    /** Brings the record (or, for the setter, the values) into the manager. */
    std::function<void(ZefManager&, const ProgramRecord&, const std::vector<int>&)> apply;
    /** Whether apply runs on the audio thread, just before its block. */
    bool onAudioThread = false;
};

std::vector<std::uint8_t> chunkOf(const ProgramRecord& record, int patch)
{
    std::vector<std::uint8_t> chunk{'V', 'L', 'M', 'P', 1, 0, static_cast<std::uint8_t>(patch), 0, 0, 135};
    chunk.insert(chunk.end(), record.bytes(), record.bytes() + ProgramRecord::size);
    return chunk;
}

const std::vector<Path>& paths()
{
    static const std::vector<Path> all = {
        {"setParameter",
         [](ZefManager& m, const ProgramRecord&, const std::vector<int>& values)
         {
             for (int i = 0; i < ZefManager::numParameters; ++i)
                 m.setParameter(i, values[static_cast<size_t>(i)]);
         }},
        {"program record",
         [](ZefManager& m, const ProgramRecord& record, const std::vector<int>&)
         {
             const auto chunk = chunkOf(record, 27);
             m.applyProgramRecord(chunk.data(), chunk.size());
         }},
        {"stored program loaded",
         [](ZefManager& m, const ProgramRecord& record, const std::vector<int>&)
         {
             m.setProgram(5, record);
             m.setCurrentProgram(5);
         }},
        {"bank loaded",
         [](ZefManager& m, const ProgramRecord& record, const std::vector<int>&)
         {
             auto bank = m.getBank();
             bank[9] = record;
             m.setBank(bank);
             m.setCurrentProgram(9);
         }},
        {"swapped in",
         [](ZefManager& m, const ProgramRecord& record, const std::vector<int>&)
         {
             m.setProgram(3, record);
             m.swapPrograms(3, 4);
         }},
        {"edit buffer loaded", [](ZefManager& m, const ProgramRecord& record, const std::vector<int>&)
         { m.loadEditBuffer(2, record); }},
        {"stored program, setParameter on the audio thread",
         [](ZefManager& m, const ProgramRecord&, const std::vector<int>& values)
         {
             for (int i = 0; i < ZefManager::numParameters; ++i)
                 m.setParameter(i, values[static_cast<size_t>(i)]);
         },
         true},
        {"MIDI program change on the audio thread",
         [](ZefManager& m, const ProgramRecord& record, const std::vector<int>&)
         {
             // Stored first, from another thread, as a bank is.
             std::thread([&] { m.setProgram(6, record); }).join();
             m.setCurrentProgram(6);
         },
         true},
    };
    return all;
}

/** The table's out-of-range values for one parameter. */
std::vector<int> valuesBeyond(const ZefParameterDescription& d)
{
    return {d.minimum - 1, d.maximum + 1, -128, 127, INT_MIN, INT_MAX};
}

/** A record can hold only a byte: the value as near as a byte gets. */
std::int8_t asByte(int value)
{
    return static_cast<std::int8_t>(std::clamp(value, -128, 127));
}

struct Played
{
    std::vector<float> left, right;
};

/** A held note with breath, played on from where the manager stands, on an
    audio thread of its own, which first calls beforeFirstBlock. */
Played play(ZefManager& m, const std::function<void()>& beforeFirstBlock = {})
{
    Played out{std::vector<float>(1024), std::vector<float>(1024)};
    std::thread audio(
        [&]
        {
            m.enterAudioThread();
            if (beforeFirstBlock)
                beforeFirstBlock();
            m.midiIn(0x90, 60, 100);
            m.midiIn(0xB0, 2, 110);
            for (size_t at = 0; at < out.left.size(); at += 256)
                m.renderBlock(out.left.data() + at, out.right.data() + at, 256);
        });
    audio.join();
    return out;
}

float peakOf(const Played& played)
{
    float peak = 0.0f;
    for (const auto* channel : {&played.left, &played.right})
        for (float s : *channel)
            peak = std::isfinite(s) ? std::max(peak, std::abs(s)) : INFINITY;
    return peak;
}

/** Whether each parameter's block holds what getParameter answers. */
void expectBlocksAgree(ZefManager& m, const std::string& what)
{
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        const auto [module, local] = m.parameterMap[static_cast<size_t>(i)];
        EXPECT_EQ(m.getModule(module).getParameter(local), m.getParameter(i)) << what << ", parameter " << i;
    }
}
} // namespace

// Two managers take the same edits, one with every value out of range and one
// with the values at their limits; whatever the path, the blocks must get the
// same values, so both play the same sound, sample for sample, all along.
TEST(ZefManagerLimits, ValuesBeyondTheirRangePlayAsTheirLimitsOnEveryPath)
{
    ZefManager beyond, limited;
    for (auto* m : {&beyond, &limited})
    {
        m->setSampleRate(44100.0);
        m->setCurrentProgram(0);
    }
    const auto& descriptions = beyond.getParameterDescriptions();
    const ProgramRecord base = beyond.getProgram(0);
    int audibleCases = 0, cases = 0;

    for (const auto& path : paths())
        for (int module = 0; module < ZefManager::numModules; ++module)
            for (size_t kind = 0; kind < valuesBeyond(descriptions[0]).size(); ++kind)
            {
                // The base program with one block's parameters out of range.
                ProgramRecord outside = base, atLimit = base;
                std::vector<int> outsideValues, limitValues;
                for (int i = 0; i < ZefManager::numParameters; ++i)
                {
                    const auto& d = descriptions[static_cast<size_t>(i)];
                    const bool chosen = beyond.parameterMap[static_cast<size_t>(i)].module == module;
                    const int value =
                        chosen ? valuesBeyond(d)[kind] : base.parameters[static_cast<size_t>(i)];
                    outsideValues.push_back(value);
                    limitValues.push_back(std::clamp(value, d.minimum, d.maximum));
                    outside.parameters[static_cast<size_t>(i)] = asByte(value);
                }
                atLimit.parameters = outside.parameters;
                limitProgramRecord(atLimit);

                const std::string what = std::string(path.name) + ", block " + std::to_string(module) +
                                         ", value " + std::to_string(kind);
                const auto deliver =
                    [&](ZefManager& m, const ProgramRecord& record, const std::vector<int>& values)
                {
                    const auto apply = [&] { path.apply(m, record, values); };
                    if (!path.onAudioThread)
                        apply();
                    return play(m, path.onAudioThread ? apply : std::function<void()>());
                };
                const auto heard = deliver(beyond, outside, outsideValues);
                const auto expected = deliver(limited, atLimit, limitValues);

                ASSERT_TRUE(std::isfinite(peakOf(heard))) << what;
                ASSERT_EQ(heard.left, expected.left) << what;
                ASSERT_EQ(heard.right, expected.right) << what;
                expectBlocksAgree(beyond, what);
                for (int i = 0; i < ZefManager::numParameters; ++i)
                    ASSERT_EQ(beyond.getParameter(i), limited.getParameter(i)) << what << ", parameter " << i;
                audibleCases += peakOf(heard) > 1e-3f ? 1 : 0;
                ++cases;
            }

    // The comparison means something only where there is sound to compare.
    EXPECT_GT(audibleCases, cases * 3 / 4);
}

TEST(ZefManagerLimits, ARecordKeepsItsBytesAndTheSetterStoresWhatPlays)
{
    ZefManager manager;
    manager.setSampleRate(44100.0);
    ProgramRecord record = manager.getProgram(0);
    record.parameters[123] = 127; // master EQ: far above its range

    const auto chunk = chunkOf(record, 27);
    manager.applyProgramRecord(chunk.data(), chunk.size());
    manager.setProgram(7, record);
    EXPECT_EQ(manager.getEditBuffer().parameters[123], 127);
    EXPECT_EQ(manager.getProgram(7).parameters[123], 127);
    EXPECT_EQ(manager.createProgramChunk()[10 + 123], 127);
    const int maximum = manager.getParameterDescriptions()[123].maximum;
    EXPECT_EQ(manager.getParameter(123), maximum);

    manager.setParameter(123, INT_MAX);
    EXPECT_EQ(manager.getEditBuffer().parameters[123], maximum);
}

// An old record is converted from its raw bytes, then limited on its way in.
TEST(ZefManagerLimits, AnOldRecordOutOfRangeIsConvertedThenLimited)
{
    ZefManager beyond, limited;
    for (auto* m : {&beyond, &limited})
        m->setSampleRate(44100.0);
    ProgramRecord outside = beyond.getProgram(0);
    for (auto& value : outside.parameters)
        value = 127;
    ProgramRecord expected = outside;
    convertLegacyProgram(expected.bytes());
    limitProgramRecord(expected);

    const auto old = chunkOf(outside, 26), current = chunkOf(expected, 27);
    beyond.applyProgramRecord(old.data(), old.size());
    limited.applyProgramRecord(current.data(), current.size());
    const auto heard = play(beyond);

    EXPECT_TRUE(std::isfinite(peakOf(heard)));
    EXPECT_EQ(heard.left, play(limited).left);
    expectBlocksAgree(beyond, "old record");
}
