/*
 * Checks the parameter limits table and limitProgramRecord() in four tests: the table against the
 * parameter blocks of a live ZefManager, records filled with extreme values, name fields holding
 * broken UTF-8, and the default record. The blocks are the reference for the table, and the range
 * test then measures limited records against the table.
 */
#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFX.h"
#include "engine/ZefManager.h"
#include "parsing/FixedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(ProgramRecordLimits, TablesAgreeWithTheRunningBlocksAtEveryFlatIndex)
{
    ZefManager manager;
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
    {
        const auto location = manager.parameterMap[static_cast<size_t>(i)];
        auto& block = manager.getModule(location.module);
        const auto& info = ProgramRecordLimits::parameterInfo(i);
        EXPECT_EQ(info.minimum, block.getParameterMin(location.localIndex)) << i;
        EXPECT_EQ(info.maximum, block.getParameterMax(location.localIndex)) << i;
        EXPECT_EQ(info.defaultValue, block.getParameterDefault(location.localIndex)) << i;
        EXPECT_EQ(std::string(info.name), block.getParameterName(location.localIndex)) << i;
    }
    // Valid flat indices are 0..123; the first one on either side must give an entry with an empty
    // name.
    EXPECT_STREQ(ProgramRecordLimits::parameterInfo(-1).name, "");
    EXPECT_STREQ(ProgramRecordLimits::parameterInfo(124).name, "");
}

TEST(ProgramRecordLimits, ValuesOutsideTheirRangeAreLimitedAndTheLastByteCleared)
{
    // The two ends of a signed byte: -128 must end at each parameter's minimum and 127 at its
    // maximum.
    for (const int extreme : {-128, 127})
    {
        ProgramRecord record;
        record.parameters.fill(static_cast<std::int8_t>(extreme));
        record.setName("Keep me");
        // Not zero beforehand, so the check below shows that limiting cleared it.
        record.terminator = 0x5A;

        limitProgramRecord(record);

        for (int i = 0; i < ProgramRecord::numParameters; ++i)
        {
            const auto& info = ProgramRecordLimits::parameterInfo(i);
            EXPECT_EQ(record.parameters[static_cast<size_t>(i)], extreme < 0 ? info.minimum : info.maximum)
                << i;
        }
        EXPECT_EQ(record.getName(), "Keep me");
        EXPECT_EQ(record.terminator, 0);
    }

    // DL:FEEDBACK (flat 115) stores 0..100 unchecked in its block.
    EXPECT_EQ(ProgramRecordLimits::limitValue(115, 127), 100);
    EXPECT_EQ(ProgramRecordLimits::limitValue(0, -13), -12);
    // Flat 1 reaches down to -100, so the value passes unchanged, where flat 0 stops at -12.
    EXPECT_EQ(ProgramRecordLimits::limitValue(1, -100), -100);
}

TEST(ProgramRecordLimits, NamesFromOutsideKeepOnlyWholeCharacters)
{
    using Bytes = std::vector<std::uint8_t>;
    // The sixth case splits into E3 82 A5, one whole character; a lone A5, the one-byte yen sign,
    // read back as C2 A5; and C2 C2 A5, a doubled lead byte that gives one more C2 A5.
    const struct
    {
        Bytes field;
        std::string shown;
    } cases[] = {
        {{'P', 'i', 'a', 'n', 'o'}, "Piano"},
        {{'A', 0xFF, 'B', 0x80, 'C'}, "ABC"},
        {{'x', 0xE3, 0x82}, "x"}, // cut short by the field
        {{0xC0, 0xAF, 'z'}, "z"}, // overlong
        {{0xED, 0xA0, 0x80, 'y'}, "y"}, // surrogate
        {{0xE3, 0x82, 0xA5, 0xA5, 0xC2, 0xC2, 0xA5}, "\xE3\x82\xA5\xC2\xA5\xC2\xA5"},
        {Bytes(10, 0xFE), ""},
    };
    for (const auto& c : cases)
    {
        ProgramRecord record;
        std::fill(record.name.begin(), record.name.end(), std::uint8_t(0));
        std::copy(c.field.begin(), c.field.end(), record.name.begin());
        limitProgramRecord(record);
        EXPECT_EQ(record.getName(), c.shown) << c.shown;
        // Stored again, it reads the same: nothing stray is left behind.
        EXPECT_EQ(vlm::fixedNameToString(record.name.data(), ProgramRecord::nameLength), c.shown);
        // A name that fills the field has no zero after it, so the search also stops at
        // nameLength.
        size_t end = 0;
        while (end < ProgramRecord::nameLength && record.name[end] != 0)
            ++end;
        for (size_t i = 0; i < end;)
        {
            // Each step moves on by a whole piece, so the later bytes of a character are not
            // judged on their own.
            const auto piece = vlm::readFixedNamePiece(record.name.data() + i, end - i);
            EXPECT_NE(piece.kind, vlm::FixedNamePiece::Kind::strayByte) << c.shown;
            i += piece.length;
        }
    }
}

TEST(ProgramRecordLimits, DefaultRecordHoldsEveryParametersDefault)
{
    const auto record = ProgramRecordLimits::defaultRecord();
    // None of these three defaults is 0, so a record that was merely zeroed would fail.
    EXPECT_EQ(record.parameters[32], -2);  // OSC-2 FINE
    EXPECT_EQ(record.parameters[78], 1);   // GLIDE MODE
    EXPECT_EQ(record.parameters[117], 70); // RV:TIME
    EXPECT_EQ(record.name[0], 0);
    EXPECT_EQ(record.terminator, 0);
}
