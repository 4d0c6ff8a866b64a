#pragma once

#include "tools/art-common/KeyDrawing.h"
#include "tools/desktop-art/DesktopPageLayout.h"

#include <juce_graphics/juce_graphics.h>

/** The desktop page's keys, meter and lamp strips, drawn at their final size. */
namespace desktopart
{
using KeyState = artdrawing::KeyState;

/** The size of a key's images: the key's own proportions at four (the toggle
    key eight) pixels per design unit; the small-screen keys are stretched
    over their buttons, so their images are only roughly in proportion. */
juce::Rectangle<int> keyImageBounds(DesktopKeyShape shape);

/** Where the key's body lies in its image (the rest is its shadow). */
juce::Rectangle<float> keyImageBody(DesktopKeyShape shape);

/** A key seen from above on a transparent ground: light cream, or red for
    the WRITE key; lighter under the mouse, darker and lower when pressed. */
juce::Image renderKey(DesktopKeyShape shape, KeyState state);

constexpr int meterFrameWidth = 280;
constexpr int meterFrameHeight = 12;
constexpr int meterFrames = 101;
/** The meters' bar colour. */
const juce::Colour meterColour(0xff00ffbc);

/** 280 x 1212, 101 frames of 280 x 12 on a transparent ground. One-sided: a
    bar from the left edge, 3 pixels long at frame 0 and the full width at
    frame 100. Centred: frame 50 a thin mark in the middle, frames below it a
    bar from the middle to the left (the whole left half at frame 0), frames
    above it a bar to the right (the whole right half at frame 100). */
juce::Image renderMeterStrip(bool centred);

constexpr int lampFrameSize = 64;
constexpr int lampFrames = 11;

/** 64 x 704, 11 frames of 64 x 64: a red square whose opacity rises in even
    steps from nothing (frame 0) to full (frame 10). */
juce::Image renderSquareLampStrip();
} // namespace desktopart
