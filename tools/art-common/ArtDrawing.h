#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Small drawing and file helpers shared by the art generators in tools/. */
namespace artdrawing
{
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

/** The point at a radius and angle from a centre; angle 0 points up and
    positive angles turn clockwise, as on a knob's dial. */
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle);

/** The square that bounds a circle. */
juce::Rectangle<float> circle(juce::Point<float> centre, float radius);

/** A disc of the colour that stays solid out to the given proportion of its
    radius and then fades out: soft shadows and glows. */
void fillRadialGlow(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                    float solidUntil);

/** The bevel of a raised plate: lit along its top, in shade along its bottom. */
void drawPlateBevel(juce::Graphics& g, juce::Rectangle<float> plate, float corner);

/** Thin rules on both sides of a title's ink, within its label's bounds and
    clear of the text; a side too short for a rule stays empty. Current colour. */
void drawTitleRules(juce::Graphics& g, juce::Rectangle<float> textInk, juce::Rectangle<int> bounds);

/** Where a `juce::Label` with this font, text, bounds and justification puts
    its ink, laid out as the framework's labels do (borders of 5 units left
    and right, 1 unit above and below). */
juce::Rectangle<float> labelInk(const juce::Font& font, const juce::String& text, juce::Rectangle<int> bounds,
                                juce::Justification justification);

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
