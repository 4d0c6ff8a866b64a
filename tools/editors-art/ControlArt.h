#pragma once

#include "tools/art-common/KeyDrawing.h"

#include <juce_graphics/juce_graphics.h>

/** The section pages' small control images, drawn at their final size. */
namespace controlart
{
/** 120 x 40: the LCD that the VCO page lays over its source display. */
juce::Image renderLcd();

using KeyState = artdrawing::KeyState;

/** 128 x 128: a light square key seen from above, transparent around it;
    lighter while the mouse is over it, darker while pressed. */
juce::Image renderKey(KeyState state);

/** The rectangle of a key image (128 x 128) that the key's body fills. */
juce::Rectangle<float> keyBody();

constexpr int ledFrames = 11;
constexpr int ledFrameWidth = 64;
constexpr int ledFrameHeight = 24;

/** 64 x 264: eleven frames of a rectangular red LED stacked from top to
    bottom, from dark red 0xFF5E0000 (frame 0) to fully lit 0xFFFF0000
    (frame 10) in the middle of its lens. */
juce::Image renderLedStrip();
} // namespace controlart
