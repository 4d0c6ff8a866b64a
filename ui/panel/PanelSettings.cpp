/*
 * Converts the settings to and from a fixed 72-byte record. Writing puts a version byte, five
 * single settings, the chord notes and the transposition at fixed offsets; reading checks the
 * whole record before it builds settings from it. Both directions and maximumOfByte rely on the
 * same offsets, so a change of layout has to reach all three.
 */
#include "ui/panel/PanelSettings.h"

#include <cstddef>

namespace vlm::rer
{
namespace
{
constexpr int firstChordByte = 6;
constexpr int transposeKeyByte = 70;
constexpr int transposeOnByte = 71;

/** The largest valid value of each record byte after the version byte. */
int maximumOfByte(int offset)
{
    switch (offset)
    {
        case 1:
            return 15;
        case 2:
            return 100;
        case 3:
            return 3;
        case 4:
            return 1;
        case 5:
            return 10;
        case transposeKeyByte:
            return 12;
        case transposeOnByte:
            return 1;
        // Offsets 6 to 69 end here: 16 chords of 4 note codes.
        default:
            return PanelSettings::maxNoteCode;
    }
}
} // namespace

PanelRecord PanelSettings::toRecord() const
{
    PanelRecord record{};
    auto put = [&record](int offset, int value)
    { record[(std::size_t)offset] = (std::uint8_t)(value & 0xff); };

    put(0, recordVersion);
    put(1, midiChannel);
    put(2, midiThreshold);
    put(3, midiControl);
    put(4, programChangeEnabled);
    put(5, cpt);
    // Chord by chord, so note 3 of chord 2 stands at 6 + 2 * 4 + 3 = 17.
    for (int c = 0; c < numChords; ++c)
        for (int k = 0; k < notesPerChord; ++k)
            put(firstChordByte + c * notesPerChord + k, chords[(std::size_t)c][(std::size_t)k]);
    put(transposeKeyByte, transposeKey);
    put(transposeOnByte, transposeOn ? 1 : 0);
    return record;
}

bool PanelSettings::fromRecord(const PanelRecord& record, PanelSettings& settings)
{
    if (record[0] != recordVersion)
        return false;
    // The bytes are unsigned, so an upper limit is the only range check they need.
    for (int offset = 1; offset < (int)record.size(); ++offset)
        if (record[(std::size_t)offset] > maximumOfByte(offset))
            return false;

    // Filled aside and assigned in one step after the checks have passed.
    PanelSettings result;
    result.midiChannel = record[1];
    result.midiThreshold = record[2];
    result.midiControl = record[3];
    result.programChangeEnabled = record[4];
    result.cpt = record[5];
    for (int c = 0; c < numChords; ++c)
        for (int k = 0; k < notesPerChord; ++k)
            result.chords[(std::size_t)c][(std::size_t)k] =
                record[(std::size_t)(firstChordByte + c * notesPerChord + k)];
    result.transposeKey = record[transposeKeyByte];
    result.transposeOn = record[transposeOnByte] != 0;
    settings = result;
    return true;
}

} // namespace vlm::rer
