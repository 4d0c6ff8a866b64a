#pragma once

#include <juce_graphics/juce_graphics.h>

/** Surfaces and small built-in parts that several generators draw: grain,
    holes in a panel, LCD glass and ribbed caps. */
namespace artdrawing
{
/** Grain over an opaque image: each row a little lighter or darker (up to
    rowAmount levels; brushed metal), each pixel a little noise (up to
    pixelAmount levels). The seed fixes the pattern. */
void addGrain(juce::Image& image, juce::uint32 seed, float rowAmount, float pixelAmount);

/** A hole cut into a light panel: deep in shade at its top, its lower lip
    catching the light from above. */
void drawRecess(juce::Graphics& g, juce::Rectangle<float> hole, float corner, float lip = 0.5f);

/** A cross-head screw seen from above, 2.6 units across times the scale,
    lit from the upper left, its slots turned by the angle. */
void drawScrewHead(juce::Graphics& g, juce::Point<float> centre, float scale, float turn);

/** The green glass of an LCD, filling the area: the backlit panel, the
    shadow that the bezel casts on it and a faint reflection. `unit` is the
    size of one design unit in the area's coordinates. */
void drawLcdGlass(juce::Graphics& g, juce::Rectangle<float> area, float unit);

/** A slider cap seen from above: a rounded body lit from the top with ribs
    across its travel (vertical ribs for a horizontal slider) and an index
    line through its middle, over its own shadow. */
void drawRibbedCap(juce::Graphics& g, juce::Rectangle<float> body, juce::Colour light, juce::Colour dark,
                   bool verticalRibs, float ribPitch, juce::Colour index);
} // namespace artdrawing
