#include "tools/art-common/KeyDrawing.h"

namespace artdrawing
{
using juce::Colour;
using juce::ColourGradient;

void drawKey(juce::Graphics& g, juce::Rectangle<float> restingBody, Colour face, bool pressed, float unit)
{
    const auto body = restingBody.translated(0.0f, pressed ? 2.0f * unit : 0.0f);
    const float radius = 10.0f * unit;

    // Soft shadow on the panel below the key.
    const int shadowSteps = pressed ? 3 : 6;
    for (int i = shadowSteps; i > 0; --i)
    {
        g.setColour(Colour(0x1c000000));
        g.fillRoundedRectangle(body.translated(0.0f, (float)i * 0.9f * unit).expanded((float)i * 0.6f * unit),
                               radius + (float)i * unit);
    }

    // The key's sides: darker towards the bottom, as lit from above.
    ColourGradient sides(face.brighter(0.15f), body.getTopLeft(), face.darker(0.55f), body.getBottomLeft(),
                         false);
    g.setGradientFill(sides);
    g.fillRoundedRectangle(body, radius);

    // The top face: slightly smaller and higher, gently dished.
    const auto top = body.reduced(7.0f * unit).withTrimmedBottom(3.0f * unit).translated(0.0f, -2.0f * unit);
    const float topRadius = radius - 3.0f * unit;
    ColourGradient dish(face.brighter(0.08f), top.getTopLeft(), face.darker(0.06f), top.getBottomLeft(),
                        false);
    dish.addColour(0.5, face.darker(0.02f));
    g.setGradientFill(dish);
    g.fillRoundedRectangle(top, topRadius);
    ColourGradient rim(Colour(0x90ffffff), top.getTopLeft(), Colour(0x30000000), top.getBottomLeft(), false);
    g.setGradientFill(rim);
    g.drawRoundedRectangle(top.reduced(0.5f * unit), topRadius, 1.2f * unit);

    // A crisp dark outline keeps the key's edge clear on the panel.
    g.setColour(Colour(0xa0202020));
    g.drawRoundedRectangle(body.reduced(0.5f * unit), radius, 1.4f * unit);
}
} // namespace artdrawing
