#pragma once

#include "tools/editors-art/PanelPainter.h"

#include <juce_graphics/juce_graphics.h>

/** Renders the pages as they will look, for a human judging the art: each
    background with the toolkit's knobs, switch and captions, and the section
    pages' own LCD, keys and LEDs laid on top at their places. */
class PagePreview
{
public:
    struct Parts
    {
        juce::Image lcd, keyNormal, keyOver, keyDown, ledStrip, panelTexture;
        /** The LCD font's typeface, or null before tools/make_lcd_font.py has run. */
        juce::Typeface::Ptr lcdTypeface;
    };

    PagePreview(const PanelPainter& painter, Parts parts);

    /** One page at twice its size; `variant` varies the knob positions and
        the LED states from page to page. */
    juce::Image renderPage(const SectionPageArt& page, const juce::Image& background, int variant) const;

    /** The control images at twice their page size, the LED's eleven frames
        and every character of the LCD font on a green window. */
    juce::Image renderParts() const;

private:
    void drawLabelText(juce::Graphics& g, const PageText& text, const juce::Font& font) const;

    const PanelPainter& painter;
    Parts parts;
    juce::Image knobStrips[3];
    juce::Image switchSlot, switchCap;
};
