#include "tools/editors-art/ControlArt.h"

#include "tools/art-common/ArtDrawing.h"
#include "tools/art-common/KeyDrawing.h"

namespace controlart
{
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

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
    g.setGradientFill(top);
    g.fillRect(area);
    ColourGradient left(Colour(0x40000000), area.getTopLeft(), Colour(0x00000000),
                        area.getTopLeft().translated(2.0f * unit, 0.0f), false);
    g.setGradientFill(left);
    g.fillRect(area);

    // A faint reflection across the upper half of the glass.
    juce::Path sheen;
    sheen.startNewSubPath(area.getX(), area.getY() + area.getHeight() * 0.42f);
    sheen.lineTo(area.getRight(), area.getY() + area.getHeight() * 0.18f);
    sheen.lineTo(area.getRight(), area.getY());
    sheen.lineTo(area.getX(), area.getY());
    sheen.closeSubPath();
    g.setColour(Colour(0x14ffffff));
    g.fillPath(sheen);
}

Image renderLcd()
{
    Image image(Image::RGB, 120, 40, false);
    Graphics g(image);
    // The image is drawn at half size: one design unit is two pixels.
    drawLcdGlass(g, image.getBounds().toFloat(), 2.0f);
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
