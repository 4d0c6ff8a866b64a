#pragma once

#include "soundfont/SoundFontSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vlm
{
/** One SoundFont 2 or DLS file in memory: every preset with its playable
    zones and every sample header. A sample's PCM is read only when a preset
    that uses it is loaded (loadPresetSamples), and then kept.

    Always owned through a std::shared_ptr; only load() creates one. After
    load() returns, samples, presets and every preset's zones never change;
    only the PCM members of the samples and presetLoaded do, under mutex, and
    only from not read to read. The voice reads the model on the audio thread
    without locking: it receives a SoundFont only after loadPresetSamples has
    succeeded for the preset it plays.

    No operation throws: failures return null, an empty list or false and
    write one message. */
class SoundFont
{
public:
    /** A playable key and velocity region of a preset, with its sample. */
    struct Zone
    {
        int32_t sampleIndex = 0; // always a valid index into samples
        int32_t keyLo = 0, keyHi = 127;
        int32_t velLo = 0, velHi = 127;
        int32_t rootKey = 60;
        int32_t coarseTune = 0;    // semitones
        int32_t fineTune = 0;      // cents
        int32_t scaleTuning = 100; // cents per key
        int32_t fixedKey = -1;     // -1: none
        int32_t sampleModes = 0;   // bit 0: the sample loops
        int32_t attenuation = 0;   // centibels
        int32_t pan = 0;           // 0.1 % units, -500 (left) .. 500 (right)
        int32_t pitchCorrection = 0;
        double sampleRate = 44100.0;
    };

    struct Preset
    {
        std::string name; // UTF-8
        int32_t bank = 0; // DLS drum instruments: 128
        int32_t program = 0;
        std::vector<Zone> zones; // empty in a preset listing
    };

    struct Sample
    {
        std::string name;      // UTF-8
        int32_t loopStart = 0; // frames from the first frame, 0 .. length
        int32_t loopEnd = 0;
        int64_t dataOffset = 0; // absolute byte offset of the first frame
        int32_t length = 0;     // frames
        int32_t bitsPerSample = 16;
        double sampleRate = 44100.0;
        int32_t rootKey = 60;
        int32_t pitchCorrection = 0; // cents

        // The PCM, guarded by the SoundFont's mutex: null until read, then the
        // data of pcmStorage (8-bit data widened to 16 bits).
        const int16_t* pcm = nullptr;
        int32_t pcmCount = 0;
        std::vector<int16_t> pcmStorage;
    };

    /** What a reader makes of a file: everything but the source and the PCM. */
    struct Contents
    {
        int64_t sampleDataOffset = -1;
        uint64_t sampleDataCount = 0;
        std::vector<Sample> samples;
        std::vector<Preset> presets;
    };

    /** Parses the whole file (every preset, zone and sample header, no PCM),
        or returns the object already parsed for the same cache key while it
        is alive. Null and a message on failure. Safe on any thread. */
    static std::shared_ptr<SoundFont> load(const SoundFontSource& source, std::string& message);

    /** The presets of the file (name, bank and program; no zones) in the order
        load() builds them, so an index into this list names a preset. Empty
        and a message on failure. Neither uses nor fills the cache. */
    static std::vector<Preset> listPresets(const SoundFontSource& source, std::string& message);

    /** Reads the PCM of every sample that the preset's zones use and that is
        not in memory yet, under mutex. A failure leaves the samples read so
        far in place, so a later call retries only what is missing. */
    bool loadPresetSamples(int presetIndex, std::string& message);

    SoundFont(const SoundFont&) = delete;
    SoundFont& operator=(const SoundFont&) = delete;

    std::unique_ptr<SoundFontSource> source; // a clone of the source the file was read from
    int64_t sampleDataOffset = -1;           // SF2: first byte of "smpl", -1 without one; DLS: 0
    uint64_t sampleDataCount = 0;            // SF2: 16-bit words in "smpl"; DLS: 0
    std::vector<Sample> samples;
    std::vector<Preset> presets;
    std::vector<uint8_t> presetLoaded; // one flag per preset, guarded by mutex
    std::mutex mutex;

private:
    SoundFont(std::unique_ptr<SoundFontSource> source, Contents contents);

    static std::shared_ptr<SoundFont> parse(const SoundFontSource& source, std::string& message);
    bool readSamplePcm(Sample& sample);
};
} // namespace vlm
