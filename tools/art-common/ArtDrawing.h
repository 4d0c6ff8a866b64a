#pragma once

#include <juce_graphics/juce_graphics.h>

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

/** A hole cut into the panel: deep in shade at its top, its lower lip
    catching the light from above; `lip` is how far the lit lip shows. */
void drawRecess(juce::Graphics& g, juce::Rectangle<float> hole, float corner, float lip = 0.5f);

/** The bevel of a raised plate: lit along its top, in shade along its bottom. */
void drawPlateBevel(juce::Graphics& g, juce::Rectangle<float> plate, float corner);

/** A cross-head screw of radius 2.6 with its soft shadow; `turn` is the
    angle its slots stand at, as screws are driven. */
void drawScrew(juce::Graphics& g, juce::Point<float> centre, float turn);

/** Thin rules on both sides of a title's ink, within its label's bounds and
    clear of the text; a side too short for a rule stays empty. Current colour. */
void drawTitleRules(juce::Graphics& g, juce::Rectangle<float> textInk, juce::Rectangle<int> bounds);

/** Adds a fixed grain to every pixel: each row a little lighter or darker
    (up to `rowAmplitude` levels), each pixel a little noise (up to
    `pixelAmplitude`), the same for the same seed. Alpha is kept. */
void addGrain(juce::Image& image, juce::uint32 seed, float rowAmplitude, float pixelAmplitude);

/** Where a `juce::Label` with this font, text, bounds and justification puts
    its ink, laid out as the framework's labels do (borders of 5 units left
    and right, 1 unit above and below). */
juce::Rectangle<float> labelInk(const juce::Font& font, const juce::String& text, juce::Rectangle<int> bounds,
                                juce::Justification justification);

/** Writes the image as a PNG file in place of any file there, and reports it
    on the standard output; false (with a message) when it could not. */
bool writePng(const juce::Image& image, const juce::File& file);
} // namespace artdrawing
