#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vlm::tape
{
/** A 44.1 kHz 16-bit mono PCM WAV file: the 44-byte RIFF header, then the
    samples in little-endian order. */
juce::MemoryBlock makeTapeWav(const std::vector<std::int16_t>& samples);

/** Writes the bytes to a temporary file beside the target and renames it over
    the target, so the target is either its old self or the complete new file.
    Returns false, leaving the target as it was, when either step fails. */
bool writeFileThroughTemporary(const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace vlm::tape
