#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a rotary slider as one frame of a film strip: the slider's position
    picks a frame, which is stretched into the knob's bounds. Everything else
    a slider draws stays the framework's. One instance per knob; the owner
    sets the members before attaching it and detaches it before either goes. */
class FilmstripSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The strip; every frame the same size. Null draws the framework's knob. */
    juce::Image filmStrip;
    /** Fewer than two draws the framework's knob. */
    int numFrames = 1;
    /** Frames stacked top to bottom (every owner's choice), else left to right. */
    bool isVertical = true;

    /** The frame a position from 0 to 1 shows: rounded to the nearest frame,
        halves to the even one, and limited to the strip. */
    static int frameIndexFor(float sliderPos, int numFrames);

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
