#pragma once

#include <juce_graphics/juce_graphics.h>

/** The play view's effect knob: a black knurled knob with a brushed
    aluminium cap, drawn at eight pixels per view unit. */
namespace rackknob
{
constexpr int frameSize = 256;
constexpr int frames = 101;
/** The pointer turns from lower left (first frame) through straight up to
    lower right (last frame), clockwise from twelve o'clock. */
constexpr float startAngle = -135.0f * juce::MathConstants<float>::pi / 180.0f;
constexpr float endAngle = 135.0f * juce::MathConstants<float>::pi / 180.0f;
/** The knob's outer radius in frame pixels; its centre is the frame's. */
constexpr float radius = 100.0f;

/** 256 x 25856 with alpha: 101 frames of 256 x 256 stacked top to bottom. */
juce::Image renderStrip();
} // namespace rackknob
