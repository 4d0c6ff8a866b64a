#pragma once

#include "ui/toolkit/ZefLookAndFeel.h"

/** Draws a vertical slider as a three-position switch: a slot image with a
    cap image that sits at the top for the maximum and at the bottom for the
    minimum. */
class ZefThreeStateSwitchLookAndFeel : public ZefLookAndFeel
{
public:
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;

    /** Where the cap is drawn for the slider's current value and size. */
    static juce::Rectangle<int> capBounds(const juce::Slider& slider);
};
