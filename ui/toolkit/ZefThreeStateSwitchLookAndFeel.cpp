/*
 * Paints the slot over the whole slider and then the cap on top, placed from the slider's own
 * value.
 */
#include "ui/toolkit/ZefThreeStateSwitchLookAndFeel.h"

#include "ui/toolkit/ZefSliderImageLayout.h"

juce::Rectangle<int> ZefThreeStateSwitchLookAndFeel::capBounds(const juce::Slider& slider)
{
    const auto cap = ZefToolkitAssets::switchCap();
    // The cap fills the slider's width and keeps its image's proportions: a 40 by 20 image on a
    // slider 60 wide becomes 30 high.
    const float capHeight = (float)slider.getWidth() * (float)cap.getHeight() / (float)cap.getWidth();
    const int y = ZefSliderImageLayout::travel(slider.getMinimum(), slider.getMaximum(), slider.getValue(),
                                               (float)slider.getHeight() - capHeight, true);
    return {0, y, slider.getWidth(), (int)capHeight};
}

void ZefThreeStateSwitchLookAndFeel::drawLinearSlider(juce::Graphics& g, int, int, int, int, float, float,
                                                      float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    ZefSliderImageLayout::drawScaled(g, ZefToolkitAssets::switchSlot(), slider.getLocalBounds());
    ZefSliderImageLayout::drawScaled(g, ZefToolkitAssets::switchCap(), capBounds(slider));
}
