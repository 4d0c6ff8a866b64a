#pragma once

#include "tools/panel-art/PanelTypography.h"
#include "tools/panel-art/PlayViewLayout.h"

#include <juce_graphics/juce_graphics.h>

/** Paints the play view's background: the rack behind the panel and, under
    it, the five effect units with their printed titles, knob wells, dials
    and captions where the view puts its knobs. It works in the view's units
    and renders at twice their size. */
class RackPainter
{
public:
    static constexpr int pixelsPerUnit = 2;

    explicit RackPainter(const PanelTypography& typography);

    /** The opaque background, 2048 x 1536. */
    juce::Image render(const PlayViewLayout& layout) const;

private:
    void drawRack(juce::Graphics& g) const;
    void drawPlate(juce::Graphics& g, const RackUnit& unit) const;
    void drawUnitPrint(juce::Graphics& g, const RackUnit& unit, const PlayViewLayout& layout) const;
    void drawKnobWell(juce::Graphics& g, const RackKnob& knob) const;
    void drawPowerLamp(juce::Graphics& g, juce::Point<float> centre, juce::Colour colour) const;

    const PanelTypography& typography;
};
