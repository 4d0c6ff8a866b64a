#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm
{
/** Asks the window manager, when one runs that takes such requests, to put
    the top left corner of the frame around a top-level window at a place of
    the screen (the framework's coordinates). The request follows whatever
    the window has asked of the display before, its mapping included. True
    when it was made. Message thread only. */
bool askWindowManagerToPlaceFrame(juce::ComponentPeer& peer, juce::Point<int> topLeft);
} // namespace vlm
