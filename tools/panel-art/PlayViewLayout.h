#pragma once

#include "tools/panel-art/DialScale.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One of the fifteen effect knobs of the play view. */
struct RackKnob
{
    /** 32 x 32 in the view's 1024 x 768 units, as the view places it. */
    juce::Rectangle<int> bounds;
    /** What the panel's LCD shows while the knob moves (the view's label). */
    juce::String label;
    /** What the rack unit prints above it. */
    juce::String caption;
    DialScale scale;
};

/** A rack unit under the panel: its front plate and what it prints. */
struct RackUnit
{
    juce::Rectangle<float> bounds;
    juce::String title;
    juce::String subtitle;
    juce::String model;
    juce::Colour accent;
    /** Rack ears at the plate's left and right ends (half-width units have
        one, towards the rack's side). */
    bool leftEar;
    bool rightEar;
};

/** The play view's geometry: the fifteen knobs of the view's table and the
    five rack units that carry them, below the 384 units the panel covers.
    The background is drawn at twice these units. */
struct PlayViewLayout
{
    static constexpr int width = 1024;
    static constexpr int height = 768;
    static constexpr int panelHeight = 384;

    std::vector<RackKnob> knobs;
    std::vector<RackUnit> units;
};

PlayViewLayout playViewLayout();
