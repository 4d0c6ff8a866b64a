#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Small drawing and file helpers shared by the art generators in tools/. */
namespace artdrawing
{
/** The point at a radius and angle from a centre; angle 0 points up and
    positive angles turn clockwise, as on a knob's dial. */
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle);

/** The square that bounds a circle. */
juce::Rectangle<float> circle(juce::Point<float> centre, float radius);

/** A disc of the colour that stays solid out to the given proportion of its
    radius and then fades out: soft shadows and glows. */
void fillRadialGlow(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                    float solidUntil);

/** The outline of a line of text with its baseline at y 0 and its start at
    x 0, for printing that is placed by its ink rather than by its font box. */
juce::Path textPath(const juce::Font& font, const juce::String& text);

/** A transparent film strip of frames stacked from top to bottom. drawFrame
    paints one frame with the frame's top left at the origin, clipped to the
    frame, and gets the frame's position from 0 (first) to 1 (last). */
juce::Image renderFilmStrip(int frameWidth, int frameHeight, int frames,
                            const std::function<void(juce::Graphics&, float position)>& drawFrame);

/** Writes the image as a PNG file in place of any file there, and reports it
    on the standard output; false (with a message) when it could not. */
bool writePng(const juce::Image& image, const juce::File& file);
} // namespace artdrawing
