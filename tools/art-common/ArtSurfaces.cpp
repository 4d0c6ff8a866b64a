/*
 * Paints panel surfaces in layers from back to front, so the order of the fills makes the picture:
 * shadows and lips go down first, bodies over them, then translucent shading and marks. The draw
 * functions keep nothing between calls but leave their last colour or gradient set in the caller's
 * Graphics, except where a saved state restores it. The grain works on an image's pixels instead
 * and takes its noise from a FixedRandom.
 */
#include "tools/art-common/ArtSurfaces.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/FixedRandom.h"

namespace artdrawing
{
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Point;
using juce::Rectangle;

void addGrain(juce::Image& image, juce::uint32 seed, float rowAmount, float pixelAmount)
{
    // One sequence serves the whole image: a draw for the row, then one for each of its pixels. An
    // added or reordered draw, or another width, changes the grain after it.
    FixedRandom random(seed);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const float row = rowAmount * random.next();
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Row and pixel noise add up before rounding: with amounts 3 and 2, draws of 0.5 and
            // -0.25 give 1.5 - 0.5 = 1 level. All three channels get the same shift.
            const int delta = juce::roundToInt(row + pixelAmount * random.next());
            const auto c = pixels.getPixelColour(x, y);
            // The sum is limited as an int before it is narrowed; 250 + 10 becomes 255 instead of
            // wrapping round to 4.
            const auto shift = [delta](juce::uint8 v)
            { return (juce::uint8)juce::jlimit(0, 255, v + delta); };
            // A colour made from three channels is fully opaque, so any transparency in the image
            // would be lost here.
            pixels.setPixelColour(x, y, Colour(shift(c.getRed()), shift(c.getGreen()), shift(c.getBlue())));
        }
    }
}

void drawRecess(Graphics& g, Rectangle<float> hole, float corner, float lip)
{
    // The same shape moved down by the lip; the hole painted over it leaves just a thin light edge
    // showing at the bottom.
    g.setColour(Colour(0x88ffffff));
    g.fillRoundedRectangle(hole.translated(0.0f, lip), corner);
    ColourGradient inside(Colour(0xff141618), hole.getTopLeft(), Colour(0xff3e4248), hole.getBottomLeft(),
                          false);
    g.setGradientFill(inside);
    g.fillRoundedRectangle(hole, corner);
}

void drawScrewHead(Graphics& g, Point<float> centre, float scale, float turn)
{
    const float radius = 2.6f * scale;
    fillRadialGlow(g, centre.translated(0.0f, 0.6f * scale), radius + 1.0f * scale, Colour(0x50000000), 0.7f);
    // A radial gradient whose bright centre sits up and left of the head's own, which puts the
    // highlight off the middle.
    ColourGradient head(Colour(0xfff2f2f0), centre.translated(-1.2f * scale, -1.5f * scale), Colour(0xff7c7f84),
                        centre.translated(1.8f * scale, 2.2f * scale), true);
    g.setGradientFill(head);
    g.fillEllipse(circle(centre, radius));
    g.setColour(Colour(0xff3a3d41));
    g.drawEllipse(circle(centre, radius), 0.35f * scale);
    const float halfTurn = juce::MathConstants<float>::pi;
    g.setColour(Colour(0xff2e3135));
    // Two slots a quarter turn apart, each a line through the centre between opposite points, 3.2
    // units long at scale 1.
    for (const float a : {turn, turn + halfTurn * 0.5f})
        g.drawLine(juce::Line<float>(polar(centre, 1.6f * scale, a), polar(centre, 1.6f * scale, a + halfTurn)),
                   0.55f * scale);
}

void drawLcdGlass(Graphics& g, Rectangle<float> area, float unit)
{
    // A yellow-green backlit panel, a little brighter in the middle.
    ColourGradient panel(Colour(0xffa9c85a), area.getTopLeft(), Colour(0xff93b444), area.getBottomLeft(),
                         false);
    panel.addColour(0.45, Colour(0xffb3d264));
    g.setGradientFill(panel);
    g.fillRect(area);

    // The bezel's shadow along the top and left edges.
    ColourGradient top(Colour(0x66000000), area.getTopLeft(), Colour(0x00000000),
                       area.getTopLeft().translated(0.0f, 3.0f * unit), false);
    // Past its end point the gradient stays fully transparent, so filling the whole area darkens
    // only the strip along the edge.
    g.setGradientFill(top);
    g.fillRect(area);
    ColourGradient left(Colour(0x40000000), area.getTopLeft(), Colour(0x00000000),
                        area.getTopLeft().translated(2.0f * unit, 0.0f), false);
    g.setGradientFill(left);
    g.fillRect(area);

    // A faint reflection across the upper half of the glass.
    juce::Path sheen;
    // The lower edge slants from 42% of the height at the left up to 18% at the right.
    sheen.startNewSubPath(area.getX(), area.getY() + area.getHeight() * 0.42f);
    sheen.lineTo(area.getRight(), area.getY() + area.getHeight() * 0.18f);
    sheen.lineTo(area.getRight(), area.getY());
    sheen.lineTo(area.getX(), area.getY());
    sheen.closeSubPath();
    g.setColour(Colour(0x14ffffff));
    g.fillPath(sheen);
}

void drawRibbedCap(Graphics& g, Rectangle<float> body, Colour light, Colour dark, bool verticalRibs,
                   float ribPitch, Colour index)
{
    // The shadow reaches beyond the body, so it has to be painted before the clip below is set.
    g.setColour(Colour(0x55000000));
    g.fillRoundedRectangle(body.translated(0.0f, 1.8f).expanded(0.8f), 5.0f);

    ColourGradient fill(light, body.getTopLeft(), dark, body.getBottomLeft(), false);
    // Only a quarter of the way to dark at 40% of the height, where a plain blend would be at 40%:
    // the upper part stays light.
    fill.addColour(0.4, light.interpolatedWith(dark, 0.25f));
    g.setGradientFill(fill);
    g.fillRoundedRectangle(body, 4.5f);

    // Puts the caller's clip back on return. Ribs and index are drawn over the body's full length
    // and cut off by the clip 3 units inside its edge.
    Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(body.reduced(3.0f).toNearestInt());
    const Point<float> centre = body.getCentre();
    if (verticalRibs)
    {
        // ribPitch must be above zero or the loop would not end. A body 30 wide from x 0 with a
        // pitch of 4 gets ribs at 4, 8, 12, 16, 20 and 24.
        for (float x = body.getX() + 4.0f; x < body.getRight() - 3.0f; x += ribPitch)
        {
            g.setColour(Colour(0x38000000));
            g.fillRect(Rectangle<float>(x, body.getY(), 1.2f, body.getHeight()));
            g.setColour(Colour(0x70ffffff));
            g.fillRect(Rectangle<float>(x + 1.2f, body.getY(), 1.0f, body.getHeight()));
        }
        // Drawn after the ribs so that the index line covers any that cross the middle.
        g.setColour(index);
        g.fillRect(Rectangle<float>(centre.x - 1.25f, body.getY(), 2.5f, body.getHeight()));
    }
    else
    {
        for (float y = body.getY() + 4.0f; y < body.getBottom() - 3.0f; y += ribPitch)
        {
            g.setColour(Colour(0x40000000));
            g.fillRect(Rectangle<float>(body.getX(), y, body.getWidth(), 1.2f));
            g.setColour(Colour(0x60ffffff));
            g.fillRect(Rectangle<float>(body.getX(), y + 1.2f, body.getWidth(), 1.0f));
        }
        g.setColour(index);
        g.fillRect(Rectangle<float>(body.getX(), centre.y - 1.25f, body.getWidth(), 2.5f));
    }
}
} // namespace artdrawing
