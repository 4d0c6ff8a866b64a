/*
 * Turns a slider's value into a pixel offset and stretches images over rectangles, keeping no
 * state.
 */
#include "ui/toolkit/ZefSliderImageLayout.h"

int ZefSliderImageLayout::travel(double min, double max, double value, float length, bool inverted)
{
    max = juce::jmax(max, min);
    if (max - min == 0.0)
        return 0;
    const double fromStart = inverted ? max - value : value - min;
    // With a range of 0 to 10, value 3 and length 50 this gives 15, or 35 when inverted.
    return (int)((double)length * fromStart / (max - min));
}

void ZefSliderImageLayout::drawScaled(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    if (image.isValid() && !area.isEmpty())
        g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                    image.getWidth(), image.getHeight());
}
