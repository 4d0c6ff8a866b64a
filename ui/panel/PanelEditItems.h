#pragma once

#include <string>

namespace vlm::rer
{

/** How an edit item's value is ranged, set from the fader and shown. */
enum class ValueFormat
{
    Number,
    Pitch,
    Fine,
    Wave,
    Switch,
    Trigger,
    Filter,
    Bend,
    ChordKey,
    NameCharacter, // the name row: one character of the program name
    Chord          // the chord row: the chord number or one of its notes
};

struct EditItem
{
    int valueIndex; // panel value 0..74; -1 on the name and chord rows
    ValueFormat format;
    const char* label; // the 16-character line the value text is put into
};

struct ValueRange
{
    int minimum;
    int maximum;
};

/** The constant table of the 90 edit items in 17 rows through which Edit mode
    reaches the 75 panel values, the program name and the chord memories. */
class PanelEditItems
{
public:
    static constexpr int numItems = 90;
    static constexpr int numRows = 17;
    static constexpr int nameRow = 15;
    static constexpr int chordRow = 16;
    static constexpr int chordPlayRow = 13;

    static const EditItem& item(int index);
    static int rowStart(int row);
    static int rowCount(int row);

    /** The range a value has unless the instrument reports another. */
    static ValueRange defaultRange(ValueFormat format);

    /** The value the fader sets within the default range, from its percent
        (0..100) or its raw position (0..255). */
    static int faderValue(ValueFormat format, int percent, int position);

    /** Puts the text of value into its item's label line. Pitch, fine, wave,
        switch, trigger, filter, bend, chord key and number values only. */
    static void putValueText(ValueFormat format, int value, std::string& line);

    /** Puts the signed form used for values whose range reaches below 0. */
    static void putSignedValueText(int value, std::string& line);
};

} // namespace vlm::rer
