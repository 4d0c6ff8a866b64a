#include "tools/panel-art/RackKnobArt.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/FixedRandom.h"

#include <cmath>

namespace rackknob
{
namespace
{
using artdrawing::circle;
using artdrawing::fillRadialGlow;
using artdrawing::polar;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Point;

constexpr float capRadius = 66.0f;
const Point<float> centre((float)frameSize * 0.5f, (float)frameSize * 0.5f);

/** The cap's face, which looks the same at every turn: aluminium turned on
    a lathe, its fine rings catching the light in two opposite wedges. */
juce::Image renderCapFace()
{
    juce::Image face(juce::Image::ARGB, frameSize, frameSize, true);
    Graphics g(face);
    g.setColour(Colour(0xffa9acb0));
    g.fillEllipse(circle(centre, capRadius));

    artdrawing::FixedRandom random(0x7a11e5u);
    for (float r = capRadius; r > 1.0f; r -= 0.75f)
    {
        const float shade = random.next();
        g.setColour((shade > 0.0f ? Colour(0xffffffff) : Colour(0xff000000)).withAlpha(0.05f * std::abs(shade)));
        g.drawEllipse(circle(centre, r), 0.75f);
    }

    // Turned metal reflects along the rings: bright towards the light and
    // opposite it, dull at right angles to it.
    constexpr int wedges = 180;
    const float lightAngle = -0.6f;
    for (int i = 0; i < wedges; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * (float)i / (float)wedges;
        const float a1 = a0 + juce::MathConstants<float>::twoPi / (float)wedges + 0.004f;
        const float sheen = std::cos(2.0f * (a0 - lightAngle));
        juce::Path wedge;
        wedge.addPieSegment(circle(centre, capRadius), a0, a1, 0.0f);
        g.setColour(sheen > 0.0f ? Colour(0xffffffff).withAlpha(0.34f * sheen * sheen)
                                 : Colour(0xff202428).withAlpha(0.30f * sheen * sheen));
        g.fillPath(wedge);
    }

    // A chamfer round the cap: lit at the top, dark at the bottom.
    ColourGradient chamfer(Colour(0xd0ffffff), centre.translated(0.0f, -capRadius), Colour(0xc0101214),
                           centre.translated(0.0f, capRadius), false);
    g.setGradientFill(chamfer);
    g.drawEllipse(circle(centre, capRadius - 1.6f), 3.2f);
    g.setColour(Colour(0xff15171a));
    g.drawEllipse(circle(centre, capRadius + 0.5f), 1.4f);
    return face;
}

void drawFrame(Graphics& g, const juce::Image& capFace, float angle)
{
    // Shadow cast down onto the panel.
    fillRadialGlow(g, centre.translated(0.0f, 9.0f), radius + 20.0f, Colour(0xa0000000), 0.72f);

    // The skirt: black, lit from above.
    ColourGradient skirt(Colour(0xff4a4c50), centre.translated(0.0f, -radius), Colour(0xff0a0a0c),
                         centre.translated(0.0f, radius), false);
    skirt.addColour(0.45, Colour(0xff202226));
    g.setGradientFill(skirt);
    g.fillEllipse(circle(centre, radius));

    // Knurled grip that turns with the knob; ridges facing the light are
    // lighter.
    constexpr int ridges = 60;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        const float facing = 0.5f + 0.5f * std::cos(a);
        g.setColour(Colour(0xffffffff).withAlpha(0.04f + 0.14f * facing));
        g.drawLine(juce::Line<float>(polar(centre, capRadius + 8.0f, a), polar(centre, radius - 2.0f, a)),
                   2.2f);
        g.setColour(Colour(0x90000000));
        g.drawLine(juce::Line<float>(polar(centre, capRadius + 8.0f, a + 0.035f),
                                     polar(centre, radius - 2.0f, a + 0.035f)),
                   1.6f);
    }
    g.setColour(Colour(0xff000000));
    g.drawEllipse(circle(centre, radius - 0.8f), 1.6f);

    // The white index on the skirt, filled like an engraving.
    juce::Path index;
    index.startNewSubPath(polar(centre, capRadius + 6.0f, angle));
    index.lineTo(polar(centre, radius - 5.0f, angle));
    const juce::PathStrokeType indexStroke(9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour(Colour(0xc0000000));
    g.strokePath(index, indexStroke, juce::AffineTransform::translation(0.0f, 1.5f));
    g.setColour(Colour(0xfff4f2ec));
    g.strokePath(index, indexStroke);

    // The cap and its shadow on the skirt, then the line cut into it.
    fillRadialGlow(g, centre.translated(0.0f, 4.0f), capRadius + 8.0f, Colour(0x90000000), 0.82f);
    g.drawImageAt(capFace, 0, 0);
    juce::Path cut;
    cut.startNewSubPath(polar(centre, 18.0f, angle));
    cut.lineTo(polar(centre, capRadius - 8.0f, angle));
    const juce::PathStrokeType cutStroke(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour(Colour(0x90ffffff));
    g.strokePath(cut, cutStroke, juce::AffineTransform::translation(0.0f, 1.4f));
    g.setColour(Colour(0xff1a1c20));
    g.strokePath(cut, cutStroke);
}
} // namespace

juce::Image renderStrip()
{
    const auto capFace = renderCapFace();
    return artdrawing::renderFilmStrip(frameSize, frameSize, frames,
                                       [&capFace](Graphics& g, float position)
                                       { drawFrame(g, capFace, startAngle + (endAngle - startAngle) * position); });
}
} // namespace rackknob
