#include "tests/support/gui/ToolkitTestSupport.h"

#include <EditorsBinaryData.h>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// The font's grid: 900 units from descender to ascender, which JUCE scales
// to a height of 1; a dot every 100 units; the bottom dot row stands on the
// baseline.
constexpr float pitch = 100.0f / 900.0f;
constexpr juce::juce_wchar yen = 0xa5;

juce::Typeface::Ptr lcdTypeface()
{
    return juce::Typeface::createSystemTypefaceFor(EditorsBinaryData::Lcd5x7_otf,
                                                   EditorsBinaryData::Lcd5x7_otfSize);
}

juce::Path outline(juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Path path;
    typeface.getOutlineForGlyph((int)character, path);
    return path;
}

/** The 5 x 7 picture of a glyph read back from its outline: '#' where the
    middle of a dot lies inside it, '.' elsewhere, one line per row from the
    top. */
juce::String dotPicture(juce::Typeface& typeface, juce::juce_wchar character)
{
    const auto path = outline(typeface, character);
    juce::StringArray rows;
    for (int row = 0; row < 7; ++row)
    {
        juce::String line;
        for (int column = 0; column < 5; ++column)
            line << (path.contains(((float)column + 0.5f) * pitch, -((float)(6 - row) + 0.5f) * pitch) ? "#"
                                                                                                       : ".");
        rows.add(line);
    }
    return rows.joinIntoString(" ");
}

int subPathCount(const juce::Path& path)
{
    int count = 0;
    for (juce::Path::Iterator i(path); i.next();)
        count += i.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return count;
}

juce::String printableCharacters()
{
    juce::String text;
    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        text << juce::String::charToString(c);
    return text + juce::String::charToString(yen);
}
} // namespace

TEST(LcdFont, LoadsThroughTheSystemTypefaceFactory)
{
    const auto typeface = lcdTypeface();
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), "LCD 5x7");
    EXPECT_EQ(typeface->getStyle(), "Regular");
    EXPECT_NEAR(typeface->getAscent(), 8.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(typeface->getDescent(), 1.0f / 9.0f, 1e-5f);
}

TEST(LcdFont, DrawsEachLitDotAsOneSquare)
{
    const struct
    {
        juce::juce_wchar character;
        const char* picture;
    } cases[] = {
        {'A', ".###. #...# #...# #...# ##### #...# #...#"},
        {'5', "##### #.... ####. ....# ....# #...# .###."},
        {yen, "#...# .#.#. ##### ..#.. ##### ..#.. ..#.."},
        {'g', "..... ..... .#### #...# .#### ....# .###."},
        // A character the font lacks shows the empty frame of .notdef.
        {0xe9, "##### #...# #...# #...# #...# #...# #####"},
    };
    const auto typeface = lcdTypeface();
    ASSERT_NE(typeface, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::charToString(c.character));
        EXPECT_EQ(dotPicture(*typeface, c.character), c.picture);
        EXPECT_EQ(subPathCount(outline(*typeface, c.character)),
                  juce::String(c.picture).retainCharacters("#").length());
    }
}

TEST(LcdFont, EveryPrintableCharacterHasItsOwnGlyphOfOneWidth)
{
    const auto typeface = lcdTypeface();
    ASSERT_NE(typeface, nullptr);
    const auto missing = outline(*typeface, 0xe9).toString();
    const auto characters = printableCharacters();
    ASSERT_EQ(characters.length(), 96);
    for (const auto c : characters)
    {
        SCOPED_TRACE(juce::String::charToString(c));
        const auto path = outline(*typeface, c);
        EXPECT_EQ(path.isEmpty(), c == ' ');
        EXPECT_NE(path.toString(), missing);
        // Five dots and a gap: a fixed pitch of six dots.
        EXPECT_NEAR(typeface->getStringWidth(juce::String::charToString(c)), 6.0f * pitch, 1e-5f);
    }
}

TEST(LcdFont, RendersThePrintableCharactersIntoASheet)
{
    const auto typeface = lcdTypeface();
    ASSERT_NE(typeface, nullptr);
    // Four pixels per dot, sixteen characters to a line.
    const float height = 36.0f;
    const int cellWidth = 24, cellHeight = 36, margin = 12;
    juce::Image sheet(juce::Image::ARGB, 16 * cellWidth + 2 * margin, 6 * cellHeight + 2 * margin, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xffa9c85a));
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(typeface).withHeight(height));
    const auto characters = printableCharacters();
    for (int i = 0; i < characters.length(); ++i)
        g.drawSingleLineText(characters.substring(i, i + 1), margin + (i % 16) * cellWidth,
                             margin + (i / 16) * cellHeight + 32);

    // Each character but the space leaves ink in its own cell.
    for (int i = 1; i < characters.length(); ++i)
    {
        const juce::Rectangle<int> cell(margin + (i % 16) * cellWidth, margin + (i / 16) * cellHeight,
                                        cellWidth, cellHeight);
        EXPECT_GT(toolkittest::countPixels(sheet, cell, juce::Colours::black, 8), 0)
            << juce::String::charToString(characters[i]);
    }
    const auto file = toolkittest::savePreview(sheet, "LcdFontSheet.png");
    EXPECT_TRUE(file.existsAsFile());
}
