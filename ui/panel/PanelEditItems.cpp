/*
 * Holds the constant table of the panel's 90 edit items and the rules that turn their values into
 * display text. Each item has a value index, a format and a 16-column line. The indices run from 0
 * to 74 in table order, so there they equal the item number, while the name and chord entries
 * carry -1. Row start and count lead to an item, and its format then selects the default range,
 * the fader conversion and the columns to overwrite. The text functions edit a line in place, so
 * the caller supplies one that already holds the item's text.
 */
#include "ui/panel/PanelEditItems.h"

#include "ui/panel/PanelText.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vlm::rer
{
namespace
{
using F = ValueFormat;

// clang-format off
constexpr std::array<EditItem, PanelEditItems::numItems> items{{
    // row 0: BANK 1, the first oscillator
    {0, F::Pitch, "OSC-1 FREQ  :   "},
    {1, F::Fine, "OSC-1 FINE  :   "},
    {2, F::Wave, "OSC-1 WAVE :    "},
    {3, F::Number, "PULSE WIDTH :   "},
    {4, F::Number, "OSC-EG DEPTH: 00"},
    {5, F::Switch, "SYNCHRONIZE :OFF"},
    {6, F::Number, "WAVE ENV FM : 00"},
    {7, F::Fine, "EXT BALANCE:  00"},
    // row 1: BANK 2, the first filter
    {8, F::Number, "CUTOFF FREQ.: 00"},
    {9, F::Number, "RESONANCE   : 00"},
    {10, F::Number, "OSC WAVE FM : 00"},
    {11, F::Number, "PITH FOLLOWR: 00"},
    {12, F::Number, "HI-PASS-FIL : 00"},
    // row 2: BANK 3, its envelope
    {13, F::Number, "VCF-EG ATTAK: 00"},
    {14, F::Number, "VCF-EG DECAY: 00"},
    {15, F::Number, "VCF-EG SUSTN: 00"},
    {16, F::Number, "VCF-EG RELES: 00"},
    {17, F::Number, "VCF-EG DEPTH: 00"},
    // row 3: BANK 4, the first amplifier envelope
    {18, F::Number, "VCA-EG ATTAK: 00"},
    {19, F::Number, "VCA-EG DECAY: 00"},
    {20, F::Number, "VCA-EG SUSTN: 00"},
    {21, F::Number, "VCA-EG RELES: 00"},
    {22, F::Number, "VCA-EG DEPTH: 00"},
    // row 4: BANK 5
    {23, F::Number, "SOURCE-1 OUT:   "},
    // row 5: BANK 6, vibrato and bend
    {24, F::Number, "VIB    VCO  : 00"},
    {25, F::Number, "VIB    PWM  : 00"},
    {26, F::Number, "VIB    VCF  : 00"},
    {27, F::Number, "VIB    VCA  : 00"},
    {28, F::Bend, "BEND WIDTH   : 0"},
    // row 6: BANK 7, breath of the first source
    {29, F::Number, "BREATH VCO  : 00"},
    {30, F::Number, "BREATH PWM  : 00"},
    {31, F::Number, "BREATH VCF  : 00"},
    {32, F::Number, "BREATH RESON: 00"},
    {33, F::Number, "BREATH VCA  : 00"},
    // row 7: BANK 8
    {34, F::Trigger, "TRIGGER  :SINGLE"},
    {35, F::Filter, "FILTER    OFF   "},
    // row 8: NUMBER 1, the second oscillator
    {36, F::Pitch, "OSC-2 FREQ  :   "},
    {37, F::Fine, "OSC-2 FINE :    "},
    {38, F::Wave, "OSC-2 WAVE :    "},
    {39, F::Number, "PULSE WIDTH : 00"},
    {40, F::Number, "OSC-EG DEPTH: 00"},
    // row 9: NUMBER 2, the second filter
    {41, F::Number, "CUTOFF FREQ.: 00"},
    {42, F::Number, "RESONANCE   : 00"},
    {43, F::Number, "OSC WAVE FM : 00"},
    {44, F::Number, "PITH FOLLOWR: 00"},
    {45, F::Number, "HI-PASS-FIL : 00"},
    // row 10: NUMBER 3, its envelope
    {46, F::Number, "VCF-EG ATTAK: 00"},
    {47, F::Number, "VCF-EG DECAY: 00"},
    {48, F::Number, "VCF-EG SUSTN: 00"},
    {49, F::Number, "VCF-EG RELES: 00"},
    {50, F::Number, "VCF-EG DEPTH: 00"},
    // row 11: NUMBER 4, the second amplifier envelope
    {51, F::Number, "VCA-EG ATTAK: 00"},
    {52, F::Number, "VCA-EG DECAY: 00"},
    {53, F::Number, "VCA-EG SUSTN: 00"},
    {54, F::Number, "VCA-EG RELES: 00"},
    {55, F::Number, "VCA-EG DEPTH: 00"},
    // row 12: NUMBER 5
    {56, F::Number, "SOURCE-2 OUT:   "},
    // row 13: NUMBER 6, chord play and the chord of each key
    {57, F::Switch, "CHORD PLAY  :OFF"},
    {58, F::ChordKey, "  C =CHORD :    "},
    {59, F::ChordKey, "  C#=CHORD :    "},
    {60, F::ChordKey, "  D =CHORD :    "},
    {61, F::ChordKey, "  D#=CHORD :    "},
    {62, F::ChordKey, "  E =CHORD :    "},
    {63, F::ChordKey, "  F =CHORD :    "},
    {64, F::ChordKey, "  F#=CHORD :    "},
    {65, F::ChordKey, "  G =CHORD :    "},
    {66, F::ChordKey, "  G#=CHORD :    "},
    {67, F::ChordKey, "  A =CHORD :    "},
    {68, F::ChordKey, "  A#=CHORD :    "},
    {69, F::ChordKey, "  B =CHORD :    "},
    // row 14: NUMBER 7, breath of the second source
    {70, F::Number, "BREATH VCO  : 00"},
    {71, F::Number, "BREATH PWM  : 00"},
    {72, F::Number, "BREATH VCF  : 00"},
    {73, F::Number, "BREATH RESON: 00"},
    {74, F::Number, "BREATH VCA  : 00"},
    // row 15: NUMBER 8, the ten characters of the name
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    {-1, F::NameCharacter, "LABEL:          "},
    // row 16: TAPE, the chord memories: chord number, then its four notes
    {-1, F::Chord, "CD00 00:00:00:00"},
    {-1, F::Chord, "CD00 00:00:00:00"},
    {-1, F::Chord, "CD00 00:00:00:00"},
    {-1, F::Chord, "CD00 00:00:00:00"},
    {-1, F::Chord, "CD00 00:00:00:00"},
}};
// clang-format on

constexpr std::array<int, PanelEditItems::numRows> rowCounts{8, 5, 5, 5, 1,  5, 5,  2, 5,
                                                             5, 5, 5, 1, 13, 5, 10, 5};
// Each start is the sum of the counts before it: row 3 starts at 8 + 5 + 5 = 18. Adding an item to
// a row means raising its count and every later start by one, along with numItems.
constexpr std::array<int, PanelEditItems::numRows> rowStarts{0,  8,  13, 18, 23, 24, 29, 34, 36,
                                                             41, 46, 51, 56, 57, 70, 75, 85};

// Replays the running sum at compile time, so a mistake in the two hand-written arrays stops the
// build instead of showing the wrong item on the panel.
constexpr bool rowsTileTheTable()
{
    int start = 0;
    for (int row = 0; row < PanelEditItems::numRows; ++row)
    {
        if (rowStarts[(std::size_t)row] != start)
            return false;
        start += rowCounts[(std::size_t)row];
    }
    // The last row must end exactly at the table's end: 85 + 5 = 90.
    return start == PanelEditItems::numItems;
}
static_assert(rowsTileTheTable(), "every item belongs to exactly one row");

/** Replaces the run of columns with text, all of it even when longer. */
void put(std::string& line, int column, int runLength, const std::string& text)
{
    // The text should be as long as the run, or the columns behind it shift and the line changes
    // length. The line must reach at least to the column, otherwise replace() throws.
    line.replace((std::size_t)column, (std::size_t)runLength, text);
}
} // namespace

const EditItem& PanelEditItems::item(int index)
{
    // An index outside the table gives the nearest end instead of reading past the array: -1
    // yields item 0, and 90 yields item 89.
    return items[(std::size_t)std::clamp(index, 0, numItems - 1)];
}

int PanelEditItems::rowStart(int row)
{
    // Together with rowCount this spans a row: row 13 starts at 57 and has 13 items, so it covers
    // 57 to 69. Both clamp alike, so a row number out of range still gives a matching pair.
    return rowStarts[(std::size_t)std::clamp(row, 0, numRows - 1)];
}

int PanelEditItems::rowCount(int row)
{
    return rowCounts[(std::size_t)std::clamp(row, 0, numRows - 1)];
}

// These bounds belong with the divisors in faderValue and the columns in putValueText, so a change
// to a range has to be checked against both.
ValueRange PanelEditItems::defaultRange(ValueFormat format)
{
    switch (format)
    {
        case F::Pitch:
            // Stored without a sign: putValueText subtracts 12, so 0 to 36 reads as -12 to 24.
            return {0, 36};
        case F::Fine:
            return {-100, 100};
        case F::Wave:
        case F::Filter:
            return {0, 3};
        case F::Switch:
        case F::Trigger:
            return {0, 1};
        case F::Bend:
            return {0, 7};
        case F::ChordKey:
            return {0, 15};
        case F::Number:
        case F::NameCharacter:
        case F::Chord:
            break;
    }
    // Shared by the three formats that break out of the switch.
    return {0, 100};
}

// Converts a fader movement into a value by integer division, which drops the fraction. Only
// ChordKey uses the position; the other formats work from the percentage. The result is not
// clamped here.
int PanelEditItems::faderValue(ValueFormat format, int percent, int position)
{
    switch (format)
    {
        case F::Pitch:
            // Up to 2 percent gives 0, 3 percent gives 30 / 27 = 1, and 99 percent gives 990 / 27
            // = 36.
            return percent * 10 / 27;
        case F::Fine:
            // The middle is zero: 0 percent gives -100, 50 gives 0 and 75 gives 50. One percent
            // moves the value by two, so odd values cannot come out of this.
            return 2 * percent - 100;
        case F::Wave:
        case F::Filter:
            // Four nearly equal zones, with steps at 26, 52 and 78 percent. Dividing by 25 would
            // turn 100 percent into 4, one past the range.
            return percent / 26;
        case F::Switch:
        case F::Trigger:
            // Switches over at 51 percent; 50 and below give 0.
            return percent / 51;
        case F::Bend:
            // Fourteen percent to a step, so 98 to 100 percent gives the top value, 7.
            return percent / 14;
        case F::ChordKey:
            // Sixteen positions to a chord: 0 to 15 gives 0, and 240 to 255 gives 15.
            return position / 16;
        case F::Number:
        case F::NameCharacter:
        case F::Chord:
            break;
    }
    return percent;
}

// Overwrites only the value's columns for most formats and leaves the caption as it was. Name
// characters and chords leave the whole line untouched.
void PanelEditItems::putValueText(ValueFormat format, int value, std::string& line)
{
    switch (format)
    {
        case F::Pitch:
            put(line, 13, 3, formatSignedValue(value - 12, 3));
            break;
        case F::Fine:
            // Below 100 in size, the sign and two digits fill columns 13 to 15, and zero gets a
            // blank in place of a sign. A value of 100 or -100 needs a fourth column, so its field
            // starts at 12. llabs widens the value first, which keeps the test defined even for
            // the smallest int.
            if (std::llabs(value) < 100)
                put(line, 13, 3,
                    (value == 0  ? " "
                     : value > 0 ? "+"
                                 : "-") +
                        formatPadded(std::abs(value), 2));
            else
                put(line, 12, 4, formatSignedValue(value, 4));
            break;
        case F::Wave:
        {
            // Glyphs 0 to 3: rising ramp, rising stroke, falling stroke, square pulse.
            static const char* const waves[] = {"\0\0\0\0", "\1\2\1\2", "\3\3\3\3", "\0+\1\2"};
            // The length 4 has to be given because glyph 0 is a zero byte: read as ordinary C
            // strings, waves 0 and 3 would come out empty. The clamp keeps the index inside the
            // four entries.
            put(line, 12, 4, std::string(waves[std::clamp(value, 0, 3)], 4));
            break;
        }
        case F::Switch:
            // Only 1 counts as on. The blank after ON clears the last letter of an earlier OFF.
            put(line, 13, 3, value == 1 ? "ON " : "OFF");
            break;
        case F::Trigger:
            // Any other value leaves the line alone, so SINGLE appears only if the line passed in
            // already says so.
            if (value == 1)
                line = "TRIGGER  :MULTI ";
            break;
        case F::Filter:
            // Rewrites the whole line. A single digit lands in column 11, the middle of where OFF
            // stands, and keeps the line at 16 columns.
            line =
                value == 0 ? std::string("FILTER    OFF   ") : "FILTER     " + std::to_string(value) + "    ";
            break;
        case F::Bend:
            // A value below 10 gets a leading blank, so 7 fills both columns as " 7" and clears an
            // older digit.
            put(line, 14, 2, (value < 10 ? " " : "") + std::to_string(value));
            break;
        case F::ChordKey:
            // Two columns from 12; the last two columns of the line are not touched.
            put(line, 12, 2, formatPadded(value, 2));
            break;
        case F::Number:
            put(line, 13, 3, formatPadded(value, 3));
            break;
        case F::NameCharacter:
        case F::Chord:
            break;
    }
}

// Writes a signed value without looking at the item's format, in the same columns as Fine. Here
// zero also goes through formatSignedValue rather than getting a blank of its own.
void PanelEditItems::putSignedValueText(int value, std::string& line)
{
    // Three columns hold a sign and two digits, so 99 starts at column 13 and -100 at column 12.
    // Both end at column 15.
    if (std::llabs(value) < 100)
        put(line, 13, 3, formatSignedValue(value, 3));
    else
        put(line, 12, 4, formatSignedValue(value, 4));
}

} // namespace vlm::rer
