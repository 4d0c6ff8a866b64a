/*
 * Checks how tutorial body text is broken into lines and how much height it asks for. One test
 * feeds fixed texts and widths to wrapLines and compares exact lines, general rules or both; the
 * other asks for a height, paints at that size and looks for ink inside and around it. Both
 * install ProgramLook first, because line widths depend on the typeface and its fallback font.
 */
#include "ui/toolkit/ZefLookAndFeel.h"
#include "ui/toolkit/tutorial/Q7TutorialBodyText.h"
#include "tests/support/gui/ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The look of the running program: its typeface, and the CJK fallback font
    for Japanese. */
struct ProgramLook
{
    ProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    // Runs before the member is destroyed, so the default does not outlive the look it points at.
    ~ProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    ZefLookAndFeel lookAndFeel;
};

juce::String withoutSpaces(const juce::String& text)
{
    return text.removeCharacters(" \n");
}
} // namespace

TEST(TutorialBodyText, WrapsWithinTheWidthWithoutLosingOrSplittingWords)
{
    ProgramLook look;
    const juce::Font font(15.0f, juce::Font::plain);
    const struct
    {
        const char* text;
        float width;
        const char* expectedLines; // "|" between lines; empty: check the rules only
    } cases[] = {
        {"", 200, ""},
        {"Close the settings.", 1000, "Close the settings."},
        {"Close the settings.", 80, "Close the|settings."},
        {"First line\nSecond", 1000, "First line|Second"},
        {"Click a program to select it and hear it at once. Press Next when you have found one you like.", 140, ""},
        {u8"プログラムを選ぶと、すぐにその音を確かめられます。気に入ったものが見つかったら「Next」を押してください。", 120,
         ""},
        {"Supercalifragilisticexpialidocious", 60, ""},
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8(c.text);
        SCOPED_TRACE(text + " at " + juce::String(c.width));
        const auto lines = Q7TutorialBodyText::wrapLines(text, font, c.width);

        // The empty text has no expected lines but is still compared, so its lines must join to
        // nothing.
        if (juce::String(c.expectedLines).isNotEmpty() || text.isEmpty())
        {
            EXPECT_EQ(lines.joinIntoString("|"), juce::String(c.expectedLines));
        }
        // Wrapping drops spaces and newlines at the breaks, so both sides are compared without
        // them; a lost, repeated or reordered character still shows.
        EXPECT_EQ(withoutSpaces(lines.joinIntoString("")), withoutSpaces(text)) << "nothing lost";
        for (const auto& line : lines)
        {
            EXPECT_LE(font.getStringWidthFloat(line), c.width) << line;
            EXPECT_FALSE(line.startsWith(" ") || line.endsWith(" ")) << line;
            // These marks close a phrase, so they must stay with the text before them and not open
            // the next line.
            for (const auto* closing : {u8"、", u8"。", u8"」"})
                EXPECT_FALSE(line.startsWith(juce::String::fromUTF8(closing))) << line;
        }
    }

    // Spaces break English only between its words.
    const auto english = Q7TutorialBodyText::wrapLines(juce::String(cases[4].text), font, 140);
    EXPECT_GT(english.size(), 3);
    // A word cut in two would come back as two tokens once the lines are joined with spaces.
    EXPECT_EQ(juce::StringArray::fromTokens(english.joinIntoString(" "), " ", ""),
              juce::StringArray::fromTokens(cases[4].text, " ", ""));
    // Japanese glyphs have widths (the fallback font), so it wraps too.
    EXPECT_GT(Q7TutorialBodyText::wrapLines(juce::String::fromUTF8(cases[5].text), font, 120).size(), 3);
}

TEST(TutorialBodyText, DrawsEveryLineItNeedsTheHeightFor)
{
    ProgramLook look;
    Q7TutorialBodyText body;
    body.setFont(juce::Font(15.0f, juce::Font::plain));
    body.setColour(juce::Label::textColourId, juce::Colours::white);
    body.setText("One two three four five six seven eight nine ten eleven twelve", juce::dontSendNotification);

    const int width = 120;
    const int height = body.getTextHeightForWidth(width);
    const auto numLines = body.getLinesForWidth(width).size();
    EXPECT_GT(numLines, 2);
    // The lines' height is rounded up and 2 pixels are added: three lines of a 15 pixel font need
    // 45 + 2 = 47.
    EXPECT_EQ(height, (int)std::ceil(numLines * body.getFont().getHeight()) + 2);
    EXPECT_EQ(body.getTextHeightForWidth(1000), (int)std::ceil(body.getFont().getHeight()) + 2);

    // Painted without clipping: all the text lies inside the height it asked for.
    body.setSize(width, height);
    // The extra 100 pixels to the right and below start out transparent and catch text that runs
    // past the body.
    juce::Image image(juce::Image::ARGB, width + 100, height + 100, true);
    {
        juce::Graphics g(image);
        body.paint(g);
    }
    const auto inked = [&](juce::Rectangle<int> area)
    {
        int n = 0;
        // Pixels with an alpha of 40 or less are passed over as faint glyph edges.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt(x, y).getAlpha() > 40 ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked({0, height - (int)body.getFont().getHeight(), width, (int)body.getFont().getHeight()}), 20)
        << "the last line is drawn";
    EXPECT_EQ(inked({width, 0, 100, height + 100}) + inked({0, height, width, 100}), 0);
}
