#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Arithmetic and drawing shared by the image-based linear sliders. They draw
    over the slider's whole bounds and place the moving part from the slider's
    own value and range, not from the positions the framework passes. */
struct ZefSliderImageLayout
{
    /** Offset of the moving part along a travel of the given length:
        proportional to (value - min) / (max - min), or, when inverted, to
        (max - value) / (max - min); 0 for an empty range. Truncated toward
        zero. */
    static int travel(double min, double max, double value, float length, bool inverted);

    /** Draws the whole image scaled into the area. */
    static void drawScaled(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);
};
