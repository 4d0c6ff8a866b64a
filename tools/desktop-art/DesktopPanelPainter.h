#pragma once

#include "tools/desktop-art/DesktopPageLayout.h"

#include <juce_graphics/juce_graphics.h>

/** Paints the desktop page's panel picture: the page's flat base layer (light
    page, grey-blue panels with their separator bars, black display strip,
    green VALUE window) made into bevelled, screwed panels with a quiet grain,
    a well and a printed dial at every knob, wells for the keys, slots for the
    meters, unlit lamps, oscilloscope screens, small LCD windows and rules
    beside the headings. No caption text: the view's labels print it. It
    works in the page's design units and renders at twice that size with
    JUCE's software renderer, so the result does not depend on the machine. */
class DesktopPanelPainter
{
public:
    static constexpr int pixelsPerUnit = 2;

    static const juce::Colour pageColour;
    static const juce::Colour panelColour;
    static const juce::Colour displayGreen;

    DesktopPanelPainter();

    /** 2048 x 1536 with alpha (opaque everywhere); without the BR SMOOTH
        knob's well and dial when asked (the plain panel under the cover). */
    juce::Image render(const DesktopPageLayout& page, bool withBreathSmoothDial = true) const;

    /** 112 x 112: the plain panel of the BR SMOOTH knob's place, the same
        pixels as the picture there without the knob's well and dial, so
        that it covers them without a seam. */
    juce::Image renderBreathSmoothCover(const DesktopPageLayout& page) const;

    /** The typeface of the view's labels (the program's typeface). */
    juce::Font labelFont(float height) const;

private:
    void drawPanel(juce::Graphics& g, juce::Rectangle<int> panel) const;
    void drawDisplayStrip(juce::Graphics& g, juce::Rectangle<int> strip) const;
    void drawGreenGlass(juce::Graphics& g, juce::Rectangle<int> glass) const;
    void drawMeterSlot(juce::Graphics& g, const DesktopMeter& meter) const;
    void drawUnlitSquareLamp(juce::Graphics& g, juce::Rectangle<int> lamp) const;
    void drawKeyWell(juce::Graphics& g, const DesktopKey& key) const;
    void drawKnobWell(juce::Graphics& g, const DesktopKnob& knob) const;
    void drawScopeScreen(juce::Graphics& g, juce::Rectangle<int> scope) const;
    void drawSwitchMarks(juce::Graphics& g, juce::Rectangle<int> switchBounds) const;

    juce::Typeface::Ptr typeface;
};
