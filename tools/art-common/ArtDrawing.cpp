#include "tools/art-common/ArtDrawing.h"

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

juce::Path textPath(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path;
}

juce::Image renderFilmStrip(int frameWidth, int frameHeight, int frames,
                            const std::function<void(juce::Graphics&, float position)>& drawFrame)
{
    juce::Image strip(juce::Image::ARGB, frameWidth, frameHeight * frames, true);
    juce::Graphics g(strip);
    for (int frame = 0; frame < frames; ++frame)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, frame * frameHeight, frameWidth, frameHeight);
        g.setOrigin(0, frame * frameHeight);
        drawFrame(g, frames > 1 ? (float)frame / (float)(frames - 1) : 0.0f);
    }
    return strip;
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
