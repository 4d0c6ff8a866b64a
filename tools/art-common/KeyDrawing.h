#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artdrawing
{
/** The three shades in which the image buttons show a key. */
enum class KeyState
{
    normal,
    over,
    down
};

/** A key seen from above, as the panels' image keys show it: its soft shadow
    on the panel, sides darker towards the bottom, a slightly dished top face
    with a bevelled rim, and a crisp outline. `body` is the key at rest; a
    pressed key sits lower and casts less shadow. `unit` scales the corner,
    rim and shadow: 1 for a key body about 108 pixels high. */
void drawKey(juce::Graphics& g, juce::Rectangle<float> body, juce::Colour face, bool pressed, float unit);
} // namespace artdrawing
