#include "engine/ProgramRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::string storedBytes(const ProgramRecord& record)
{
    return std::string(reinterpret_cast<const char*>(record.name.data()),
                       strnlen(reinterpret_cast<const char*>(record.name.data()), 10));
}
} // namespace

TEST(ProgramRecord, NamesAreStoredAsWholeCharactersInTenBytes)
{
    struct Case
    {
        const char* text;
        const char* stored;
        const char* readBack;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"ABCDEFGHI\xC3\xA9", "ABCDEFGHI", "ABCDEFGHI"}, // é does not fit after nine letters
        {"\xC2\xA5"
         "100",
         "\xA5"
         "100",
         "\xC2\xA5"
         "100"}, // yen sign folded to one byte
        {"\xC2\xC2\xA5"
         "1",
         "\xA5"
         "1",
         "\xC2\xA5"
         "1"},                                    // doubled lead byte
        {"\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xA2X", // ューア: 9 bytes, then X fits
         "\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xA2X", "\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xA2X"},
        {"\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xA2\xE3\x83\xBC", // the fourth katakana does not fit
         "\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xA2", "\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xA2"},
        {"A\xF0\x9F\x8E\xB7", "A\xF0\x9F\x8E\xB7", "A\xF0\x9F\x8E\xB7"}, // four-byte character
        {"AB\xE3\x83", "AB", "AB"},                                      // truncated character is dropped
        {"AB\xE3\x83X", "ABX", "ABX"}, // the bytes of a broken sequence are left out
        {"\xA5"
         "5",
         "\xA5"
         "5",
         "\xC2\xA5"
         "5"}, // the yen sign given as the single byte
        {"\xE6\x97\xA5\xC0\xA5", "\xE6\x97\xA5\xA5",
         "\xE6\x97\xA5\xC2\xA5"}, // a kanji ending in A5 stays whole; the overlong lead C0 is left out
        {"", "", ""},
    };

    for (const auto& c : cases)
    {
        ProgramRecord record;
        record.name.fill('z');
        record.setName(c.text);
        EXPECT_EQ(storedBytes(record), c.stored) << c.text;
        EXPECT_EQ(record.getName(), c.readBack) << c.text;
        EXPECT_EQ(record.terminator, 0);
    }
}

TEST(ProgramRecord, AShorterNameLeavesOnlyZerosBehindIt)
{
    ProgramRecord record;
    record.setName("Muted Tpt");
    record.setName("My Tpt");
    const std::uint8_t expected[10] = {'M', 'y', ' ', 'T', 'p', 't', 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.name.data(), expected, 10), 0);

    // A field read from elsewhere is cleared the same way.
    const std::uint8_t stale[10] = {'A', 'B', 0, 'x', 0, 'y', 'z', 0, 0, 'w'};
    std::memcpy(record.name.data(), stale, 10);
    record.clearNameTail();
    const std::uint8_t cleared[10] = {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.name.data(), cleared, 10), 0);
}

TEST(ProgramRecord, ReadsTheStoredFormsOfTheYenSign)
{
    // Older records may hold the yen sign as C2 A5 or C2 C2 A5.
    ProgramRecord record;
    const std::uint8_t field[10] = {0xC2, 0xA5, 'a', 0xC2, 0xC2, 0xA5, 0xA5, 'b', 0, 0};
    std::memcpy(record.name.data(), field, 10);
    EXPECT_EQ(record.getName(), "\xC2\xA5"
                                "a"
                                "\xC2\xA5"
                                "\xC2\xA5"
                                "b");

    // An A5 after an overlong lead (C0) or inside a surrogate (ED A0) belongs
    // to no character: it is a yen sign, and the broken bytes stay as they are.
    const std::uint8_t broken[10] = {0xC0, 0xA5, 0xED, 0xA0, 0xA5, 0, 0, 0, 0, 0};
    std::memcpy(record.name.data(), broken, 10);
    EXPECT_EQ(record.getName(), "\xC0\xC2\xA5\xED\xA0\xC2\xA5");
}

TEST(ProgramRecord, LayoutAndVersions)
{
    ProgramRecord record;
    record.parameters[123] = -5;
    record.name[0] = 'X';
    EXPECT_EQ(record.bytes()[123], 0xFB);
    EXPECT_EQ(record.bytes()[124], 'X');
    EXPECT_EQ(&record.bytes()[134], &record.terminator);
    EXPECT_EQ(firstCurrentProgramVersion, 0x01001B);
    EXPECT_EQ(firstThirtyOneGlobalsVersion, 0x010023);
}
