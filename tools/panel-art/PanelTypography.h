#pragma once

#include <juce_graphics/juce_graphics.h>

/** Printing on the panels: lines of text in the program's typeface, placed by
    their baseline and sized by the height of their capitals, as a printer's
    film would be laid out, so that rows of labels share one baseline. */
class PanelTypography
{
public:
    enum class Align
    {
        left,
        centre,
        right
    };

    struct Style
    {
        float capHeight = 6.0f;
        /** Extra space between letters, as a proportion of the font's height. */
        float tracking = 0.06f;
        /** An outline of this width added around the letters: heavier print
            from the one regular face. */
        float weight = 0.0f;
    };

    PanelTypography();

    /** The outline of the text with its baseline on y 0, aligned at x 0
        (without the weight's outline). */
    juce::Path outline(const juce::String& text, const Style& style, Align align) const;

    /** Prints the text with its baseline through the anchor; returns the area
        its ink covers. */
    juce::Rectangle<float> print(juce::Graphics& g, const juce::String& text, juce::Point<float> anchor,
                                 const Style& style, Align align, juce::Colour colour) const;

    /** The typeface's font whose capitals are this high. */
    juce::Font fontForCapHeight(float capHeight) const;

private:
    juce::Typeface::Ptr typeface;
    /** Height of a capital letter for a font of height 1. */
    float capHeightPerFontHeight = 0.63f;
};
