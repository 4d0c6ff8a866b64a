#include "ui/toolkit/Q7CentredMeter.h"

#include <cmath>

namespace q7juce
{
Q7CentredMeter::Q7CentredMeter(const juce::Image& strip, int frames, float width)
    : Q7Led(strip, frames), markWidth(width)
{
}

void Q7CentredMeter::paint(juce::Graphics& g)
{
    Q7Led::paint(g);

    const auto& strip = getImage();
    if (!strip.isValid() || getNumFrames() <= 0 || getWidth() <= 0)
        return;
    const int frameHeight = strip.getHeight() / getNumFrames();
    if (frameHeight <= 0)
        return;

    // Whole device pixels, centred, so the mark is solid and never a faint
    // blend across two pixels where its width allows.
    const float scale = juce::jmax(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    const float deviceWidth = static_cast<float>(getWidth()) * scale;
    const float mark =
        juce::jmax(1.0f, std::round(markWidth / static_cast<float>(strip.getWidth()) * deviceWidth));
    const float left = std::round((deviceWidth - mark) / 2.0f);
    g.setColour(strip.getPixelAt(strip.getWidth() / 2, frameHeight / 2));
    g.fillRect(juce::Rectangle<float>(left / scale, 0.0f, mark / scale, static_cast<float>(getHeight())));
}
} // namespace q7juce
