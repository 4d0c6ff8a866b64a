#pragma once

#include <juce_core/juce_core.h>

/** Where the toolkit's knob strips (tools/toolkit-art) put their knob, for
    the generators that print dials around those knobs. */
namespace toolkitknob
{
/** Pointer sweep, clockwise from twelve o'clock: about seven o'clock at the
    first frame, about five o'clock at the last. */
constexpr float startAngle = -150.0f * juce::MathConstants<float>::pi / 180.0f;
constexpr float endAngle = 150.0f * juce::MathConstants<float>::pi / 180.0f;

/** The square frame's side in pixels, and the knob's centre in it: in the
    middle across, a little above the middle down, so that the shadow below
    fits in. */
constexpr int frameSize = 128;
constexpr float centreX = 64.0f;
constexpr float centreY = 61.0f;

/** The outer radius of the knob's skirt in frame pixels. */
constexpr float skirtRadius = 53.0f;
} // namespace toolkitknob
