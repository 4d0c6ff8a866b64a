#pragma once

#include "tools/panel-art/PanelTypography.h"

#include <juce_graphics/juce_graphics.h>

/** The front panel's own control images, drawn at their final size. */
namespace panelcontrolart
{
enum class Shade
{
    normal,
    over,
    down
};

constexpr int knobFrames = 101;

/** 128 x 12928: 101 frames of 128 x 128 of a small black knob with a white
    dot, turning like the toolkit's knobs about the same centre. */
juce::Image renderContrastKnobStrip();

/** 128 x 128: a cream key seen from above on a transparent surround;
    lighter under the mouse, lower and darker while pressed. */
juce::Image renderCreamKey(Shade shade);

/** Draws a key of the panel's kind with its body in the area: the cream key
    and, in the preview only, stand-ins of other keys. */
void drawPanelKey(juce::Graphics& g, juce::Rectangle<float> body, juce::Colour face, Shade shade);

/** The body of the cream key in its image. */
juce::Rectangle<float> creamKeyBody();

/** 304 x 400: the grey POWER rocker in its bezel, the word POWER in red. */
juce::Image renderPowerRocker(const PanelTypography& typography, Shade shade);

/** 64 x 128: the VALUE fader's cream cap with a centre line. */
juce::Image renderFaderCap();
} // namespace panelcontrolart
