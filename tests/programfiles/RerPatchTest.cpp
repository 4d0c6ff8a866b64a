/*
 * Checks the conversion between a program record and the 85 bytes of a tape patch, in both
 * directions. Export folds each value into the range of its tape byte and turns the name into ten
 * displayable characters; import reads the bytes back, limits them and fills in what the tape
 * lacks. The two are not exact inverses: export drops signs and merges the two bend widths, so
 * only programs already within the tape's ranges survive a round trip, which the last test covers.
 */
#include "programfiles/tape/RerPatch.h"
#include "engine/ProgramRecordLimits.h"

#include <gtest/gtest.h>

#include <string>

using namespace vlm::tape;

namespace
{
/** Position of a flat parameter among a patch's bytes. */
size_t bytePosition(int parameter)
{
    for (size_t i = 0; i < rerPatchOrder.size(); ++i)
        if (rerPatchOrder[i] == parameter)
            return i;
    // A parameter that is not on tape fails the test but still gets a valid index, so the
    // remaining cases run.
    ADD_FAILURE() << "parameter " << parameter << " is not on tape";
    return 0;
}

std::string nameOnTape(const RerPatch& patch)
{
    // The name is the last ten bytes, after the 75 parameter bytes, and is compared with its
    // padding.
    return std::string(patch.begin() + RerBankImage::patchParameterBytes, patch.end());
}

ProgramRecord programWithName(const char* name)
{
    auto program = ProgramRecordLimits::defaultRecord();
    program.setName(name);
    return program;
}
} // namespace

TEST(RerPatch, ByteOrderFollowsTheModulesPanel)
{
    // The expected order is written as runs of consecutive parameters. They add up to 8 + 16 + 5 +
    // 5 + 2 + 21 + 13 + 5 = 75 bytes. Parameters 8 and 9 and those from 77 up are absent, which is
    // why an import has to supply them.
    std::vector<int> expected;
    const auto run = [&](int first, int last)
    {
        for (int p = first; p <= last; ++p)
            expected.push_back(p);
    };
    run(0, 7);
    run(10, 25);
    run(57, 61);
    run(26, 30);
    run(62, 63);
    run(31, 51);
    run(64, 76);
    run(52, 56);
    EXPECT_EQ(std::vector<int>(rerPatchOrder.begin(), rerPatchOrder.end()), expected);
}

TEST(RerPatch, ValuesAreFoldedIntoTheModulesRanges)
{
    struct Case
    {
        int parameter;
        int value;
        std::uint8_t onTape;
    };
    // OSC FREQ is limited to -12..24 and stored with 12 added: -13 becomes -12 and then 0, and 24
    // becomes 36. Signed values such as FINE go out in two's complement, so -100 is 0x9C. Amounts
    // below zero become 0, except for parameters 30 and 56, which keep their size and lose their
    // sign: -60 gives 60, and -128 gives 128, cut to 100.
    const Case cases[] = {
        {0, -12, 0},     {0, 24, 36},     {0, -13, 0},    {0, 30, 36},    {0, 0, 12},   // OSC-1 FREQ
        {31, -12, 0},    {31, 24, 36},                                                  // OSC-2 FREQ
        {1, -100, 0x9C}, {1, 100, 100},   {32, -2, 0xFE}, {7, -50, 0xCE},               // FINE, EXT BALANCE
        {2, 3, 3},       {2, 5, 3},       {2, -1, 0},     {63, 7, 3},     {33, -4, 0},  // WAVE, FILTER
        {3, -5, 0},      {10, 127, 100},  {57, -30, 0},   {26, -1, 0},    {51, 55, 55}, // amounts
        {5, 1, 1},       {5, 5, 1},       {62, -3, 0},    {64, 1, 1},                   // switches
        {65, 15, 15},    {76, 20, 15},    {70, -1, 0},                                  // chord notes
        {30, -60, 60},   {56, -128, 100}, {30, 100, 100}, {56, 0, 0},                   // breath to VCA
    };
    for (const auto& c : cases)
    {
        auto program = ProgramRecordLimits::defaultRecord();
        program.parameters[static_cast<size_t>(c.parameter)] = static_cast<std::int8_t>(c.value);
        EXPECT_EQ(rerPatchFromProgram(program)[bytePosition(c.parameter)], c.onTape)
            << "parameter " << c.parameter << " value " << c.value;
    }
}

TEST(RerPatch, TheWiderBendWidthGoesOnTapeUpToSeven)
{
    struct Case
    {
        int down, up;
        std::uint8_t onTape;
    };
    // One byte has to stand for both bend widths. For 2 and 12 the wider is 12, cut to 7; for -4
    // and -2 it is -2, raised to 0.
    for (const auto& c : {Case{2, 12, 7}, Case{0, 3, 3}, Case{5, 1, 5}, Case{0, 0, 0}, Case{-4, -2, 0}})
    {
        auto program = ProgramRecordLimits::defaultRecord();
        program.parameters[61] = static_cast<std::int8_t>(c.down);
        program.parameters[77] = static_cast<std::int8_t>(c.up);
        EXPECT_EQ(rerPatchFromProgram(program)[28], c.onTape) << c.down << " " << c.up;
    }
}

TEST(RerPatch, NamesGoOnTapeInUpperCaseWithSpacesForWhatTheModuleCannotShow)
{
    struct Case
    {
        const char* name;
        const char* onTape;
    };
    const Case cases[] = {
        {"Flute", "FLUTE     "},
        {"a~b{c|d}e`", "A B C D E "},
        {"caf\xC3\xA9", "CAF       "}, // both bytes of é
        {"\xC2\xA5"
         "100",
         " 100      "},                // the stored yen byte 0xA5
        {"ABCDEFGHIJ", "ABCDEFGHIJ"},  // ten bytes: no padding
        {"[\\]^_ !?@", "[\\]^_ !?@ "}, // 0x20 to 0x5F stay
        {"", "          "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOnTape(rerPatchFromProgram(programWithName(c.name))), c.onTape) << c.name;

    // Bytes after the name's terminating zero are not part of it.
    auto program = programWithName("AB");
    // "AB" ends with the zero at index 2, so this Z lies behind it and must not reach the tape.
    program.name[3] = 'Z';
    EXPECT_EQ(nameOnTape(rerPatchFromProgram(program)), "AB        ");
}

TEST(RerPatch, ImportedPatchesHoldDefaultsForWhatTheTapeDoesNotCarry)
{
    RerPatch patch{};
    // Byte 34 carries parameter 62, which also decides GLIDE MODE on import: 0 leaves that at its
    // default 1, while a non-zero byte sets it to 0.
    patch[34] = 0; // EG TRIGGER single
    const auto single = programFromRerPatch(patch);
    EXPECT_EQ(single.parameters[8], 0);    // EXT SRC
    EXPECT_EQ(single.parameters[9], 0);    // EXT GAIN
    EXPECT_EQ(single.parameters[79], 50);  // GLIDE TIME
    EXPECT_EQ(single.parameters[80], 1);   // GLIDE MIN
    EXPECT_EQ(single.parameters[81], 0);   // TRANSPOSE
    EXPECT_EQ(single.parameters[78], 1);   // GLIDE MODE keeps its default
    EXPECT_EQ(single.parameters[83], 3);   // BR SMOOTH MODE: RER
    EXPECT_EQ(single.parameters[117], 70); // RV:TIME
    // These have to be 0 whatever the default record holds.
    for (const int mix : {110, 112, 116, 120})
        EXPECT_EQ(single.parameters[static_cast<size_t>(mix)], 0) << mix;

    patch[34] = 1; // multi
    EXPECT_EQ(programFromRerPatch(patch).parameters[78], 0);
    patch[34] = 9; // any non-zero byte is multi once limited
    EXPECT_EQ(programFromRerPatch(patch).parameters[62], 1);
    EXPECT_EQ(programFromRerPatch(patch).parameters[78], 0);
}

TEST(RerPatch, TapeBytesAreReadByTheirRuleAndLimitedToTheRange)
{
    struct Case
    {
        size_t position;
        std::uint8_t onTape;
        int parameter;
        int value;
    };
    // Whether a byte is read as signed depends on its parameter. At position 0 the byte 200 counts
    // as -56, so taking off 12 ends at the lower limit -12 and not at 24; at position 8 the same
    // byte is unsigned and is cut to 100. Signed amounts keep a negative value here, as 0xC4 gives
    // -60, although export would never write one.
    const Case cases[] = {
        {0, 0, 0, -12},     {0, 36, 0, 24},     {0, 12, 0, 0},      {0, 200, 0, -12},    {36, 40, 31, 24},
        {1, 0x9C, 1, -100}, {37, 0xFE, 32, -2}, {7, 0x80, 7, -100}, {8, 200, 10, 100},   {23, 100, 25, 100},
        {2, 9, 2, 3},       {35, 255, 63, 3},   {24, 200, 57, -56}, {27, 0x7F, 60, 100}, {29, 0xC4, 26, -60},
        {33, 200, 30, -56}, {74, 60, 56, 60},   {58, 16, 65, 15},   {69, 3, 76, 3},      {57, 2, 64, 1},
        {5, 1, 5, 1},
    };
    for (const auto& c : cases)
    {
        RerPatch patch{};
        patch[c.position] = c.onTape;
        EXPECT_EQ(programFromRerPatch(patch).parameters[static_cast<size_t>(c.parameter)], c.value)
            << "byte " << c.position << " = " << int(c.onTape);
    }

    RerPatch bends{};
    // The single bend byte sets both widths.
    bends[28] = 5;
    const auto program = programFromRerPatch(bends);
    EXPECT_EQ(program.parameters[61], 5);
    EXPECT_EQ(program.parameters[77], 5);
    // Import does not apply the export limit of 7: parameter 77 takes up to 24.
    bends[28] = 40;
    EXPECT_EQ(programFromRerPatch(bends).parameters[77], 24);
}

TEST(RerPatch, ImportedNamesKeepAllTenCharacters)
{
    RerPatch patch{};
    // The literal is split because the letter a after \x7F would be read as another hex digit. The
    // pieces make exactly ten bytes.
    const std::string onTape = std::string("FLUTE\x01\x7F") + "a~\xA5";
    std::copy(onTape.begin(), onTape.end(), patch.begin() + RerBankImage::patchParameterBytes);
    const auto program = programFromRerPatch(patch);
    // The control byte, 0x7F and 0xA5 become spaces, but lower case and the tilde stay: import is
    // more lenient than export. Trailing spaces are kept as well.
    EXPECT_EQ(program.getName(), "FLUTE  a~ ");
    EXPECT_EQ(program.terminator, 0);

    const std::string flute = "FLUTE     ";
    std::copy(flute.begin(), flute.end(), patch.begin() + RerBankImage::patchParameterBytes);
    EXPECT_EQ(programFromRerPatch(patch).getName(), flute);
}

TEST(RerPatch, ProgramsWithinTheModulesRangesComeBackUnchanged)
{
    auto program = ProgramRecordLimits::defaultRecord();
    program.setName("SAX SOLO 2");
    // Parameters 61 and 77 are equal and at most 7 because they share a byte; 30 is positive
    // because its sign would be lost.
    const int values[][2] = {{0, -7},  {1, -55}, {2, 2},  {7, -20}, {31, 19}, {32, 77}, {57, 40}, {26, 100},
                             {30, 80}, {61, 6},  {77, 6}, {62, 0},  {64, 1},  {70, 11}, {54, 3}};
    for (const auto& [parameter, value] : values)
        program.parameters[static_cast<size_t>(parameter)] = static_cast<std::int8_t>(value);

    const auto back = programFromRerPatch(rerPatchFromProgram(program));
    for (const int parameter : rerPatchOrder)
        EXPECT_EQ(back.parameters[static_cast<size_t>(parameter)],
                  program.parameters[static_cast<size_t>(parameter)])
            << parameter;
    // Parameter 77 has no entry of its own in rerPatchOrder, so the loop above does not check it.
    EXPECT_EQ(back.parameters[77], 6);
    EXPECT_EQ(back.getName(), "SAX SOLO 2");
}
