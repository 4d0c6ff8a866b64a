#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The background of a source picker, drawn at twice its design size: brushed
    blue-grey metal, a light strip under the black captions, recessed wells
    where the picker paints its black lists and keyboard, and a dial under
    each option knob. */
class SourcePanelPainter
{
public:
    static constexpr int pixelsPerUnit = 2;

    struct Layout
    {
        juce::Rectangle<int> size;                     // design units
        std::vector<juce::Rectangle<int>> wells;       // black areas the picker paints
        std::vector<juce::Rectangle<int>> knobs;       // option knobs, first the transpose knob
        std::vector<juce::Rectangle<int>> captionRows; // light strips under black captions
        juce::uint32 seed = 1;
    };

    /** The small-screen picker, 288 x 288 units. */
    static Layout mobileLayout();
    /** The desktop picker, 831 x 368 units. */
    static Layout desktopLayout();

    static juce::Image render(const Layout& layout);
};
