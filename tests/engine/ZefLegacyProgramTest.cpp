#include "engine/ZefLegacyProgram.h"
#include "engine/ProgramRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
// Bytes 0 to 59 of legacy records before and after conversion, computed by an
// independent implementation of the conversion rules (a short script working
// in double precision with single-precision rounding where the rules ask).
// Case 1 has no OSC-EG depth, case 2 sustains and releases at 100.
struct ConversionCase
{
    std::array<int, 60> before;
    std::array<int, 60> after;
};

const ConversionCase conversionCases[] = {
{{8, -62, 50, 83, 0, 9, 68, 12, 46, 74, 7, 64, 27, 4, 11, 55, 53, 8, 30, 11, 70, 54, 7, 72, 15, 28, 80, 80, 74, 7, 73, 13, -88, 28, 5, 0, 17, 37, 53, 18, 69, 15, 73, 39, 71, 87, 23, 13, 74, 73, 81, 24, 47, 12, 70, 91, 8, 72, 7, 79},
     {8, -62, 50, 83, 0, 9, 68, 12, 46, 74, 7, 64, 27, 4, 11, 45, 54, 8, 25, 8, 75, 31, 7, 61, 16, 28, 80, 80, 74, 7, 73, 13, -88, 28, 5, 0, 17, 37, 53, 18, 69, 1, 83, 39, 71, 100, 4, 0, 74, 62, 87, 24, 47, 12, 70, 91, 8, 72, 7, 79}},
{{16, -28, 91, 49, 85, 44, 2, 59, 45, 21, 78, 14, 63, 7, 27, 98, 36, 100, 100, 31, 50, 50, 63, 10, 21, 57, 51, 70, 35, 17, 55, 23, -29, 90, 53, 45, 87, 48, 29, 19, 10, 22, 19, 100, 100, 29, 1, 62, 75, 23, 33, 36, 0, 18, 53, 68, 47, 78, 72, 40},
     {24, 100, 91, 49, 77, 44, 2, 59, 45, 21, 78, 14, 63, 7, 27, 100, 0, 100, 100, 100, 35, 47, 63, 0, 23, 57, 51, 70, 35, 17, 55, 24, 100, 90, 53, 41, 87, 48, 29, 19, 10, 4, 0, 100, 100, 100, 0, 77, 75, 3, 35, 36, 0, 18, 53, 68, 47, 78, 72, 40}},
{{18, 77, 20, 66, 2, 26, 67, 46, 18, 88, 69, 3, 97, 67, 38, 82, 11, 89, 33, 66, 46, 21, 45, 98, 28, 68, 69, 99, 64, 42, 81, 2, 56, 100, 97, 24, 30, 51, 94, 29, 25, 66, 63, 45, 93, 3, 3, 35, 60, 33, 24, 88, 77, 44, 57, 92, 44, 46, 10, 28},
     {19, -1, 20, 66, 2, 26, 67, 46, 18, 88, 69, 3, 97, 67, 38, 91, 0, 89, 29, 100, 27, 3, 45, 93, 30, 68, 69, 99, 64, 42, 81, 4, -13, 100, 97, 22, 30, 51, 94, 29, 25, 68, 75, 45, 94, 3, 0, 20, 60, 7, 26, 88, 77, 44, 57, 92, 44, 46, 10, 28}},
{{-11, -36, 27, 37, 64, 30, 97, 75, 41, 33, 69, 53, 16, 7, 94, 45, 58, 84, 74, 66, 53, 64, 16, 68, 19, 67, 65, 2, 56, 99, 23, -12, 98, 19, 22, 18, 60, 79, 92, 15, 71, 7, 41, 87, 66, 67, 71, 61, 100, 99, 13, 71, 7, 31, 24, 35, 5, 98, 12, 64},
     {-5, 8, 27, 37, 58, 30, 97, 75, 41, 33, 68, 53, 16, 7, 94, 26, 90, 84, 74, 100, 41, 51, 16, 54, 20, 67, 65, 2, 56, 99, 23, -9, -9, 19, 22, 17, 60, 79, 92, 15, 71, 0, 74, 87, 66, 100, 77, 0, 100, 94, 14, 71, 7, 31, 24, 35, 5, 98, 12, 64}},
};
} // namespace

TEST(LegacyProgram, ConvertsLikeAnIndependentImplementation)
{
    for (size_t n = 0; n < std::size(conversionCases); ++n)
    {
        const auto& c = conversionCases[n];
        ProgramRecord record;
        for (size_t i = 0; i < 60; ++i)
            record.parameters[i] = static_cast<std::int8_t>(c.before[i]);
        for (size_t i = 60; i < 124; ++i)
            record.parameters[i] = static_cast<std::int8_t>(i);
        record.setName("Legacy");
        const ProgramRecord original = record;

        convertLegacyProgram(record.bytes());

        for (size_t i = 0; i < 60; ++i)
            EXPECT_EQ(record.parameters[i], c.after[i]) << "case " << n << ", byte " << i;
        // Only the voice's envelope, depth, pitch and cutoff bytes change.
        EXPECT_EQ(std::memcmp(record.bytes() + 60, original.bytes() + 60, ProgramRecord::size - 60), 0);
    }
}

TEST(LegacyProgram, EdgeRules)
{
    ProgramRecord record;
    record.parameters[16] = 100; // S1 VCF DECAY stays 100
    record.parameters[18] = 100; // S1 VCF RELEAS stays 100
    record.parameters[48] = 100; // S2 VCA SUSTN 100 forces its DECAY to 0
    record.parameters[47] = 60;
    record.parameters[0] = 5;
    record.parameters[1] = 37;
    convertLegacyProgram(record.bytes());
    EXPECT_EQ(record.parameters[16], 100);
    EXPECT_EQ(record.parameters[18], 100);
    EXPECT_EQ(record.parameters[47], 0);
    EXPECT_EQ(record.parameters[48], 100);
    // No OSC-EG depth: the pitch is left alone.
    EXPECT_EQ(record.parameters[0], 5);
    EXPECT_EQ(record.parameters[1], 37);

    convertLegacyProgram(nullptr); // harmless
}
