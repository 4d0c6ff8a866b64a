#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The front panel's VALUE fader: only its cap, 20 x 40 units, centred on
    the track and on the slider's position; the faceplate prints the slot. */
class ValueSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float capWidth = 20.0f, capHeight = 40.0f;

    /** The fader cap; a null image draws no cap. */
    juce::Image thumbImage;

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    /** Half the cap's height, so the framework keeps the cap inside the fader. */
    int getSliderThumbRadius(juce::Slider& slider) override;
};
