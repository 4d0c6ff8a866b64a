#pragma once

#include "tools/art-common/KeyDrawing.h"

#include <juce_graphics/juce_graphics.h>

/** The icons of the KEYBOARD and SETTINGS buttons, 128 x 128 with alpha. */
namespace desktopicons
{
constexpr int iconSize = 128;

/** Three white keys whose upper halves are narrowed by the gaps of two black
    keys, on a grey square with softly curved corners: mid grey, lighter grey
    under the mouse, light-grey keys on dark grey while pressed. */
juce::Image renderKeyboardIcon(artdrawing::KeyState state);

/** A cog with eight teeth and a round hole, centred in a circle that fills
    the image: a white cog on blue, on lighter blue under the mouse, a grey
    cog on dark blue while pressed. */
juce::Image renderGearIcon(artdrawing::KeyState state);
} // namespace desktopicons
