#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <utility>
#include <vector>

/** Records each paint's area, as a view under the overlay would see it. */
struct PaintRecorder : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::darkgrey);
        painted.push_back(g.getClipBounds());
    }

    std::vector<juce::Rectangle<int>> takePainted() { return std::exchange(painted, {}); }

    bool paintedOver(juce::Rectangle<int> area) const
    {
        return std::any_of(painted.begin(), painted.end(), [&](auto p) { return p.intersects(area); });
    }

    /** How many paints since the last take reached outside the area. */
    int takePaintsOutside(juce::Rectangle<int> area)
    {
        const auto areas = takePainted();
        return (int)std::count_if(areas.begin(), areas.end(), [&](auto p) { return !area.contains(p); });
    }

    std::vector<juce::Rectangle<int>> painted;
};
