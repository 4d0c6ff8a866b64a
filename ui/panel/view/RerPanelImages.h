#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The front panel's pictures, decoded once through the framework's image
    cache and shared by every panel. The panel's own art (faceplate, contrast
    knob, cream key, POWER rocker, fader cap) is compiled in with the panel;
    the knob strips are the toolkit's. */
struct RerPanelImages
{
    /** Frames of every knob strip and of the lamp strip. */
    static constexpr int knobFrames = 101;
    static constexpr int lampFrames = 11;

    /** Normal, mouse-over and pressed pictures of a button. */
    using ButtonImages = std::array<juce::Image, 3>;

    static juce::Image faceplate();
    static juce::Image redKnobStrip();
    static juce::Image blueKnobStrip();
    static juce::Image creamKnobStrip();
    static juce::Image contrastKnobStrip();
    static juce::Image faderCap();
    /** The play view's effect knob (101 frames) and its rack background. */
    static juce::Image rackKnobStrip();
    static juce::Image playBackground();
    static juce::Image lampStrip();

    static ButtonImages creamKey();
    static ButtonImages wideKey();
    static ButtonImages redKey();
    static ButtonImages gearButton();
    static ButtonImages powerSwitch();
};
