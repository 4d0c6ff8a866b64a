#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vlm::tape
{
/** A 44.1 kHz 16-bit mono PCM WAV file: the 44-byte RIFF header, then the
    samples in little-endian order. */
juce::MemoryBlock makeTapeWav(const std::vector<std::int16_t>& samples);
} // namespace vlm::tape
