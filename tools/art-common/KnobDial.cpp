/*
 * Maps a knob's values to angles and prints the dots of its dial at them.
 */
#include "tools/art-common/KnobDial.h"

namespace artdrawing
{
juce::Point<float> knobCentre(juce::Rectangle<float> knobBounds)
{
    return {knobBounds.getCentreX(), knobBounds.getY() + knobBounds.getHeight() * knobCentreHeight};
}

float dialAngle(float value, float minimum, float maximum)
{
    // Linear and not clamped: for -12 to 12, value 0 gives -150 + 300 * 0.5 = 0 degrees, straight
    // up. The two limits must differ.
    return dialStart + dialSweep * (value - minimum) / (maximum - minimum);
}

void drawDialDots(juce::Graphics& g, juce::Point<float> centre, float radius, float minimum, float maximum,
                  float step)
{
    // Rounded, so a quotient just under a whole number doesn't lose the last dot.
    const int steps = juce::roundToInt((maximum - minimum) / step);
    for (int i = 0; i <= steps; ++i)
    {
        const float value = minimum + step * (float)i;
        const bool major = i == 0 || i == steps || (value == 0.0f && minimum < 0.0f);
        g.fillEllipse(circle(polar(centre, radius, dialAngle(value, minimum, maximum)), major ? 1.2f : 0.8f));
    }
}
} // namespace artdrawing
