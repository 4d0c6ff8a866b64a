/*
 * Builds a complete WAV file in memory from tape samples. makeTapeWav sizes the block once, fills
 * the 44-byte header at fixed offsets, then writes the samples behind it. Numbers go out byte by
 * byte through the little-endian helpers, so the result does not depend on the host's byte order.
 */
#include "programfiles/tape/TapeWavFile.h"

#include "programfiles/tape/TapeSignal.h"

#include <cstring>

namespace vlm::tape
{
namespace
{
constexpr int headerSize = 44;

void putTag(juce::uint8* at, const char* tag)
{
    // Copies the four characters without the terminating zero.
    std::memcpy(at, tag, 4);
}

void putLittleEndian32(juce::uint8* at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<juce::uint8>(value >> (8 * i));
}

void putLittleEndian16(juce::uint8* at, juce::uint16 value)
{
    at[0] = static_cast<juce::uint8>(value);
    at[1] = static_cast<juce::uint8>(value >> 8);
}
} // namespace

juce::MemoryBlock makeTapeWav(const std::vector<std::int16_t>& samples)
{
    const auto dataSize = static_cast<juce::uint32>(samples.size() * 2);
    // The block starts uninitialised, so the writes below must cover every header byte.
    juce::MemoryBlock wav(headerSize + samples.size() * 2, false);
    auto* out = static_cast<juce::uint8*>(wav.getData());

    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36.
    putLittleEndian32(out + 4, dataSize + 36);
    putTag(out + 8, "WAVE");
    putTag(out + 12, "fmt ");
    putLittleEndian32(out + 16, 16);
    putLittleEndian16(out + 20, 1); // PCM
    putLittleEndian16(out + 22, 1); // mono
    putLittleEndian32(out + 24, TapeSignal::sampleRate);
    putLittleEndian32(out + 28, TapeSignal::sampleRate * 2);
    putLittleEndian16(out + 32, 2);
    putLittleEndian16(out + 34, 16);
    putTag(out + 36, "data");
    putLittleEndian32(out + 40, dataSize);

    auto* sampleBytes = out + headerSize;
    for (const auto sample : samples)
    {
        // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
        putLittleEndian16(sampleBytes, static_cast<juce::uint16>(sample));
        sampleBytes += 2;
    }
    return wav;
}
} // namespace vlm::tape
