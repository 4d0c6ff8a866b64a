/*
 * Draws the control images with fixed pixel coordinates, each built up from back to front: shadow,
 * body, top, highlights, outline. A shade changes colours and, for the key and the rocker, how the
 * part appears to sit, while the image size stays the same so that the states can be swapped in
 * place. The contrast knob becomes a film strip by drawing one frame function at successive
 * angles. The key drawing is shared with the preview, which calls it with other bodies and
 * colours.
 */
#include "tools/panel-art/PanelControlArt.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/ToolkitKnobGeometry.h"

#include <cmath>

namespace panelcontrolart
{
using artdrawing::circle;
using artdrawing::fillRadialGlow;
using artdrawing::polar;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Point;
using juce::Rectangle;

namespace
{
// Only the ridges and the dot follow the angle. The shadow, the gradients and the rim keep their
// place in every frame, so the light seems to stand still while the knob turns.
void drawContrastKnobFrame(Graphics& g, float angle)
{
    const Point<float> centre(toolkitknob::centreX, toolkitknob::centreY);
    const float radius = 47.0f;

    fillRadialGlow(g, centre.translated(0.0f, 5.0f), radius + 12.0f, Colour(0x80000000), 0.7f);

    // The knurled side: dark, with ridges that turn with the knob.
    ColourGradient side(Colour(0xff4a4a4a), centre.translated(0.0f, -radius), Colour(0xff0c0c0c),
                        centre.translated(0.0f, radius), false);
    g.setGradientFill(side);
    g.fillEllipse(circle(centre, radius));
    constexpr int ridges = 48;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        // The brightness depends on where a ridge is now and not on which ridge it is: its alpha
        // goes from 0.21 at angle 0 down to 0.05 on the opposite side.
        const float facing = 0.5f + 0.5f * std::cos(a);
        g.setColour(Colour(0xffffffff).withAlpha(0.05f + 0.16f * facing));
        // The ridges run from radius 41 to 46.2 and so stay clear of the flat top, which ends at
        // 39.
        g.drawLine(juce::Line<float>(polar(centre, radius - 6.0f, a), polar(centre, radius - 0.8f, a)), 1.6f);
    }
    g.setColour(Colour(0xff000000));
    g.drawEllipse(circle(centre, radius - 0.5f), 1.2f);

    // The flat top: black with a soft sheen from the upper left.
    const float top = radius - 8.0f;
    ColourGradient face(Colour(0xff3c3c3e), centre.translated(-12.0f, -16.0f), Colour(0xff08080a),
                        centre.translated(20.0f, 26.0f), true);
    g.setGradientFill(face);
    g.fillEllipse(circle(centre, top));
    // The white fades out at the height of the centre, so the ring drawn with it shows on the
    // upper half only.
    ColourGradient rim(Colour(0x70ffffff), centre.translated(0.0f, -top), Colour(0x00ffffff),
                       centre.translated(0.0f, 0.0f), false);
    g.setGradientFill(rim);
    g.drawEllipse(circle(centre, top - 0.8f), 1.4f);

    // The white dot near the edge of the top.
    const auto dot = polar(centre, top - 10.0f, angle);
    // A slightly larger dark disc, one pixel lower, goes under the dot and leaves a thin shadow
    // around its lower edge.
    g.setColour(Colour(0x80000000));
    g.fillEllipse(circle(dot.translated(0.0f, 1.0f), 6.2f));
    g.setColour(Colour(0xfff6f6f2));
    g.fillEllipse(circle(dot, 5.6f));
}
} // namespace

Image renderContrastKnobStrip()
{
    // The position is mapped linearly to the toolkit's range of angles, 0 to the start angle and 1
    // to the end angle, so that this knob turns in step with the toolkit's own.
    return artdrawing::renderFilmStrip(
        toolkitknob::frameSize, toolkitknob::frameSize, knobFrames,
        [](Graphics& g, float position)
        {
            drawContrastKnobFrame(
                g, toolkitknob::startAngle + (toolkitknob::endAngle - toolkitknob::startAngle) * position);
        });
}

Rectangle<float> creamKeyBody()
{
    // The margins leave room for the shadow, which is drawn outside the body: at its longest it
    // reaches about 12.9 below the bottom edge at 112, still inside the 128-pixel image. Changing
    // the body or the shadow means checking this again.
    return {13.0f, 10.0f, 102.0f, 102.0f};
}

void drawPanelKey(Graphics& g, Rectangle<float> body, Colour face, Shade shade)
{
    // Sizes follow the key's height, so that wide keys get the same edges.
    const float unit = body.getHeight() / 100.0f;
    // Pressing moves the whole key down by 2.5 hundredths of its height, and everything below is
    // drawn from the moved rectangle.
    const bool pressed = shade == Shade::down;
    const auto key = body.translated(0.0f, pressed ? 2.5f * unit : 0.0f);
    const float corner = 9.0f * unit;
    const Colour colour = shade == Shade::over ? face.brighter(0.12f) : pressed ? face.darker(0.22f) : face;

    // The shadow on the panel: shorter when the key is down.
    const int steps = pressed ? 3 : 7;
    // Faint layers are stacked from the largest to the smallest, so they add up to a darker tone
    // near the key and fade outwards. Each moves down by more than it grows, 1.1 against 0.7 per
    // step, which keeps the shadow from showing above the key's top edge.
    for (int i = steps; i > 0; --i)
    {
        g.setColour(Colour(0x16000000));
        g.fillRoundedRectangle(key.translated(0.0f, (float)i * 1.1f * unit).expanded((float)i * 0.7f * unit),
                               corner + (float)i * unit);
    }

    // The key's sides, lit from above.
    ColourGradient sides(colour.brighter(0.2f), key.getTopLeft(), colour.darker(0.6f), key.getBottomLeft(),
                         false);
    sides.addColour(0.55, colour.darker(0.12f));
    g.setGradientFill(sides);
    g.fillRoundedRectangle(key, corner);

    // The top, set in from the sides and a little towards the back, gently
    // dished.
    const auto top = key.reduced(8.0f * unit).withTrimmedBottom(4.0f * unit).translated(0.0f, -2.0f * unit);
    // Darker at the back and lighter at the front, the reverse of the sides, which makes the
    // surface look hollow.
    ColourGradient dish(colour.darker(0.04f), top.getTopLeft(), colour.brighter(0.06f), top.getBottomLeft(),
                        false);
    dish.addColour(0.35, colour);
    g.setGradientFill(dish);
    g.fillRoundedRectangle(top, corner * 0.6f);
    ColourGradient rim(Colour(0xa0ffffff), top.getTopLeft(), Colour(0x28000000), top.getBottomLeft(), false);
    g.setGradientFill(rim);
    // Insetting by half the line's width keeps the stroke within the top.
    g.drawRoundedRectangle(top.reduced(0.6f * unit), corner * 0.6f, 1.2f * unit);

    g.setColour(Colour(0xc0221e18));
    g.drawRoundedRectangle(key.reduced(0.6f * unit), corner, 1.3f * unit);
}

Image renderCreamKey(Shade shade)
{
    Image image(Image::ARGB, 128, 128, true);
    Graphics g(image);
    drawPanelKey(g, creamKeyBody(), Colour(0xffefe6cc), shade);
    return image;
}

// The image is 8 times the 38 x 50 units of the POWER switch in the layout, so it fits those
// bounds without distortion.
Image renderPowerRocker(const PanelTypography& typography, Shade shade)
{
    Image image(Image::ARGB, 304, 400, true);
    Graphics g(image);
    const Rectangle<float> bezel(6.0f, 6.0f, 292.0f, 388.0f);
    const bool pressed = shade == Shade::down;
    const Colour grey = shade == Shade::over ? Colour(0xffb4b4b2) : pressed ? Colour(0xff8a8a88)
                                                                            : Colour(0xffa2a2a0);

    // The switch's frame, black plastic with a lit upper edge.
    ColourGradient frame(Colour(0xff4a4a4c), bezel.getTopLeft(), Colour(0xff161618), bezel.getBottomLeft(),
                         false);
    g.setGradientFill(frame);
    g.fillRoundedRectangle(bezel, 26.0f);
    g.setColour(Colour(0xff050505));
    g.fillRoundedRectangle(bezel.reduced(22.0f), 16.0f);

    // The rocker: its upper half leans towards the light while it is off;
    // pressing it tips the lower half up instead.
    const auto rocker = bezel.reduced(30.0f);
    const float middle = rocker.getCentreY();
    // The halves meet at y = 200; the upper one covers 36 to 200 and the lower one 200 to 364.
    const auto upper = rocker.withBottom(middle), lower = rocker.withTop(middle);
    const Colour lit = grey.brighter(0.25f), shaded = grey.darker(0.45f);
    ColourGradient upperFill(pressed ? shaded : lit, upper.getTopLeft(), pressed ? grey : grey.darker(0.1f),
                             upper.getBottomLeft(), false);
    g.setGradientFill(upperFill);
    // The fill goes 20 past the middle so that its own rounded lower corners, radius 14, vanish
    // under the lower half, and it also fills the notches beside that half's rounded upper
    // corners. The lower half must therefore be drawn after it.
    g.fillRoundedRectangle(upper.withBottom(middle + 20.0f), 14.0f);
    ColourGradient lowerFill(pressed ? lit : grey.darker(0.25f), lower.getTopLeft(),
                             pressed ? grey.darker(0.15f) : shaded, lower.getBottomLeft(), false);
    g.setGradientFill(lowerFill);
    g.fillRoundedRectangle(lower, 14.0f);
    // The crest between the two halves.
    g.setColour(Colour(0x60000000));
    g.fillRect(Rectangle<float>(rocker.getX() + 4.0f, middle - 1.5f, rocker.getWidth() - 8.0f, 3.0f));
    g.setColour(Colour(0x50ffffff));
    g.fillRect(Rectangle<float>(rocker.getX() + 4.0f, middle + 1.5f, rocker.getWidth() - 8.0f, 2.0f));
    g.setColour(Colour(0x90000000));
    g.drawRoundedRectangle(rocker, 14.0f, 2.0f);

    // Fine ribs on the lower half for the thumb.
    for (float y = middle + 26.0f; y < rocker.getBottom() - 20.0f; y += 14.0f)
    {
        // Each rib is a dark line with a light one right below it, which reads as a groove. They
        // start at 226 and repeat every 14, so the ninth and last, at 338, ends 21 above the
        // rocker's edge.
        g.setColour(Colour(0x38000000));
        g.fillRect(Rectangle<float>(rocker.getX() + 26.0f, y, rocker.getWidth() - 52.0f, 3.0f));
        g.setColour(Colour(0x40ffffff));
        g.fillRect(Rectangle<float>(rocker.getX() + 26.0f, y + 3.0f, rocker.getWidth() - 52.0f, 2.0f));
    }

    PanelTypography::Style style;
    style.capHeight = 38.0f;
    style.tracking = 0.04f;
    style.weight = 2.5f;
    // The word is centred on the upper half at y = 118, giving a baseline of 137, and it stays
    // there in all three shades.
    typography.print(g, "POWER", {rocker.getCentreX(), upper.getCentreY() + style.capHeight * 0.5f}, style,
                     PanelTypography::Align::centre, Colour(0xffc0202a));
    return image;
}

Image renderFaderCap()
{
    // The 1:2 proportions match the 20 x 40 area in which the preview draws the cap.
    Image image(Image::ARGB, 64, 128, true);
    Graphics g(image);
    const Rectangle<float> body(5.0f, 4.0f, 54.0f, 118.0f);
    artdrawing::drawRibbedCap(g, body, Colour(0xfff6eed6), Colour(0xffb3a582), false, 7.0f,
                              Colour(0xff1c1c1c));
    // The outline comes after the cap so that it covers the edges of the fill.
    g.setColour(Colour(0xff7d7056));
    g.drawRoundedRectangle(body, 4.5f, 1.2f);
    return image;
}
} // namespace panelcontrolart
