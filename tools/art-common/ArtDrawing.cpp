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
