#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

/** Checks that the controls and captions of a view each have their own place. */
namespace toolkittest
{
/** Walks what root shows and compares the places of its controls and
    captions: every visible button, combo box, slider, text editor and list
    box by its bounds (their own parts are theirs), every visible label by
    the area its text is drawn in (see drawnCaption), each cut to what its
    parents let show, in root's coordinates. Returns one line per pair that
    shares any area; empty when each has its own place. Containers (frames,
    pages, panels) are walked through, not compared. */
std::vector<std::string> overlappingControls(juce::Component& root);
} // namespace toolkittest
