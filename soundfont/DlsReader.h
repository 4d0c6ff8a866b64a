#pragma once

#include "soundfont/SoundFont.h"

#include <cstdint>
#include <string>
#include <vector>

/** The DLS reader (RIFF form "DLS ", levels 1 and 2 as far as instruments,
    regions, wave links, sample info and mono PCM waves go). Each instrument
    becomes a preset, each playable region a zone, and each distinct
    combination of wave and loop a sample. Articulations, region options, key
    groups, wave-link channels and loop types are read past. */
namespace vlm
{
/** A "wsmp" chunk's values, with the defaults of a wave that has none. */
struct DlsSampleInfo
{
    int rootKey = 60;
    int fineTune = 0;        // cents
    int32_t attenuation = 0; // the file's 32-bit gain value (1/65536 centibel)
    bool hasLoop = false;
    uint32_t loopStart = 0;  // frames
    uint32_t loopLength = 0; // frames
};

struct DlsRegion
{
    int keyLo = 0, keyHi = 127;
    int velLo = 0, velHi = 127;
    uint32_t waveIndex = 0; // index into the pool table
    bool hasWaveLink = false;
    bool hasSampleInfo = false;
    DlsSampleInfo sampleInfo;
};

struct DlsInstrument
{
    std::string name;
    uint32_t bank = 0; // bit 31: drum instrument; bits 8..14: bank-select MSB
    uint32_t instrument = 0;
    std::vector<DlsRegion> regions;
};

/** Opens the file, checks its RIFF header and walks its top-level chunks for
    the pool table, the instrument list ("lins", kept whole, type included) and
    the start of the wave pool (just after the "wvpl" type; -1 without one), up
    to the form's end (RiffForm::end: a RIFF size beyond the file is read up
    to the file's end). */
bool readDlsFile(const SoundFontSource& source, std::vector<uint32_t>& poolOffsets,
                 std::vector<uint8_t>& instrumentList, int64_t& wavePoolBase, std::string& message);

/** Reads count bytes at position into buffer (sized to count). */
bool readDlsChunkData(SoundFontStream& stream, int64_t position, uint32_t count, std::vector<uint8_t>& buffer,
                      std::string& message);

/** The instruments of an instrument list. A malformed chunk at the list's top
    level only ends the list; one inside an instrument fails the parse. */
bool parseDlsInstruments(const std::vector<uint8_t>& instrumentList, std::vector<DlsInstrument>& instruments,
                         std::string& message);

bool parseDlsWsmp(const uint8_t* data, uint32_t size, DlsSampleInfo& info, std::string& message);

std::vector<SoundFont::Preset> listDlsPresets(const SoundFontSource& source, std::string& message);
bool readDlsContents(const SoundFontSource& source, SoundFont::Contents& contents, std::string& message);
} // namespace vlm
