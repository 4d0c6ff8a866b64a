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
