/*
 * Paints a slider from two images, the track stretched over the whole component and the thumb
 * placed by thumbBounds. The position arguments of the framework are ignored; value, range and
 * size come from the slider itself.
 */
#include "ui/toolkit/ZefHorizontalSlierLookAndFeel.h"

#include "ui/toolkit/ZefSliderImageLayout.h"

juce::Rectangle<int> ZefHorizontalSlierLookAndFeel::thumbBounds(const juce::Slider& slider)
{
    const auto thumb = ZefToolkitAssets::sliderThumb();
    // A 30 x 60 image on a slider 40 high gives a thumb 40 * 30 / 60 = 20 wide.
    const float thumbWidth = (float)slider.getHeight() * (float)thumb.getWidth() / (float)thumb.getHeight();
    // The room to move excludes the thumb: 200 - 20 = 180 on a slider 200 wide, so at 180 the
    // thumb ends flush right.
    const int x = ZefSliderImageLayout::travel(slider.getMinimum(), slider.getMaximum(), slider.getValue(),
                                               (float)slider.getWidth() - thumbWidth, false);
    return {x, 0, (int)thumbWidth, slider.getHeight()};
}

void ZefHorizontalSlierLookAndFeel::drawLinearSlider(juce::Graphics& g, int, int, int, int, float, float,
                                                     float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Track first, so that the thumb lies on top.
    ZefSliderImageLayout::drawScaled(g, ZefToolkitAssets::sliderTrack(), slider.getLocalBounds());
    ZefSliderImageLayout::drawScaled(g, ZefToolkitAssets::sliderThumb(), thumbBounds(slider));
}

void ZefHorizontalSlierLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int, int, int, int, float,
                                                               float, float, juce::Slider::SliderStyle,
                                                               juce::Slider& slider)
{
    ZefSliderImageLayout::drawScaled(g, ZefToolkitAssets::sliderTrack(), slider.getLocalBounds());
}
