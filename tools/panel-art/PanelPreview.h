#pragma once

#include "tools/panel-art/FrontPanelLayout.h"
#include "tools/panel-art/PlayViewLayout.h"

#include <juce_graphics/juce_graphics.h>

/** Renders the two views as they will look, for a human judging the art:
    the faceplate with every control laid on it at its bounds, the play view's
    background with the panel and the fifteen knobs on it, and the small
    parts enlarged. The desktop view's keys, gear and lamps are not ours to
    draw: simple stand-ins take their places here, and only here. */
class PanelPreview
{
public:
    struct Parts
    {
        juce::Image faceplate, contrastKnob, creamKey[3], powerRocker[3], faderCap;
        juce::Image playBackground, rackKnob;
    };

    PanelPreview(const FrontPanelLayout& panel, const PlayViewLayout& play, Parts parts);

    /** The panel at twice its size; `variant` varies the knob positions, the
        key shades and the lamps. */
    juce::Image renderPanel(int variant) const;

    /** The whole play view at twice its size. */
    juce::Image renderPlayView() const;

    /** The control images: every shade of the keys and the rocker, knob
        frames from both strips, the fader cap. */
    juce::Image renderParts() const;

private:
    void drawPanel(juce::Graphics& g, int variant) const;
    void drawStandIns(juce::Graphics& g, const PanelKey& key, int shade) const;

    const FrontPanelLayout& panel;
    const PlayViewLayout& play;
    Parts parts;
    juce::Image knobStrips[3];
};
