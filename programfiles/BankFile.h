#pragma once

#include "engine/ProgramRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** The bank file "VLMRBank" (the user bank and the bank export share it) and
    the legacy bank file "VLM2". Big-endian lengths, except the SoundFont
    chunk's, which is little-endian like every JSON chunk of ours. */
namespace vlm::bankfile
{
inline constexpr int numPrograms = 128;
inline constexpr int recordBytes = numPrograms * ProgramRecord::size; // 17280
/** A SoundFont chunk longer than this is not read: assignments of 128
    programs never come near it. */
inline constexpr std::uint32_t maxSoundFontChunkBytes = 2097152;

using Bank = std::array<ProgramRecord, numPrograms>;
static_assert(sizeof(Bank) == recordBytes, "the bank is 128 records, back to back");

struct Version
{
    int major = 0, minor = 0, patch = 0;
    int number() const noexcept { return programVersion(major, minor, patch); }

    /** This application's version, which every file it writes carries. */
    static Version current() noexcept;
};

/** Makes a record read from a file fit for the bank or the edit buffer:
    converted from the old scales when its version is before 1.0.27, every
    value limited to its parameter's range and the last byte 0. */
void prepareRecord(ProgramRecord& record, int version) noexcept;

/** The 16-byte header of the bank and program files: the eight-letter tag,
    the version's three bytes, a zero, and the length of what follows (32-bit
    big-endian). */
bool writeFileHeader(juce::OutputStream& out, const char* tag, Version version, std::uint32_t length);

/** Reads a header and checks its tag and length; the fourth version byte may
    hold anything. */
bool readFileHeader(juce::InputStream& in, const char* tag, std::uint32_t length, Version& version);

/** Writes the 16-byte header and the 128 records. */
bool writeBank(juce::OutputStream& out, const Bank& bank, Version version);

/** Writes a JSON chunk: the four-letter tag, the text's byte length (4 bytes,
    little-endian) and the UTF-8 text. */
bool writeJsonChunk(juce::OutputStream& out, const char* tag, const juce::String& json);

/** Reads a JSON chunk with the given tag at the stream's position: nothing
    when the tag differs, the length is below minimumLength or over
    maxSoundFontChunkBytes, or its bytes do not all arrive. The text ends
    early at a zero byte. */
std::optional<juce::String> readJsonChunk(juce::InputStream& in, const char* tag, std::uint32_t minimumLength);

/** The bank's SoundFont chunk "VLSF". */
bool writeSoundFontChunk(juce::OutputStream& out, const juce::String& json);

/** Reads the header and the records: "VLMRBank", three version bytes, any
    byte, then the length 17280. Nothing when either is wrong or short. */
std::optional<Bank> readBank(juce::InputStream& in, Version& version);

/** Reads a "VLSF" chunk (of any length up to the limit) at the stream's
    position: nothing when there is none. */
std::optional<juce::String> readSoundFontChunk(juce::InputStream& in);

/** Reads the legacy "UserPresets.dat": "VLM2", three version bytes, one byte,
    count 128, record size 135, then the records. */
std::optional<Bank> readLegacyBank(juce::InputStream& in, Version& version);
} // namespace vlm::bankfile
