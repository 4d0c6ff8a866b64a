#pragma once

#include "tools/art-common/ArtDrawing.h"

#include <juce_graphics/juce_graphics.h>

/** The names the panel painters draw with, taken into a painter's own
    anonymous namespace with `using namespace painternames;`. */
namespace painternames
{
using artdrawing::circle;
using artdrawing::degrees;
using artdrawing::fillRadialGlow;
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Point;
using juce::Rectangle;
} // namespace painternames
