#pragma once

#include "programfiles/tape/RerBankImage.h"

#include <juce_core/juce_core.h>

namespace vlm::tape
{
/** The outcome of decoding a chosen tape file, with the alert to show when it
    failed. */
struct TapeDumpDecode
{
    bool decoded = false;
    RerBankImage image;
    juce::String title;
    juce::String message;
};

/** Decodes the whole content of a chosen file (read by the caller) with the
    import's fixed settings. An empty file gives "Could not read the selected
    file."; any other failure "The file could not be decoded as an RER2000
    tape dump." followed by the reason in parentheses on a new line. Runs on
    the message thread: a dump takes well under a second. */
TapeDumpDecode decodeTapeDump(const void* data, size_t size);
} // namespace vlm::tape
