#include "tools/editors-art/ControlArt.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/ArtSurfaces.h"
#include "tools/art-common/KeyDrawing.h"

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
    const Colour face = state == KeyState::over   ? Colour(0xfff4f2ec)
                        : state == KeyState::down ? Colour(0xffc2bfb6)
                                                  : Colour(0xffe4e1d8);
    artdrawing::drawKey(g, keyBody(), face, state == KeyState::down, 1.0f);
    return image;
}

Image renderLedStrip()
{
    Image strip(Image::ARGB, ledFrameWidth, ledFrameHeight * ledFrames, true);
    Graphics g(strip);
    // The lens is flat in its middle, in exactly these reds when off and when
    // fully lit, so that a lamp reads the same wherever the strip is drawn.
    const Colour dark(0xff5e0000), lit(0xffff0000);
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

        g.setColour(dark.interpolatedWith(lit, level));
        g.fillRoundedRectangle(body, 3.0f);

        // The lens curves away at its long edges, and a reflection lies
        // across its top; its middle keeps its colour.
        ColourGradient edges(Colour(0x60000000), body.getTopLeft(), Colour(0x60000000), body.getBottomLeft(),
                             false);
        edges.addColour(0.3, Colour(0x00000000));
        edges.addColour(0.7, Colour(0x00000000));
        g.setGradientFill(edges);
        g.fillRoundedRectangle(body, 3.0f);
        ColourGradient reflection(Colour(0x48ffffff), body.getTopLeft(), Colour(0x00ffffff),
                                  body.getTopLeft().translated(0.0f, body.getHeight() * 0.3f), false);
        g.setGradientFill(reflection);
        g.fillRoundedRectangle(body.reduced(2.0f, 1.0f).withHeight(body.getHeight() * 0.3f), 2.0f);
        g.setColour(Colour(0xc0200000));
        g.drawRoundedRectangle(body, 3.0f, 1.0f);
    }
    return strip;
}
} // namespace controlart
