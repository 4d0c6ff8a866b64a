#include "tools/editors-art/ControlArt.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"

namespace controlart
{
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

Image renderLcd()
{
    Image image(Image::RGB, 120, 40, false);
    Graphics g(image);
    // The image is drawn at half size: one design unit is two pixels.
    artdrawing::drawLcdGlass(g, image.getBounds().toFloat(), 2.0f);
    return image;
}

Rectangle<float> keyBody()
{
    return {10.0f, 8.0f, 108.0f, 108.0f};
}

Image renderKey(KeyState state)
{
    Image image(Image::ARGB, 128, 128, true);
    Graphics g(image);
    const bool pressed = state == KeyState::down;
    // A pressed key sits lower and casts less shadow.
    const auto body = keyBody().translated(0.0f, pressed ? 2.0f : 0.0f);
    const float radius = 10.0f;

    // Soft shadow on the panel below the key.
    const int shadowSteps = pressed ? 3 : 6;
    for (int i = shadowSteps; i > 0; --i)
    {
        g.setColour(Colour(0x1c000000));
        g.fillRoundedRectangle(body.translated(0.0f, (float)i * 0.9f).expanded((float)i * 0.6f),
                               radius + (float)i);
    }

    const Colour face = state == KeyState::over ? Colour(0xfff4f2ec)
                        : pressed               ? Colour(0xffc2bfb6)
                                                : Colour(0xffe4e1d8);

    // The key's sides: darker towards the bottom, as lit from above.
    ColourGradient sides(face.brighter(0.15f), body.getTopLeft(), face.darker(0.55f), body.getBottomLeft(),
                         false);
    g.setGradientFill(sides);
    g.fillRoundedRectangle(body, radius);

    // The top face: slightly smaller and higher, gently dished.
    const auto top = body.reduced(7.0f).withTrimmedBottom(3.0f).translated(0.0f, -2.0f);
    ColourGradient dish(face.brighter(0.08f), top.getTopLeft(), face.darker(0.06f), top.getBottomLeft(),
                        false);
    dish.addColour(0.5, face.darker(0.02f));
    g.setGradientFill(dish);
    g.fillRoundedRectangle(top, radius - 3.0f);
    ColourGradient rim(Colour(0x90ffffff), top.getTopLeft(), Colour(0x30000000), top.getBottomLeft(), false);
    g.setGradientFill(rim);
    g.drawRoundedRectangle(top.reduced(0.5f), radius - 3.0f, 1.2f);

    // A crisp dark outline keeps the key's edge clear on the panel.
    g.setColour(Colour(0xa0202020));
    g.drawRoundedRectangle(body.reduced(0.5f), radius, 1.4f);
    return image;
}

Image renderLedStrip()
{
    Image strip(Image::ARGB, ledFrameWidth, ledFrameHeight * ledFrames, true);
    Graphics g(strip);
    const Colour dark(0xff4a1010), lit(0xffff1e0e);
    for (int frame = 0; frame < ledFrames; ++frame)
    {
        const float level = (float)frame / (float)(ledFrames - 1);
        const Rectangle<float> cell(0.0f, (float)(frame * ledFrameHeight), (float)ledFrameWidth,
                                    (float)ledFrameHeight);
        const auto body = cell.reduced(4.0f, 3.5f);
        Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(cell.toNearestInt());

        // Glow of the lit LED around its lens.
        if (level > 0.0f)
        {
            g.setColour(Colour(0xffff2010).withAlpha(0.16f * level));
            for (float grow = 3.5f; grow > 0.0f; grow -= 1.0f)
                g.fillRoundedRectangle(body.expanded(grow), 3.0f + grow);
        }

        // The lens: hotter towards orange in its middle as it lights up.
        const Colour lens = dark.interpolatedWith(lit, level);
        const Colour middle = lens.interpolatedWith(Colour(0xffff7a40), 0.45f * level);
        ColourGradient fill(middle, body.getCentre(), lens.darker(0.45f), body.getTopLeft(), true);
        g.setGradientFill(fill);
        g.fillRoundedRectangle(body, 3.0f);

        // Hot core and a reflection on the lens.
        if (level > 0.0f)
            artdrawing::fillRadialGlow(g, body.getCentre(), body.getWidth() * 0.3f,
                                       Colour(0xffffb080).withAlpha(0.35f * level * level), 0.2f);
        ColourGradient reflection(Colour(0x40ffffff), body.getTopLeft(), Colour(0x00ffffff),
                                  body.getTopLeft().translated(0.0f, body.getHeight() * 0.5f), false);
        g.setGradientFill(reflection);
        g.fillRoundedRectangle(body.reduced(2.0f, 1.0f).withHeight(body.getHeight() * 0.45f), 2.0f);
        g.setColour(Colour(0xc0200000));
        g.drawRoundedRectangle(body, 3.0f, 1.0f);
    }
    return strip;
}
} // namespace controlart
