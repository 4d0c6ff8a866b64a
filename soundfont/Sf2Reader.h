#pragma once

#include "soundfont/SoundFont.h"

#include <cstdint>
#include <string>
#include <vector>

/** The SoundFont 2 reader (RIFF form "sfbk"): what the system takes from the
    format, its checks and their messages, and how preset and instrument
    generators become zones. Everything else of the format (INFO, 24-bit
    samples, modulators, sample links and types, other generators) is read
    past. */
namespace vlm
{
struct Sf2ChunkHeader
{
    std::string id;
    int64_t dataPosition = 0; // stream position just after the 8-byte header
    uint32_t size = 0;
};

struct Sf2PresetHeader
{
    std::string name;
    uint16_t preset = 0;
    uint16_t bank = 0;
    uint16_t bagIndex = 0;
};

struct Sf2Generator
{
    uint16_t op = 0;
    uint8_t low = 0, high = 0; // the amount's two bytes, as ranges use them

    int16_t amount() const noexcept { return static_cast<int16_t>(low | (high << 8)); }
    uint16_t unsignedAmount() const noexcept { return static_cast<uint16_t>(low | (high << 8)); }
};

using Sf2GeneratorList = std::vector<Sf2Generator>;

/** The values of one candidate zone while the four generator lists that
    apply to it are merged. */
struct Sf2ZoneAccumulator
{
    int keyLo = 0, keyHi = 127;
    int velLo = 0, velHi = 127;
    int overridingRootKey = -1; // -1: the sample's root key
    // Sums are 64-bit: a hostile file may repeat a generator a million times.
    int64_t coarseTune = 0;
    int64_t fineTune = 0;
    int64_t scaleTuning = 100;     // instrument level
    int64_t presetScaleTuning = 0; // sum of the preset level
    int fixedKey = -1;
    int sampleModes = 0;
    int64_t attenuation = 0;
    int64_t pan = 0;
};

/** Opens the file, checks its RIFF header and walks its top-level lists for
    the sample data ("smpl" in "sdta") and the preset data ("pdta"), up to
    the form's end (RiffForm::end: a RIFF size beyond the file is read up to
    the file's end). */
bool readSf2File(const SoundFontSource& source, int64_t& sampleDataOffset, uint64_t& sampleDataCount,
                 std::vector<uint8_t>& presetData, std::string& message);

/** Reads a chunk header at the stream's position and skips the chunk and its
    pad byte, all within limit. */
bool readSf2ChunkHeader(SoundFontStream& stream, int64_t limit, Sf2ChunkHeader& header, std::string& message);

// Record parsers: they check for whole records and append.
bool parseSf2PresetHeaders(const uint8_t* data, uint32_t size, std::vector<Sf2PresetHeader>& headers,
                           std::string& message);
bool parseSf2Bags(const uint8_t* data, uint32_t size, std::vector<uint16_t>& generatorIndices,
                  std::string& message);
bool parseSf2Generators(const uint8_t* data, uint32_t size, std::vector<Sf2Generator>& generators,
                        std::string& message);

/** The generator list of each zone of the bags firstBag .. endBag - 1; a bag
    whose generator range is malformed yields no zone. */
std::vector<Sf2GeneratorList> collectZoneGenerators(const std::vector<uint16_t>& bagGeneratorIndices,
                                                    const std::vector<Sf2Generator>& generators,
                                                    size_t firstBag, size_t endBag);

void applyGenerators(Sf2ZoneAccumulator& zone, const Sf2GeneratorList& generators, bool presetLevel);

std::vector<SoundFont::Preset> listSf2Presets(const SoundFontSource& source, std::string& message);
bool readSf2Contents(const SoundFontSource& source, SoundFont::Contents& contents, std::string& message);
} // namespace vlm
