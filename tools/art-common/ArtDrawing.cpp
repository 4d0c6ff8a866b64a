#include "tools/art-common/ArtDrawing.h"

#include "tools/art-common/FixedRandom.h"

#include <cmath>
#include <iostream>

namespace artdrawing
{
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

juce::Rectangle<float> circle(juce::Point<float> centre, float radius)
{
    return {centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f};
}

void fillRadialGlow(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                    float solidUntil)
{
    juce::ColourGradient glow(inner, centre, inner.withAlpha(0.0f), centre.translated(radius, 0.0f), true);
    glow.addColour(solidUntil, inner);
    g.setGradientFill(glow);
    g.fillEllipse(circle(centre, radius));
}

void drawRecess(juce::Graphics& g, juce::Rectangle<float> hole, float corner, float lip)
{
    g.setColour(juce::Colour(0x88ffffff));
    g.fillRoundedRectangle(hole.translated(0.0f, lip), corner);
    juce::ColourGradient inside(juce::Colour(0xff141618), hole.getTopLeft(), juce::Colour(0xff3e4248),
                                hole.getBottomLeft(), false);
    g.setGradientFill(inside);
    g.fillRoundedRectangle(hole, corner);
}

void drawPlateBevel(juce::Graphics& g, juce::Rectangle<float> plate, float corner)
{
    juce::ColourGradient bevel(juce::Colour(0xb0ffffff), plate.getTopLeft(), juce::Colour(0x60000000),
                               plate.getBottomLeft(), false);
    bevel.addColour(0.12, juce::Colour(0x30ffffff));
    bevel.addColour(0.88, juce::Colour(0x18000000));
    g.setGradientFill(bevel);
    g.drawRoundedRectangle(plate.reduced(0.4f), corner, 0.8f);
}

void drawScrew(juce::Graphics& g, juce::Point<float> centre, float turn)
{
    const float radius = 2.6f;
    fillRadialGlow(g, centre.translated(0.0f, 0.6f), radius + 1.0f, juce::Colour(0x50000000), 0.7f);
    juce::ColourGradient head(juce::Colour(0xfff2f2f0), centre.translated(-1.2f, -1.5f),
                              juce::Colour(0xff7c7f84), centre.translated(1.8f, 2.2f), true);
    g.setGradientFill(head);
    g.fillEllipse(circle(centre, radius));
    g.setColour(juce::Colour(0xff3a3d41));
    g.drawEllipse(circle(centre, radius), 0.35f);
    g.setColour(juce::Colour(0xff2e3135));
    for (const float a : {turn, turn + 90.0f * degrees})
        g.drawLine(juce::Line<float>(polar(centre, 1.6f, a), polar(centre, 1.6f, a + 180.0f * degrees)),
                   0.55f);
}

void drawTitleRules(juce::Graphics& g, juce::Rectangle<float> text, juce::Rectangle<int> bounds)
{
    const float start = (float)bounds.getX() + 6.0f, end = (float)bounds.getRight() - 6.0f;
    const float y = text.getCentreY();
    if (text.getX() - 4.0f - start > 4.0f)
        g.fillRect(juce::Rectangle<float>(start, y - 0.4f, text.getX() - 4.0f - start, 0.8f));
    if (end - text.getRight() - 4.0f > 4.0f)
        g.fillRect(
            juce::Rectangle<float>(text.getRight() + 4.0f, y - 0.4f, end - text.getRight() - 4.0f, 0.8f));
}

void addGrain(juce::Image& image, juce::uint32 seed, float rowAmplitude, float pixelAmplitude)
{
    FixedRandom random(seed);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const float row = rowAmplitude * random.next();
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int delta = juce::roundToInt(row + pixelAmplitude * random.next());
            const auto c = pixels.getPixelColour(x, y);
            const auto shift = [delta](juce::uint8 v)
            { return (juce::uint8)juce::jlimit(0, 255, v + delta); };
            pixels.setPixelColour(
                x, y, juce::Colour(shift(c.getRed()), shift(c.getGreen()), shift(c.getBlue()), c.getAlpha()));
        }
    }
}

juce::Rectangle<float> labelInk(const juce::Font& font, const juce::String& text, juce::Rectangle<int> bounds,
                                juce::Justification justification)
{
    const auto area = bounds.withTrimmedLeft(5).withTrimmedRight(5).withTrimmedTop(1).withTrimmedBottom(1);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, text, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                         (float)area.getHeight(), justification,
                         juce::jmax(1, (int)((float)area.getHeight() / font.getHeight())), 0.0f);
    return glyphs.getBoundingBox(0, -1, true);
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(image, out))
    {
        std::cerr << "could not write " << file.getFullPathName() << std::endl;
        return false;
    }
    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
              << ")" << std::endl;
    return true;
}
} // namespace artdrawing
