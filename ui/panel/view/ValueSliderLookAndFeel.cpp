/*
 * Paints a slider as a cap alone, scaled from whatever size the image has.
 */
#include "ui/panel/view/ValueSliderLookAndFeel.h"

void ValueSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int, int width, int, float sliderPos, float,
                                              float, juce::Slider::SliderStyle, juce::Slider&)
{
    if (!thumbImage.isValid())
        return;
    // Centres the cap: x 0, width 30 and sliderPos 100 put its top left corner at 5, 80.
    const auto transform =
        juce::AffineTransform::scale(capWidth / (float)thumbImage.getWidth(), capHeight / (float)thumbImage.getHeight())
            .translated((float)x + (float)width * 0.5f - capWidth * 0.5f, sliderPos - capHeight * 0.5f);
    g.drawImageTransformed(thumbImage, transform, false);
}

int ValueSliderLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    return (int)(capHeight * 0.5f);
}
