#pragma once

#include "programfiles/tape/TapeDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** How the tape fuzz target reads its input. The first byte picks the entry
    point: 0 parseWavPcm16, 1 readTapeAudio and then the decoder, 2 the decoder
    on a square wave described by the rest, so that whole dumps fit in a small
    input:
    - two bytes of settings: stop bits (bit 0), polarity (bits 1-2, 3 asks for
      none), period threshold (bits 0-2 of the second) and sample rate (bits
      3-5 of the second);
    - then one byte per run of cycles: the cycle lasts 2 × (1 + low five bits)
      samples, negative half first, and repeats 1 + (top three bits) times. */
namespace tapefuzz
{
enum Entry : std::uint8_t
{
    wavParser = 0,
    audioReader = 1,
    squareWave = 2,
    entryCount = 3
};

struct SquareWave
{
    vlm::tape::TapeDecoderSettings settings;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
};

SquareWave squareWaveFrom(const std::uint8_t* data, size_t size);

/** The run byte of `repeats` (1 to 8) cycles of `length` samples (2 to 64, even). */
constexpr std::uint8_t runByte(int length, int repeats)
{
    return static_cast<std::uint8_t>((length / 2 - 1) | ((repeats - 1) << 5));
}
} // namespace tapefuzz
