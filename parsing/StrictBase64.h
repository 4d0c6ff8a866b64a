#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** Decodes standard Base64 strictly: only A-Z, a-z, 0-9, '+' and '/', in
    complete groups of four, with '=' padding only at the end of the last group
    ("xx==" or "xxx="). Anything else, white space included, is rejected. The
    empty text decodes to no bytes.

    Returns false and leaves result empty when the text is not valid. */
bool decodeStrictBase64(const juce::String& text, juce::MemoryBlock& result);
} // namespace vlm
