/*
 * Checks the text the panel shows, from the number formatters up to whole 16-character lines. The
 * line tests navigate to an edit item with the fixture, put a value straight into the fake's edit
 * buffer and compare the line the model then gives. One group uses literal lines for chosen
 * values, while the sweep over all 90 items works out kind, range and columns on its own and
 * checks the text against those. Item numbers run on from row to row, so an item's number below 75
 * is also its index in the program's values.
 */
#include "PanelFixture.h"
#include "ui/panel/PanelEditItems.h"
#include "ui/panel/PanelText.h"

#include <cctype>

using namespace vlm::rer;
using namespace std::string_literals;

//==============================================================================
// Formatters

TEST(PanelText, NoteNames)
{
    // The octave follows the floor of semitones / 12, not truncation: -1 is the B below C0 and
    // reads B-1, -12 is still C-1, and -13 drops to B-2. Octave 0 carries no sign, higher ones a
    // plus.
    const std::pair<int, const char*> cases[] = {{0, "C0"},    {5, "F0"},   {12, "C+1"},  {-1, "B-1"},
                                                 {-13, "B-2"}, {24, "C+2"}, {-24, "C-2"}, {13, "C#+1"},
                                                 {-12, "C-1"}, {11, "B0"}};
    for (const auto& [semitones, name] : cases)
        EXPECT_EQ(formatNoteName(semitones), name) << semitones;
}

TEST(PanelText, SignedAndPaddedValues)
{
    struct Case
    {
        int value;
        int width;
        const char* signedText;
        const char* paddedText;
    };
    // The width is a minimum: 12345 in width 2 keeps all its digits. The signed form pads with
    // spaces and writes zero as 00 without a sign; the padded form fills to two digits first, so
    // -5 in width 3 is -05 there and " -5" in the signed form.
    const Case cases[] = {
        {0, 3, " 00", " 00"},      {5, 3, " +5", " 05"},      {-12, 3, "-12", "-12"},
        {-100, 4, "-100", "-100"}, {-100, 3, "-100", "-100"}, {100, 3, "+100", "100"},
        {7, 2, "+7", "07"},        {-5, 3, " -5", "-05"},     {12345, 2, "+12345", "12345"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(formatSignedValue(c.value, c.width), c.signedText) << c.value << ", " << c.width;
        EXPECT_EQ(formatPadded(c.value, c.width), c.paddedText) << c.value << ", " << c.width;
    }
}

//==============================================================================
// Edit lines

namespace
{
struct ItemLine
{
    int row;
    int item;
    int value;
    // A std::string rather than a char pointer, because wave lines contain zero bytes that would
    // end a C string early.
    std::string line;
};

void expectLines(PanelFixture& f, const std::vector<ItemLine>& cases)
{
    for (const auto& c : cases)
    {
        f.goToItem(c.row, c.item);
        // Written after the navigation and with no sync before the line is read, so the line has
        // to come from the instrument's current edit buffer. For row 5, item 4 the index is 24 + 4
        // = 28, the bend width.
        f.backend.editBuffer.values[(std::size_t)(PanelEditItems::rowStart(c.row) + c.item)] = c.value;
        EXPECT_EQ(f.line(), c.line) << "row " << c.row << " item " << c.item << " value " << c.value;
    }
}
} // namespace

TEST_F(PanelFixture, EditLinesWithTheInstrumentsRanges)
{
    // Value 57 is the chord play switch. With it off the row 13 buttons stay on item 0, and the
    // chord key cases below would poke values that are not on display.
    backend.editBuffer.values[57] = 1;
    // A value of three digits and a sign takes the colon's column, as in "OSC-1 FINE  -100". A
    // wave value of 9 shows the same glyphs as 3, the highest wave. The s suffix keeps the zero
    // bytes in the literals.
    expectLines(*this, {
                           {0, 0, 12, "OSC-1 FREQ  : 00"},     {0, 0, 24, "OSC-1 FREQ  :+12"},
                           {0, 0, 0, "OSC-1 FREQ  :-12"},      {0, 1, -7, "OSC-1 FINE  : -7"},
                           {0, 1, 5, "OSC-1 FINE  : +5"},      {0, 1, -100, "OSC-1 FINE  -100"},
                           {0, 2, 1, "OSC-1 WAVE :\1\2\1\2"},  {0, 2, 3, "OSC-1 WAVE :\0+\1\2"s},
                           {0, 2, 0, "OSC-1 WAVE :\0\0\0\0"s}, {0, 2, 9, "OSC-1 WAVE :\0+\1\2"s},
                           {0, 3, 5, "PULSE WIDTH : 05"},      {0, 3, 100, "PULSE WIDTH :100"},
                           {0, 5, 1, "SYNCHRONIZE :ON "},      {0, 5, 0, "SYNCHRONIZE :OFF"},
                           {0, 7, 5, "EXT BALANCE:  +5"},      {0, 7, -100, "EXT BALANCE:-100"},
                           {1, 4, 42, "HI-PASS-FIL : 42"},     {4, 0, 7, "SOURCE-1 OUT: 07"},
                           {5, 0, 0, "VIB    VCO  : 00"},      {5, 4, 3, "BEND WIDTH   : 3"},
                           {5, 4, 12, "BEND WIDTH   :12"},     {6, 0, 100, "BREATH VCO  +100"},
                           {6, 0, 99, "BREATH VCO  :+99"},     {7, 0, 0, "TRIGGER  :SINGLE"},
                           {7, 0, 1, "TRIGGER  :MULTI "},      {7, 1, 0, "FILTER    OFF   "},
                           {7, 1, 2, "FILTER     2    "},      {8, 1, -50, "OSC-2 FINE : -50"},
                           {12, 0, 100, "SOURCE-2 OUT:100"},   {13, 0, 1, "CHORD PLAY  :ON "},
                           {13, 2, 7, "  C#=CHORD :07  "},     {13, 12, 15, "  B =CHORD :15  "},
                           {14, 3, -1, "BREATH RESON: -1"},
                       });
}

TEST_F(PanelFixture, FineValuesWithoutAnInstrumentRangeUseTheirOwnForm)
{
    backend.reportsRanges = false;
    expectLines(*this, {
                           {0, 1, 5, "OSC-1 FINE  :+05"},
                           {0, 1, 0, "OSC-1 FINE  : 00"},
                           {0, 1, -99, "OSC-1 FINE  :-99"},
                           {0, 1, -100, "OSC-1 FINE  -100"},
                           {0, 7, 7, "EXT BALANCE: +07"},
                           {8, 1, 100, "OSC-2 FINE :+100"},
                       });

    // Without the instrument's range the fader keeps the format's own.
    goToItem(5, 4);
    // Full travel gives 7, the top of the format's 0..7, where the instrument's range would give
    // 24.
    model.moveFader(255, backend);
    EXPECT_EQ(backend.editBuffer.values[28], 7);
}

TEST_F(PanelFixture, ChordLinesUseNarrowDigitGlyphsForTenToTwelve)
{
    struct Case
    {
        std::array<std::uint8_t, 4> codes;
        std::string line;
    };
    // Codes 13 to 25 stand for 0 to +12 (17 is +4), codes 0 to 11 for -12 to -1, and 12 is an
    // empty note shown as two blanks. Ten, eleven and twelve do not fit in one digit, so the bytes
    // 5, 6 and 7 follow the sign: code 25 gives + and 7, code 1 gives - and 6.
    const Case cases[] = {
        {{13, 17, 20, 18}, "CD00 00:+4:+7:+5"},
        {{12, 25, 0, 22}, "CD00   :+\7:-\7:+9"},
        {{1, 2, 3, 11}, "CD00 -\6:-\5:-9:-1"},
        {{23, 24, 14, 12}, "CD00 +\5:+\6:+1:  "},
    };
    for (const auto& c : cases)
    {
        // Starting from a saved record keeps the other bytes valid, so only the four notes of
        // chord 0, at bytes 6 to 9, vary between the cases.
        PanelRecord record{};
        model.saveRecord(record);
        std::copy(c.codes.begin(), c.codes.end(), record.begin() + 6);
        ASSERT_TRUE(model.loadRecord(record));
        goToItem(16, 0);
        EXPECT_EQ(line(), c.line);
    }
}

namespace
{
enum class Kind
{
    Number,
    Pitch,
    Fine,
    Wave,
    Switch,
    Trigger,
    Filter,
    Bend,
    ChordKey
};

// Sorts the flat value indices by how they are shown. The second oscillator's values repeat the
// first one's 36 places later, hence pairs such as 0 and 36 or 2 and 38.
Kind kindOfValue(int v)
{
    if (v == 0 || v == 36)
        return Kind::Pitch;
    if (v == 1 || v == 7 || v == 37)
        return Kind::Fine;
    if (v == 2 || v == 38)
        return Kind::Wave;
    if (v == 5 || v == 57)
        return Kind::Switch;
    if (v == 34)
        return Kind::Trigger;
    if (v == 35)
        return Kind::Filter;
    if (v == 28)
        return Kind::Bend;
    if (v >= 58 && v <= 69)
        return Kind::ChordKey;
    return Kind::Number;
}

// The ranges that hold when the instrument changes nothing. The sweep passes them through
// instrumentRange, which overwrites only some of them.
std::pair<int, int> defaultRangeOf(Kind kind)
{
    switch (kind)
    {
        case Kind::Pitch:
            return {0, 36};
        case Kind::Fine:
            return {-100, 100};
        case Kind::Wave:
        case Kind::Filter:
            return {0, 3};
        case Kind::Switch:
        case Kind::Trigger:
            return {0, 1};
        case Kind::Bend:
            return {0, 7};
        case Kind::ChordKey:
            return {0, 15};
        case Kind::Number:
            break;
    }
    return {0, 100};
}

/** A right-aligned number: spaces, then an optional sign, then digits. */
::testing::AssertionResult readsAs(const std::string& text, int expected, bool needsSign, int minimumDigits)
{
    // Only leading blanks are skipped. A trailing blank ends up among the digits and fails the
    // check below, which is what makes the number right-aligned. The check also ensures that stoi
    // gets a number it can read.
    const auto start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return ::testing::AssertionFailure() << "[" << text << "] is blank";
    std::string number = text.substr(start);
    const bool hasSign = number[0] == '+' || number[0] == '-';
    const std::string digits = hasSign ? number.substr(1) : number;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c); }))
        return ::testing::AssertionFailure() << "[" << text << "] is not a right-aligned number";
    // Zero is exempt, since it is shown as 00 without a sign.
    if (needsSign && expected != 0 && !hasSign)
        return ::testing::AssertionFailure() << "[" << text << "] has no sign";
    if ((int)digits.size() < minimumDigits)
        return ::testing::AssertionFailure() << "[" << text << "] has too few digits";
    if (std::stoi(number) != expected)
        return ::testing::AssertionFailure() << "[" << text << "] is not " << expected;
    return ::testing::AssertionSuccess();
}

/** Checks a value line: the label outside the value's columns, and the
    value's text in them. */
void expectValueLine(const std::string& line, const std::string& label, Kind kind, bool signedForm, int v)
{
    // Takes the first and last column of the value, both inclusive, and compares what lies on
    // either side with the item's own label.
    auto keepsLabelOutside = [&](int first, int last)
    {
        EXPECT_EQ(line.substr(0, (std::size_t)first), label.substr(0, (std::size_t)first)) << line;
        EXPECT_EQ(line.substr((std::size_t)last + 1), label.substr((std::size_t)last + 1)) << line;
    };

    // Decided by the range and not by the value, so it comes before the kinds. At 100 or -100 the
    // text starts in column 12 and replaces the colon; at 50 it starts in column 13 and the colon
    // must still be there.
    if (signedForm)
    {
        const bool wide = std::abs(v) >= 100;
        keepsLabelOutside(wide ? 12 : 13, 15);
        EXPECT_TRUE(readsAs(line.substr(wide ? 12 : 13), v, true, v == 0 ? 2 : 1)); // zero reads "00"
        return;
    }
    switch (kind)
    {
        case Kind::Number:
            keepsLabelOutside(13, 15);
            EXPECT_TRUE(readsAs(line.substr(13), v, false, 2));
            break;
        case Kind::Pitch:
            keepsLabelOutside(13, 15);
            // The stored pitch 0..36 reads as -12..+24: 12 shows 00 and needs both digits, 24
            // shows +12.
            EXPECT_TRUE(readsAs(line.substr(13), v - 12, true, v == 12 ? 2 : 1));
            break;
        case Kind::Wave:
        {
            // Indexed by the value itself, which the wave range keeps within 0..3. The first and
            // last need the s suffix for their zero bytes.
            const std::string glyphs[] = {"\0\0\0\0"s, "\1\2\1\2", "\3\3\3\3", "\0+\1\2"s};
            keepsLabelOutside(12, 15);
            EXPECT_EQ(line.substr(12), glyphs[v]);
            break;
        }
        case Kind::Switch:
            keepsLabelOutside(13, 15);
            EXPECT_EQ(line.substr(13), v == 1 ? "ON " : "OFF");
            break;
        case Kind::Trigger:
            EXPECT_EQ(line, v == 1 ? "TRIGGER  :MULTI " : "TRIGGER  :SINGLE");
            break;
        case Kind::Filter:
            EXPECT_EQ(line, v == 0 ? "FILTER    OFF   " : "FILTER     " + std::to_string(v) + "    ");
            break;
        case Kind::Bend:
            keepsLabelOutside(14, 15);
            EXPECT_TRUE(readsAs(line.substr(14), v, false, 1));
            break;
        case Kind::ChordKey:
            keepsLabelOutside(12, 13);
            // Only columns 12 and 13 belong to the value; the two blanks after it count as label,
            // so the text is cut to two characters before it is read.
            EXPECT_TRUE(readsAs(line.substr(12, 2), v, false, 2));
            break;
        case Kind::Fine:
            ADD_FAILURE() << "the instrument ranges every fine value";
            break;
    }
}
} // namespace

TEST_F(PanelFixture, EveryEditItemShowsItsMinimumMiddleAndMaximum)
{
    // Items per row. They add up to 36 before row 8, 57 before the chord play row and 90 in all,
    // which the last check confirms.
    const int rowCounts[] = {8, 5, 5, 5, 1, 5, 5, 2, 5, 5, 5, 5, 1, 13, 5, 10, 5};
    int item = 0;
    for (int row = 0; row < 17; ++row)
    {
        for (int k = 0; k < rowCounts[row]; ++k, ++item)
        {
            SCOPED_TRACE("item " + std::to_string(item));
            // Program 0 starts with 57 % 3 = 0 here, and chord play must be on for the items of
            // row 13 to be reached.
            backend.editBuffer.values[57] = 1;
            goToItem(row, k);
            ASSERT_EQ(model.editRow(), row);
            ASSERT_EQ(model.currentItem(), k);
            const std::string label = PanelEditItems::item(item).label;
            ASSERT_EQ(label.size(), 16u);

            if (row == 15)
            {
                // A short name is filled with blanks to ten characters and a long one is cut to
                // ten. The cursor stands on character k, after the six characters of the heading.
                const std::pair<const char*, const char*> names[] = {{"", "LABEL:          "},
                                                                     {"MIDDLE", "LABEL:MIDDLE    "},
                                                                     {"ABCDEFGHIJKLM", "LABEL:ABCDEFGHIJ"}};
                for (const auto& [name, expected] : names)
                {
                    backend.editBuffer.name = name;
                    EXPECT_EQ(line(), expected);
                }
                EXPECT_EQ(model.cursorColumn(), 6 + k);
                continue;
            }

            if (row == 16)
            {
                for (int position : {255, 128, 0})
                {
                    model.moveFader(position, backend);
                    model.moveFader(position, backend);
                    const std::string text = line();
                    ASSERT_EQ(text.size(), 16u);
                    EXPECT_EQ(text.substr(0, 2), "CD");
                    EXPECT_TRUE(readsAs(text.substr(2, 2), std::stoi(text.substr(2, 2)), false, 2)) << text;
                    for (int field = 0; field < 4; ++field)
                    {
                        const std::string note = text.substr((std::size_t)(5 + 3 * field), 2);
                        // A note is blank, 00, or a sign followed by a digit or by one of the
                        // bytes 5 to 7, the narrow glyphs for ten to twelve.
                        const bool valid = note == "  " || note == "00" ||
                                           ((note[0] == '+' || note[0] == '-') &&
                                            (std::isdigit(note[1]) || (note[1] >= 5 && note[1] <= 7)));
                        EXPECT_TRUE(valid) << "note " << field << " of " << text;
                        EXPECT_EQ(text[(std::size_t)(4 + 3 * field)], field == 0 ? ' ' : ':') << text;
                    }
                }
                // Columns 3, 6, 9, 12 and 15: the last digit of the chord number, then the last
                // character of each note.
                EXPECT_EQ(model.cursorColumn(), 3 + 3 * k);
                continue;
            }

            const Kind kind = kindOfValue(item);
            auto [lo, hi] = defaultRangeOf(kind);
            // Replaces the defaults where the instrument has its own range and leaves them
            // otherwise: item 8 is checked at 0, 50 and 100, item 28 at 0, 12 and 24, item 1 at
            // -100, 0 and 100.
            FakePanelBackend::instrumentRange(item, lo, hi);
            for (int v : {lo, (lo + hi) / 2, hi})
            {
                backend.editBuffer.values[(std::size_t)item] = v;
                const std::string text = line();
                ASSERT_EQ(text.size(), 16u) << "value " << v;
                expectValueLine(text, label, kind, lo < 0, v);
            }
            EXPECT_EQ(model.cursorColumn(), -1);
        }
    }
    EXPECT_EQ(item, 90);
}

TEST_F(PanelFixture, EveryModeGivesSixteenBytes)
{
    backend.bank[0].name = "A NAME LONGER THAN TEN";
    startAt(0);
    const std::vector<int> modeButtons = {writeButton, tapeButton, transposeButton, midiButton, editButton};
    for (int button : modeButtons)
    {
        // Back to Play before each button, because inside another mode the same button could be
        // ignored or mean something else.
        model.reload(backend);
        EXPECT_EQ(line().size(), 16u);
        tap(button);
        EXPECT_EQ(line().size(), 16u) << "after button " << button;
    }
    backend.transpose = -24;
    model.reload(backend);
    tap(transposeButton);
    EXPECT_EQ(line(), "TRANSPOSE C-2   ");
}
