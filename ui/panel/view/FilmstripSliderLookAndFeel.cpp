/*
 * Maps a slider position to a frame of the strip and stretches that frame over the knob's bounds,
 * leaving the drawing to the framework when there is no usable strip.
 */
#include "ui/panel/view/FilmstripSliderLookAndFeel.h"

int FilmstripSliderLookAndFeel::frameIndexFor(float sliderPos, int frames)
{
    // One less than the count, so that position 1 lands on the last frame: with 101 frames, 0.5
    // gives 50 and 1 gives 100.
    const float exact = sliderPos * (float)(frames - 1);
    // roundToInt rounds halves to even, so 12.5 picks frame 12 and 37.5 frame 38.
    return juce::jlimit(0, frames - 1, juce::roundToInt(exact));
}

void FilmstripSliderLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                  juce::Slider& slider)
{
    // The frame count check also keeps the divisions below from dividing by zero.
    if (!filmStrip.isValid() || numFrames < 2)
    {
        // A strip that failed to load still leaves a visible, usable knob.
        juce::LookAndFeel_V4::drawRotarySlider(g, x, y, width, height, sliderPos, rotaryStartAngle,
                                               rotaryEndAngle, slider);
        return;
    }
    const int index = frameIndexFor(sliderPos, numFrames);
    const int frameWidth = isVertical ? filmStrip.getWidth() : filmStrip.getWidth() / numFrames;
    const int frameHeight = isVertical ? filmStrip.getHeight() / numFrames : filmStrip.getHeight();
    // The division yields 0 when the strip has fewer pixels than frames; nothing is drawn then.
    if (frameWidth <= 0 || frameHeight <= 0)
        return;
    const int sourceX = isVertical ? 0 : index * frameWidth;
    const int sourceY = isVertical ? index * frameHeight : 0;
    g.drawImage(filmStrip, x, y, width, height, sourceX, sourceY, frameWidth, frameHeight, false);
}
