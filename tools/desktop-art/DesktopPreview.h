#pragma once

#include "tools/desktop-art/DesktopPanelPainter.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Renders the desktop page as it will look, for a human judging the art: the
    panel picture with the toolkit's knobs, switch and slider, this page's
    keys, meters, lamps and icons at their places, the captions, the VALUE
    display and the names in their faces; and a sheet of the parts enlarged. */
class DesktopPreview
{
public:
    /** The generator's images; each array holds the normal, over and down shades. */
    struct Parts
    {
        juce::Image panel, breathSmoothCover;
        std::array<juce::Image, 3> wideKey, redKey, valueKey, toggleKey, keyboardIcon, gearIcon;
        /** The small-screen views' step and page keys. */
        std::array<juce::Image, 3> smallPanelKey, pageKey;
        juce::Image meterOneSided, meterCentred, squareLamp;
        /** The brand face, or null when the font could not be read. */
        juce::Typeface::Ptr brandTypeface;
    };

    DesktopPreview(const DesktopPanelPainter& painter, Parts parts);

    /** The whole page at twice its size with the controls at assorted values;
        `busy` lights the lamps and fills the meters. */
    juce::Image renderPage(const DesktopPageLayout& page, bool busy) const;

    /** Every key and icon in its three shades (the small-screen views' keys
        last), meter and lamp frames, the cover plate, and the names in the
        brand face. */
    juce::Image renderParts() const;

private:
    void drawText(juce::Graphics& g, const DesktopText& text, const juce::Font& font) const;
    const juce::Image& keyImage(DesktopKeyShape shape, int shade) const;

    const DesktopPanelPainter& painter;
    Parts parts;
    juce::Image knobStrips[3];
    juce::Image switchSlot, switchCap, sliderTrack, sliderThumb, ledStrip;
    juce::Typeface::Ptr lcdTypeface;
};
