#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The fixed picture behind a small-screen main view's controls: the warm
    grey page, the LCD window (black bezel, green glass, and on the portrait
    view a gloss over the bezel's upper half), thin black rules, and the
    maker's and the product's names in the seven-segment face. The two views
    differ only in the numbers, so each describes its picture with one of
    these and paints it through paint(). Rectangles are design coordinates. */
struct ZefMobileViewArtwork
{
    static constexpr juce::uint32 pageColour = 0xfff0ede4;
    static constexpr juce::uint32 makerColour = 0xffae2222;
    /** The names are set larger than their 16-pixel boxes and may overhang. */
    static constexpr float nameHeight = 18.0f;
    /** The gloss: white at a quarter at its start point, fading to an eighth. */
    static constexpr juce::uint32 glossStartColour = 0x40ffffff, glossEndColour = 0x20ffffff;

    juce::Rectangle<int> bezel;
    juce::Rectangle<int> glass;
    juce::Colour glassColour;
    /** Empty: no gloss. */
    juce::Rectangle<int> gloss;
    juce::Point<float> glossStart{50.0f, 50.0f}, glossEnd{100.0f, 100.0f};
    std::vector<juce::Rectangle<int>> rules;
    juce::Rectangle<int> makerBox;
    juce::Rectangle<int> productBox;

    /** Paints the picture in this order: page, bezel, glass, gloss, rules,
        "ORIVANTE" in dark red, "VELMORA" in black. Without the brand face
        the names are set in the default face, so the picture stays whole. */
    void paint(juce::Graphics& g, const juce::Typeface::Ptr& brandFace) const;
};
