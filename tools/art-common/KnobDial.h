#pragma once

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ToolkitKnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** The dial that a panel prints around one of the toolkit's film-strip knobs. */
namespace artdrawing
{
// The toolkit's sweep of -150 to +150 degrees, in the steps that the dials
// were first computed with (a bit apart from the strips' own), and the
// knob's centre as the strips draw it.
constexpr float dialStart = -150.0f * degrees;
constexpr float dialSweep = 300.0f * degrees;
constexpr float knobCentreHeight = toolkitknob::centreY / (float)toolkitknob::frameSize;

/** Where the knob drawn into these bounds has its centre. */
juce::Point<float> knobCentre(juce::Rectangle<float> knobBounds);

/** The angle at which the knob's pointer stands for the value. */
float dialAngle(float value, float minimum, float maximum);

/** A dot every step from the minimum (seven o'clock) to the maximum (five
    o'clock) at the radius, bigger at the ends and at zero, in the current
    colour. */
void drawDialDots(juce::Graphics& g, juce::Point<float> centre, float radius, float minimum, float maximum,
                  float step);
} // namespace artdrawing
