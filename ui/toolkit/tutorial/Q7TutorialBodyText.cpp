/*
 * Splits text into lines that fit a width and draws them from the top left. wrapLines cuts the
 * text at its line breaks; each paragraph is then cut into pieces at the allowed break points, and
 * pieces are joined until the next one would pass the width. Height and painting both go through
 * getLinesForWidth, so for one width the measured height and the drawn lines agree, and its cache
 * spares a new wrap while text, font and width stay the same.
 */
#include "ui/toolkit/tutorial/Q7TutorialBodyText.h"

#include <cmath>

namespace
{
bool isIn(juce::juce_wchar c, const char32_t* set)
{
    for (; *set != 0; ++set)
        if (c == static_cast<juce::juce_wchar>(*set))
            return true;
    return false;
}

/** Characters of scripts that break between any two characters. */
bool breaksAnywhere(juce::juce_wchar c)
{
    return (c >= 0x2e80 && c <= 0x9fff)     // CJK radicals, punctuation, kana, ideographs
           || (c >= 0xf900 && c <= 0xfaff)  // compatibility ideographs
           || (c >= 0xff00 && c <= 0xffef); // full-width forms
}

/** Closing punctuation and small kana, which never start a line. */
bool neverStartsALine(juce::juce_wchar c)
{
    return isIn(c, U"、。，．・：；？！」』）】〕〉》ー…ゝゞ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ,.:;!?)]}");
}

/** Opening brackets, which never end a line. */
bool neverEndsALine(juce::juce_wchar c)
{
    return isIn(c, U"「『（【〔〈《([{");
}

/** Whether a line may end between text[i - 1] and text[i]. */
bool canBreakBefore(const juce::String& text, int i)
{
    const auto before = text[i - 1], after = text[i];
    // A space stays with the word before it, so "ab cd" gives the pieces "ab " and "cd". The
    // punctuation tests come first because breaksAnywhere alone would allow a break there.
    if (juce::CharacterFunctions::isWhitespace(after) || neverStartsALine(after) || neverEndsALine(before))
        return false;
    return juce::CharacterFunctions::isWhitespace(before) || breaksAnywhere(before) || breaksAnywhere(after);
}

float widthOf(const juce::Font& font, const juce::String& text)
{
    // Trailing spaces do not count, so they cannot push a word onto the next line.
    return font.getStringWidthFloat(text.trimEnd());
}

/** Wraps one paragraph (no line breaks in it) onto lines. */
void wrapParagraph(const juce::String& paragraph, const juce::Font& font, float width, juce::StringArray& lines)
{
    // The pieces between break opportunities, each with its trailing spaces.
    juce::StringArray pieces;
    int start = 0;
    for (int i = 1; i <= paragraph.length(); ++i)
    {
        // The length test comes first: it closes the last piece and keeps canBreakBefore from
        // looking beyond the last character.
        if (i == paragraph.length() || canBreakBefore(paragraph, i))
        {
            pieces.add(paragraph.substring(start, i));
            start = i;
        }
    }

    juce::String line;
    for (auto piece : pieces)
    {
        if (line.isNotEmpty() && widthOf(font, line + piece) > width)
        {
            lines.add(line.trimEnd());
            line.clear();
        }
        // A piece wider than a whole line goes on character by character.
        while (widthOf(font, line + piece) > width && piece.trimEnd().length() > 1)
        {
            // At least one character goes on each line, so the loop advances even when the width
            // is 0 or negative.
            int fits = 1;
            while (fits < piece.length() && widthOf(font, line + piece.substring(0, fits + 1)) <= width)
                ++fits;
            lines.add((line + piece.substring(0, fits)).trimEnd());
            line.clear();
            piece = piece.substring(fits);
        }
        line += piece;
    }
    if (line.trimEnd().isNotEmpty() || lines.isEmpty())
        lines.add(line.trimEnd());
}
} // namespace

juce::StringArray Q7TutorialBodyText::wrapLines(const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    if (text.trim().isEmpty())
        return lines;

    juce::StringArray paragraphs;
    paragraphs.addLines(text.trim());
    for (const auto& paragraph : paragraphs)
        wrapParagraph(paragraph.trim(), font, width, lines);
    return lines;
}

juce::StringArray Q7TutorialBodyText::getLinesForWidth(int width) const
{
    const auto text = getText();
    const auto font = getFont();
    if (width != wrappedWidth || text != wrappedText || !(font == wrappedFont))
    {
        wrappedLines = wrapLines(text, font, (float)(width - getBorderSize().getLeftAndRight()));
        wrappedText = text;
        wrappedFont = font;
        wrappedWidth = width;
    }
    return wrappedLines;
}

int Q7TutorialBodyText::getTextHeightForWidth(int width) const
{
    const auto numLines = getLinesForWidth(width).size();
    if (numLines == 0)
        return 0;
    // Three lines of height 15.5 take 46.5, rounded up to 47 so that the last line is not cut,
    // plus the border.
    return (int)std::ceil((float)numLines * getFont().getHeight()) + getBorderSize().getTopAndBottom();
}

void Q7TutorialBodyText::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));

    const auto font = getFont();
    const auto area = getBorderSize().subtractedFrom(getLocalBounds());
    g.setFont(font);
    g.setColour(findColour(textColourId).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));

    auto baseline = (float)area.getY() + font.getAscent();
    for (const auto& line : getLinesForWidth(getWidth()))
    {
        g.drawSingleLineText(line, area.getX(), juce::roundToInt(baseline));
        // Only the drawn position is rounded, not this running sum, so errors do not add up: from
        // 0, a line height of 15.4 gives steps of 15, 16 and 15.
        baseline += font.getHeight();
    }
}
