#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The step text of the tutorial card: a label that draws its text line
    after line from the top left, wrapped to its width. Lines break after
    spaces and, for Japanese, between characters (never before closing
    punctuation or after an opening bracket); a word wider than the label
    breaks between its characters. Line breaks in the text are kept.

    Unlike a plain label it never squeezes, shortens or drops text: the card
    asks getTextHeightForWidth how high it must be and makes room. */
class Q7TutorialBodyText : public juce::Label
{
public:
    /** The lines the text takes at the given width (none for an empty text). */
    static juce::StringArray wrapLines(const juce::String& text, const juce::Font& font, float width);

    /** The lines of this label's text at a label width, inside its border. */
    juce::StringArray getLinesForWidth(int width) const;

    /** The label height that shows every line at a label width, border included. */
    int getTextHeightForWidth(int width) const;

    void paint(juce::Graphics& g) override;

private:
    // The last wrap, asked for again by every paint and layout pass.
    mutable juce::String wrappedText;
    mutable juce::Font wrappedFont;
    mutable int wrappedWidth = -1;
    mutable juce::StringArray wrappedLines;
};
