#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm::updatecheck
{
/** Asks the maker's web service in the background whether a newer release
    than installedVersion exists, and offers it over the editor. The
    processor calls it once, for its first editor. Message thread. */
void maybeStartUpdateCheck(juce::Component& editor, juce::String productId, juce::String installedVersion);
} // namespace vlm::updatecheck
