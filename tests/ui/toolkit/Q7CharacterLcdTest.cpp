/*
 * Renders Q7CharacterLcd into images, compares the pixels with expected dot patterns, and checks
 * the glyphs of Q7LcdCharacterRom. TestLcd fixes the geometry so that dots cover whole pixels, and
 * shownRows turns a rendered cell back into eight row bytes, the form romRows returns, so picture
 * and table compare byte for byte. A cell shows only blank dots or a cursor until its glyph has
 * been defined, by loadRom or singly. The blink test also needs a window and a running message
 * loop.
 */
#include "ui/toolkit/Q7CharacterLcd.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/toolkit/Q7LcdCharacterRom.h"

#include <gtest/gtest.h>

using namespace toolkittest;
using q7juce::Q7CharacterLcd;
using q7juce::Q7LcdCharacterRom;

namespace
{
// Rendered pixels are compared with these by ==, so they have to stay opaque and distinct.
const juce::Colour lit(0xff00ff00), unlit(0xff303030), background(0xff000000);

/** An LCD whose geometry lands on whole pixels at scale 1: dots of 4 x 4 with
    gaps of 1, characters 2 apart, a border of 2. Dot (k, j) of cell (c, r)
    covers (2 + 26c + 5k, 2 + 44r + 5j, 4, 4). */
struct TestLcd : Q7CharacterLcd
{
    explicit TestLcd(int columns = 2, int rows = 1)
    {
        setGridSize(columns, rows);
        setDotSize(4.0f, 4.0f);
        setDotGap(1.0f, 1.0f);
        setCharacterGap(2.0f, 5.0f);
        setPixelSnapping(false);
        setLitColour(lit);
        setUnlitColour(unlit);
        setBackgroundColour(background);
        // A cell is 5 x 4 + 4 x 1 = 24 wide and 8 x 4 + 7 x 1 = 39 high; the final 4 is the border
        // on both sides. Another size would change the scale or the centring and move the dots
        // away from where shownRows samples.
        setSize(columns * 24 + (columns - 1) * 2 + 4, rows * 39 + (rows - 1) * 5 + 4);
    }
};

/** The cell's dots as eight row bytes, read back from a rendering. */
std::array<juce::uint8, 8> shownRows(const juce::Image& image, int column, int row = 0)
{
    // Samples one pixel inside each dot, 2 from its corner. The leftmost dot goes to bit 4, so a
    // row with only its outer dots lit reads back as 0x11. Any colour but lit counts as off.
    std::array<juce::uint8, 8> bytes{};
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 5; ++k)
            if (image.getPixelAt(2 + 26 * column + 5 * k + 2, 2 + 44 * row + 5 * j + 2) == lit)
                bytes[(size_t)j] |= (juce::uint8)(1 << (4 - k));
    return bytes;
}

// The code has to be within 16 to 255: glyph() gives null on either side of that range.
std::array<juce::uint8, 8> romRows(int code)
{
    std::array<juce::uint8, 8> bytes{};
    std::copy_n(Q7LcdCharacterRom::glyph(code), 8, bytes.begin());
    return bytes;
}

void loadRom(Q7CharacterLcd& lcd)
{
    for (int code = Q7LcdCharacterRom::firstCode; code < 256; ++code)
        lcd.setCustomCharacter((juce::uint32)code, Q7LcdCharacterRom::glyph(code));
}
} // namespace

TEST(Q7CharacterLcd, DefaultGeometryScalesAndCentresTheGrid)
{
    Q7CharacterLcd lcd;
    lcd.setGridSize(16, 1);
    lcd.setPixelSnapping(false);
    lcd.setSize(125, 16);
    // Full blocks in all 16 cells leave no unlit dot at the outer edge, so the lit area is the
    // outline of the whole grid.
    const juce::uint8 block[8] = {0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f};
    lcd.setCustomCharacter(0xff, block);
    for (int c = 0; c < 16; ++c)
        lcd.setCharacter(c, 0, 0xff);

    // Scale 125 / 118.75: the grid spans the whole width inside the border
    // (2.1 .. 122.9) and rows 2.87 .. 13.13, centred in the 16 pixels.
    const auto image = snapshot(lcd);
    juce::Rectangle<int> litArea;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The default lit colour (90, 143, 5) has 53 more green than red, the grey background
            // none. Row 2 is covered only from 2.87, about 13 %, so its difference is near 7 and
            // it stays out; column 2 is covered from 2.1, about 90 %, and counts.
            if (c.getGreen() - c.getRed() > 20)
                litArea = litArea.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : litArea.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        }
    EXPECT_EQ(litArea, juce::Rectangle<int>(2, 3, 121, 10));
    EXPECT_EQ(image.getPixelAt(62, 0), juce::Colour(32, 32, 32));
}

TEST(Q7CharacterLcd, PixelSnappingDrawsWholePixelsOnly)
{
    Q7CharacterLcd lcd;
    lcd.setGridSize(16, 1);
    lcd.setSize(330, 44);
    loadRom(lcd);
    const juce::uint32 text[16] = {'P',  'R',  'G',  ' ',  '0', '1',  '2', 0x7e,
                                   0xcc, 0xd9, 0xb0, 0xc4, ' ', 0x5c, '5', '0'};
    for (int c = 0; c < 16; ++c)
        lcd.setCharacter(c, 0, text[c]);
    lcd.setUnlitColour(juce::Colour(0xff404040));
    lcd.setCursor(15, 0, Q7CharacterLcd::underlineCursor, 0, 1000);
    const auto image = snapshot(lcd);
    savePreview(image, "lcd-panel-line.png");
    // Lit dots, unlit dots and background. A dot edge that fell between two pixels would blend two
    // of these into a further colour and be counted in others.
    const juce::Colour allowed[] = {juce::Colour(90, 143, 5), juce::Colour(0xff404040),
                                    juce::Colour(32, 32, 32)};
    int others = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            others += std::find(std::begin(allowed), std::end(allowed), image.getPixelAt(x, y)) ==
                      std::end(allowed);
    EXPECT_EQ(others, 0);
}

TEST(Q7CharacterLcd, GlyphsCursorsAndBlankCells)
{
    TestLcd lcd(3, 1);
    lcd.setCustomCharacter('A', Q7LcdCharacterRom::glyph('A'));
    lcd.setCharacter(0, 0, 'A');
    lcd.setCharacter(1, 0, 'B'); // no glyph: blank
    lcd.setCharacter(2, 0, 'A');
    // 0x0e is 01110, the three middle dots. Row 7 is empty, so whatever lights up there later
    // comes from the underline cursor.
    const std::array<juce::uint8, 8> a{0x0e, 0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x00};
    const std::array<juce::uint8, 8> blank{}, full{0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f};

    EXPECT_EQ(shownRows(snapshot(lcd), 0), a);
    EXPECT_EQ(shownRows(snapshot(lcd), 1), blank);

    // The arguments are column, row, steady shape, blinking shape and blink period; a shape of 0
    // draws none.
    lcd.setCursor(0, 0, Q7CharacterLcd::underlineCursor, 0, 1000);
    auto withUnderline = a;
    withUnderline[7] = 0x1f;
    EXPECT_EQ(shownRows(snapshot(lcd), 0), withUnderline);
    EXPECT_EQ(shownRows(snapshot(lcd), 2), a);

    lcd.setCursor(1, 0, Q7CharacterLcd::blockCursor, 0, 1000);
    EXPECT_EQ(shownRows(snapshot(lcd), 0), a);
    EXPECT_EQ(shownRows(snapshot(lcd), 1), full);

    lcd.setCursor(-1, 0, Q7CharacterLcd::blockCursor, 0, 1000); // hidden
    EXPECT_EQ(shownRows(snapshot(lcd), 1), blank);
    lcd.setCursor(5, 0, Q7CharacterLcd::blockCursor, 0, 1000); // outside the grid
    // No cell may pick up the cursor of column 5, neither by wrapping round nor by clamping to the
    // last column.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(shownRows(snapshot(lcd), c), c == 1 ? blank : a);
}

TEST(Q7CharacterLcd, DisplayOffShowsOnlyUnlitDots)
{
    TestLcd lcd;
    loadRom(lcd);
    // With the display on, both cells would be fully lit, one by its glyph and one by the cursor,
    // so switching off has to suppress both.
    lcd.setCharacter(0, 0, 0xff);
    lcd.setCursor(1, 0, Q7CharacterLcd::blockCursor, 0, 1000);
    lcd.setDisplayOn(false);
    const auto image = snapshot(lcd);
    EXPECT_EQ(countPixels(image, image.getBounds(), lit), 0);
    EXPECT_EQ(countPixels(image, image.getBounds(), unlit) +
                  countPixels(image, image.getBounds(), background),
              image.getWidth() * image.getHeight());
}

TEST(Q7CharacterLcd, BlinkingCursorTogglesWhileShowing)
{
    TestWindow window;
    TestLcd lcd;
    lcd.setTopLeftPosition(10, 10);
    lcd.setCursor(0, 0, 0, Q7CharacterLcd::blockCursor, 1000);
    EXPECT_FALSE(lcd.isBlinking()); // not on screen yet

    window.content().addAndMakeVisible(lcd);
    EXPECT_TRUE(lcd.isBlinking());
    // The timer fires twice per period, once for each phase: 1000 / 2 = 500.
    EXPECT_EQ(lcd.getBlinkTimerInterval(), 500);

    lcd.setCursor(0, 0, 0, Q7CharacterLcd::blockCursor, 60);
    EXPECT_EQ(lcd.getBlinkTimerInterval(), 30);
    const std::array<juce::uint8, 8> full{0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f}, blank{};
    ASSERT_TRUE(lcd.getBlinkPhase());
    EXPECT_EQ(shownRows(snapshot(lcd), 0), full);
    ASSERT_TRUE(pumpUntil([&] { return !lcd.getBlinkPhase(); }));
    EXPECT_EQ(shownRows(snapshot(lcd), 0), blank);
    ASSERT_TRUE(pumpUntil([&] { return lcd.getBlinkPhase(); }));

    lcd.setVisible(false);
    EXPECT_FALSE(lcd.isBlinking());
    lcd.setVisible(true);
    EXPECT_TRUE(lcd.isBlinking());
    window.content().setVisible(false); // a hidden parent stops it too
    EXPECT_FALSE(lcd.isBlinking());
    window.content().setVisible(true);
    EXPECT_TRUE(lcd.isBlinking());

    lcd.setDisplayOn(false);
    lcd.updateBlinkTimer();
    EXPECT_FALSE(lcd.isBlinking());
    lcd.setDisplayOn(true);
    lcd.updateBlinkTimer();

    // 3 / 2 is cut to 1, so the interval stays above zero. A steady cursor with the same period
    // needs no timer.
    lcd.setCursor(0, 0, 0, Q7CharacterLcd::underlineCursor, 3);
    EXPECT_EQ(lcd.getBlinkTimerInterval(), 1);
    lcd.setCursor(0, 0, Q7CharacterLcd::underlineCursor, 0, 3);
    EXPECT_FALSE(lcd.isBlinking());
}

TEST(Q7CharacterLcd, UnchangedCharactersAndGlyphsDoNotRepaint)
{
    TestLcd lcd;
    auto& repaints = RepaintCounter::attachTo(lcd);
    // Counts only what the change itself adds. The order of the calls below still matters, since
    // each starts from the state the one before left.
    const auto repaintsOf = [&](const std::function<void()>& change)
    {
        const int before = repaints.count;
        change();
        return repaints.count - before;
    };
    // A new glyph repaints although no cell has been given an 'A' yet; sending the same eight
    // bytes again does not.
    EXPECT_EQ(repaintsOf([&] { lcd.setCustomCharacter('A', Q7LcdCharacterRom::glyph('A')); }), 1);
    EXPECT_EQ(repaintsOf([&] { lcd.setCustomCharacter('A', Q7LcdCharacterRom::glyph('A')); }), 0);
    EXPECT_EQ(repaintsOf([&] { lcd.setCustomCharacter('A', Q7LcdCharacterRom::glyph('B')); }), 1);
    EXPECT_EQ(repaintsOf([&] { lcd.setCharacter(1, 0, 'A'); }), 1);
    EXPECT_EQ(repaintsOf([&] { lcd.setCharacter(1, 0, 'A'); }), 0);
    EXPECT_EQ(repaintsOf([&] { lcd.setCursor(0, 0, 0, 0, 1000); }), 0); // the defaults
    EXPECT_EQ(repaintsOf([&] { lcd.setCursor(1, 0, 0, 0, 1000); }), 1);
}

TEST(Q7CharacterLcd, GridAndGlyphSizeChanges)
{
    Q7CharacterLcd lcd;
    EXPECT_EQ(lcd.getCharacter(15, 1), 0x20u); // 16 x 2 of spaces
    lcd.setCharacter(3, 1, 'x');
    lcd.setGridSize(20, 2); // the list grows: the new cells hold 0
    EXPECT_EQ(lcd.getCharacter(19, 1), 0u);
    lcd.setCharacter(99, 0, 'x'); // outside: ignored
    EXPECT_EQ(lcd.getCharacter(99, 0), 0u);

    lcd.setCustomCharacter('A', Q7LcdCharacterRom::glyph('A'));
    EXPECT_TRUE(lcd.hasGlyph('A'));
    lcd.setGlyphSize(5, 8); // unchanged: the table stays
    EXPECT_TRUE(lcd.hasGlyph('A'));
    // A different size drops the glyphs defined so far, so the size has to be set before the
    // glyphs are loaded.
    lcd.setGlyphSize(5, 10);
    EXPECT_FALSE(lcd.hasGlyph('A'));
    lcd.setCustomCharacter('A', Q7LcdCharacterRom::glyph('A')); // only 5 x 8 glyphs can be defined
    EXPECT_FALSE(lcd.hasGlyph('A'));
}

TEST(Q7LcdCharacterRom, HoldsTheControllerCharacterSet)
{
    // Codes 16 to 255 at 8 bytes each: 240 x 8 = 1920. The neighbours on either side, 15 and 256,
    // give null.
    EXPECT_EQ(Q7LcdCharacterRom::table().size(), 1920u);
    EXPECT_EQ(Q7LcdCharacterRom::glyph(15), nullptr);
    EXPECT_EQ(Q7LcdCharacterRom::glyph(256), nullptr);
    const std::array<juce::uint8, 8> blank{};
    for (int code : {0x10, 0x1f, 0x20, 0x80, 0x9f, 0xa0, 0xfe})
        EXPECT_EQ(romRows(code), blank) << std::hex << code;
    for (int code = 0x21; code <= 0x7f; ++code)
        EXPECT_NE(romRows(code), blank) << std::hex << code;
    for (int code = 0xa1; code <= 0xfd; ++code)
        EXPECT_NE(romRows(code), blank) << std::hex << code;
    // A row keeps its five dots in bits 0 to 4, so the top three bits stay clear.
    for (int code = 0x10; code < 0x100; ++code)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(Q7LcdCharacterRom::glyph(code)[j] & 0xe0, 0) << std::hex << code;
    EXPECT_EQ(romRows('0'), (std::array<juce::uint8, 8>{0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e, 0x00}));
    EXPECT_EQ(romRows(0x5c),
              (std::array<juce::uint8, 8>{0x11, 0x0a, 0x1f, 0x04, 0x1f, 0x04, 0x04, 0x00})); // yen
    EXPECT_EQ(romRows(0x7e), (std::array<juce::uint8, 8>{0x00, 0x04, 0x02, 0x1f, 0x02, 0x04, 0x00, 0x00}));
    EXPECT_EQ(romRows(0xff), (std::array<juce::uint8, 8>{0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f}));
}

TEST(Q7LcdCharacterRom, EveryCodeRendersIntoOneSheet)
{
    // The whole set on one 16 x 15 display, laid out like the controller's
    // code chart (a row per high nibble from 1 to F), for a human to look at.
    TestLcd lcd(16, 15);
    loadRom(lcd);
    // The column is the low nibble and the row the high nibble less 1, as the sheet starts at code
    // 16: 'A' is 0x41 and lands at column 1, row 3.
    for (int code = 16; code < 256; ++code)
        lcd.setCharacter(code % 16, code / 16 - 1, (juce::uint32)code);
    lcd.setUnlitColour(juce::Colour(0xff1c2a10));
    const auto image = snapshot(lcd);
    const auto file = savePreview(image, "lcd-character-sheet.png");
    std::cout << "character sheet: " << file.getFullPathName() << std::endl;

    for (int code = 16; code < 256; ++code)
        EXPECT_EQ(shownRows(image, code % 16, code / 16 - 1), romRows(code)) << std::hex << code;
}
