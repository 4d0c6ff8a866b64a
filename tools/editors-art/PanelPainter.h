#pragma once

#include "tools/editors-art/SectionPageArt.h"

#include <juce_graphics/juce_graphics.h>

/** Paints the section pages' backgrounds: a light panel divided into raised
    plates, printed dials around the knobs with their values, rules beside the
    titles, LCD windows, LED bezels, key wells and ventilation grilles. It
    works in the page's 288 x 288 design units and renders at twice that size,
    with JUCE's software renderer, so the result does not depend on the
    machine. */
class PanelPainter
{
public:
    static constexpr int pageSize = 288;
    static constexpr int pixelsPerUnit = 2;

    PanelPainter();

    /** The page's opaque background, 576 x 576; without the dials when asked
        (the plain panel under a hidden knob). */
    juce::Image render(const SectionPageArt& page, bool withDials = true) const;

    /** The typeface of the pages' labels (the program's typeface). */
    juce::Font labelFont(float height) const;

    /** Where a label with this text puts its ink, laid out as the framework's
        labels do (borders of 5 units left and right, 1 unit above and below). */
    juce::Rectangle<float> labelInk(const PageText& text) const;

private:
    void drawPlate(juce::Graphics& g, juce::Rectangle<int> cell) const;
    void drawGrille(juce::Graphics& g, juce::Rectangle<int> cell) const;
    void drawTitleRule(juce::Graphics& g, const PageText& title) const;
    void drawGroupTitleRules(juce::Graphics& g, const PageText& title) const;
    void drawKeyWell(juce::Graphics& g, const PageKey& key) const;
    void drawLedBezel(juce::Graphics& g, juce::Rectangle<int> led) const;
    void drawLcdWindow(juce::Graphics& g, juce::Rectangle<int> glass) const;
    void drawSwitchTicks(juce::Graphics& g, juce::Rectangle<int> switchBounds) const;
    void drawPictogram(juce::Graphics& g, const PagePictogram& pictogram) const;
    void drawDial(juce::Graphics& g, const PageKnob& knob) const;
    void drawMarking(juce::Graphics& g, juce::Point<float> centre, float angle, float radius,
                     const juce::Path& shape) const;

    juce::Typeface::Ptr typeface;
};
