/*
 * Checks how panel settings turn into a fixed byte record and back. Two helpers supply the data:
 * one spells out the default record byte by byte, the other builds settings with large values. The
 * tests compare what toRecord() writes with expected bytes, then hand good and altered records to
 * fromRecord(), which must either load a record or leave its target as it was.
 */
#include "ui/panel/PanelSettings.h"

#include <gtest/gtest.h>

using vlm::rer::PanelRecord;
using vlm::rer::PanelSettings;

namespace
{
PanelRecord defaultRecordBytes()
{
    PanelRecord record{};
    record[0] = 1;
    // Sixteen chords of four notes fill bytes 6 to 69: chord 15 starts at 6 + 4 * 15 = 66, so its
    // last note is byte 69, right before the transpose key.
    for (int c = 0; c < 16; ++c)
    {
        record[(std::size_t)(6 + 4 * c)] = 13;
        record[(std::size_t)(7 + 4 * c)] = 17;
        record[(std::size_t)(8 + 4 * c)] = 20;
        record[(std::size_t)(9 + 4 * c)] = 18;
    }
    record[70] = 9;
    record[71] = 0;
    return record;
}

/** Settings with every field away from its default and at the top of its range. */
PanelSettings maximalSettings()
{
    PanelSettings settings;
    settings.midiChannel = 15;
    settings.midiThreshold = 100;
    settings.midiControl = 3;
    settings.programChangeEnabled = 1;
    settings.cpt = 10;
    for (auto& chord : settings.chords)
        chord = {25, 0, 12, 25};
    settings.transposeKey = 12;
    settings.transposeOn = true;
    return settings;
}
} // namespace

TEST(PanelSettings, DefaultsWriteTheDefaultRecord)
{
    EXPECT_EQ(PanelSettings{}.toRecord(), defaultRecordBytes());
}

TEST(PanelSettings, RecordRoundTripsEveryField)
{
    const PanelSettings original = maximalSettings();
    const PanelRecord record = original.toRecord();
    EXPECT_EQ(record[1], 15);
    EXPECT_EQ(record[2], 100);
    EXPECT_EQ(record[5], 10);
    EXPECT_EQ(record[6], 25);
    EXPECT_EQ(record[7], 0);
    EXPECT_EQ(record[70], 12);
    EXPECT_EQ(record[71], 1);

    PanelSettings loaded;
    ASSERT_TRUE(PanelSettings::fromRecord(record, loaded));
    EXPECT_EQ(loaded.toRecord(), record);
    EXPECT_TRUE(loaded.transposeOn);
    EXPECT_EQ(loaded.chords[15][0], 25);
}

TEST(PanelSettings, ChordNotesAreStoredChordMajor)
{
    PanelSettings settings;
    settings.chords[3][2] = 4;
    // Byte 20. Stored note by note instead, the same note would land at 6 + 16 * 2 + 3 = 41.
    EXPECT_EQ(settings.toRecord()[6 + 4 * 3 + 2], 4);
}

TEST(PanelSettings, AnyByteOutOfRangeRefusesTheWholeRecord)
{
    struct Case
    {
        int offset;
        int value;
    };
    const Case cases[] = {{0, 0},  {0, 2},  {1, 16},  {2, 101},  {3, 4},   {4, 2},
                          {5, 11}, {6, 26}, {14, 26}, {69, 255}, {70, 13}, {71, 2}};

    for (const auto& c : cases)
    {
        // The record starts out valid, so the one changed byte is the only reason to refuse it.
        PanelRecord record = maximalSettings().toRecord();
        record[(std::size_t)c.offset] = (std::uint8_t)c.value;

        PanelSettings settings;
        // Neither value is a default (0 and 13), so a reset shows up as well as a partial load.
        settings.cpt = 4;
        settings.chords[0][0] = 1;
        const PanelRecord before = settings.toRecord();
        EXPECT_FALSE(PanelSettings::fromRecord(record, settings)) << "byte " << c.offset << " = " << c.value;
        EXPECT_EQ(settings.toRecord(), before) << "byte " << c.offset;
    }
}
