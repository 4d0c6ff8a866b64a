/*
 * Draws the keyboard and gear icons, each in the shade of a key state, on a transparent square
 * image. Both follow one path: pick the colours for the state, fill a shaded ground, then lay the
 * white shape over its own offset shadow. The shapes come from helpers that return plain paths, so
 * shadow and face share one outline. Coordinates are fixed pixel numbers around the centre (64,
 * 64) and don't follow iconSize.
 */
#include "tools/desktop-art/DesktopIconArt.h"

#include "tools/art-common/ArtDrawing.h"

#include <cmath>

namespace desktopicons
{
using artdrawing::KeyState;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::Rectangle;

namespace
{
/** A ground lit softly from above, with a fine dark edge that keeps it clear
    on both the light page and the panels. */
void fillGround(Graphics& g, const Path& shape, Colour colour)
{
    // The gradient spans the shape's own bounds, so the square and the disc both shade fully from
    // top to bottom.
    const auto bounds = shape.getBounds();
    ColourGradient fill(colour.brighter(0.12f), bounds.getTopLeft(), colour.darker(0.18f),
                        bounds.getBottomLeft(), false);
    g.setGradientFill(fill);
    g.fillPath(shape);
    g.setColour(colour.darker(0.8f).withAlpha(0.7f));
    // The stroke is centred on the outline and reaches 1 pixel beyond it, so shapes need that much
    // room to the image's edge.
    g.strokePath(shape, juce::PathStrokeType(2.0f));
}

/** The white keys: the lower half full width, the upper half narrowed where
    the black keys stand between them. */
Path whiteKeys()
{
    // Each key is 80 / 3 = 26.7 pixels of pitch less the gap: the first runs from x 26 to 48.7.
    // The black keys end at y 26 + 76 * 0.56 = 68.6.
    const Rectangle<float> keys(24.0f, 26.0f, 80.0f, 76.0f);
    const float gap = 4.0f, pitch = keys.getWidth() / 3.0f;
    const float blackHalfWidth = 7.0f, blackBottom = keys.getY() + keys.getHeight() * 0.56f;
    Path path;
    for (int key = 0; key < 3; ++key)
    {
        const float left = keys.getX() + pitch * (float)key + gap * 0.5f;
        const float right = left + pitch - gap;
        // The black keys stand on the boundaries between white keys.
        const float topLeft = key > 0 ? keys.getX() + pitch * (float)key + blackHalfWidth : left;
        // Only sides facing a neighbour are cut back, by 7 pixels from the boundary, which leaves
        // 14 for a black key. The middle key's top runs from 57.7 to 70.3; the outer edges of the
        // first and last key go straight down.
        const float topRight = key < 2 ? keys.getX() + pitch * (float)(key + 1) - blackHalfWidth : right;
        Path outline;
        outline.startNewSubPath(topLeft, keys.getY());
        outline.lineTo(topRight, keys.getY());
        outline.lineTo(topRight, blackBottom);
        outline.lineTo(right, blackBottom);
        outline.lineTo(right, keys.getBottom());
        outline.lineTo(left, keys.getBottom());
        outline.lineTo(left, blackBottom);
        outline.lineTo(topLeft, blackBottom);
        outline.closeSubPath();
        // Each key is rounded as an outline of its own, so the gaps between them stay open.
        path.addPath(outline.createPathWithRoundedCorners(2.5f));
    }
    return path;
}

// Builds the cog as one closed outline around the centre, then cuts the hub hole through it by the
// winding rule.
Path gear()
{
    const juce::Point<float> centre(64.0f, 64.0f);
    constexpr int teeth = 8;
    const float root = 33.0f, tip = 44.0f;
    // Half the angle a tooth takes at its root and at its tip.
    const float step = juce::MathConstants<float>::twoPi / (float)teeth;
    // With a step of 45 degrees a tooth spans 12.15 degrees either side of its middle at the root
    // and 8.55 at the tip, so it tapers outwards.
    const float rootHalf = step * 0.27f, tipHalf = step * 0.19f;
    Path outline;
    for (int i = 0; i < teeth; ++i)
    {
        const float a = step * (float)i;
        const auto corner = [&centre](float radius, float angle)
        { return artdrawing::polar(centre, radius, angle); };
        if (i == 0)
            outline.startNewSubPath(corner(root, a - rootHalf));
        else
            outline.lineTo(corner(root, a - rootHalf));
        outline.lineTo(corner(tip, a - tipHalf));
        outline.lineTo(corner(tip, a + tipHalf));
        outline.lineTo(corner(root, a + rootHalf));
        // The valley up to the next tooth, as a straight line. It ends where the next pass begins,
        // and after the last tooth back at the start point.
        outline.lineTo(corner(root, a + step - rootHalf));
    }
    outline.closeSubPath();
    // Rounded before the hub is added, so this step touches the teeth alone.
    Path shape = outline.createPathWithRoundedCorners(2.0f);
    shape.addEllipse(artdrawing::circle(centre, 14.0f));
    // Even-odd filling counts the hub, which lies inside the outline, as outside. The ground shows
    // through it.
    shape.setUsingNonZeroWinding(false);
    return shape;
}
} // namespace

Image renderKeyboardIcon(KeyState state)
{
    Image image(Image::ARGB, iconSize, iconSize, true);
    Graphics g(image);
    const Colour ground = state == KeyState::over   ? Colour(0xffa9a9a9)
                          : state == KeyState::down ? Colour(0xff4c4c4c)
                                                    : Colour(0xff858585);
    // The keys dim along with the ground when pressed, so the whole icon darkens.
    const Colour keys = state == KeyState::down ? Colour(0xffc6c6c6) : Colour(0xffffffff);
    Path square;
    square.addRoundedRectangle(Rectangle<float>(4.0f, 4.0f, 120.0f, 120.0f), 22.0f);
    fillGround(g, square, ground);
    // A faint shadow under the keys lifts them off the square.
    const auto shape = whiteKeys();
    g.setColour(Colour(0x40000000));
    g.fillPath(shape, juce::AffineTransform::translation(0.0f, 2.0f));
    g.setColour(keys);
    g.fillPath(shape);
    return image;
}

Image renderGearIcon(KeyState state)
{
    Image image(Image::ARGB, iconSize, iconSize, true);
    Graphics g(image);
    const Colour ground = state == KeyState::over   ? Colour(0xff4b8ee0)
                          : state == KeyState::down ? Colour(0xff1b3c70)
                                                    : Colour(0xff2a6cc4);
    const Colour cog = state == KeyState::down ? Colour(0xffb2b2b2) : Colour(0xffffffff);
    Path disc;
    // Radius 62 puts the disc between 2 and 126, and its edge stroke between 1 and 127.
    disc.addEllipse(artdrawing::circle({64.0f, 64.0f}, 62.0f));
    fillGround(g, disc, ground);
    const auto shape = gear();
    g.setColour(Colour(0x40000000));
    // The shadow has the hub hole too; moved down 2 pixels, it also shades the hole's upper rim.
    g.fillPath(shape, juce::AffineTransform::translation(0.0f, 2.0f));
    g.setColour(cog);
    g.fillPath(shape);
    return image;
}
} // namespace desktopicons
