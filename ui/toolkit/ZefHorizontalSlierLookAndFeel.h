#pragma once

#include "ui/toolkit/ZefLookAndFeel.h"

/** Draws a horizontal slider as a track image with a movable thumb image,
    both scaled to the slider's height. */
class ZefHorizontalSlierLookAndFeel : public ZefLookAndFeel
{
public:
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;

    /** Where the thumb is drawn for the slider's current value and size: the
        thumb keeps its image's aspect ratio at the slider's full height and
        travels from the left edge (minimum) to the right edge (maximum). */
    static juce::Rectangle<int> thumbBounds(const juce::Slider& slider);
};
