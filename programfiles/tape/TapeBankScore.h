#pragma once

#include "programfiles/tape/RerBankImage.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vlm::tape
{
/** How much 5505 decoded bytes look like a bank image: the marker and a
    plausible first patch, words from the module's factory patch names,
    readable patch names, and printable bytes in general. Higher is more
    plausible; the decoder keeps the best of its candidate alignments. */
int scoreTapeBank(const std::uint8_t* image);

/** Whether a decoded image is believable enough to import: the marker, a first
    OSC-1 FREQ byte of at most 36, at least 16 readable names before the
    trailer, and a factory word or a score of at least 80. On failure returns
    false with "missing bank magic AA", "invalid first-patch FREQ byte", "too
    few patch names at fixed layout" or "low confidence decode score". */
bool validateTapeBank(const RerBankImage& image, int score, juce::String& error);
} // namespace vlm::tape
