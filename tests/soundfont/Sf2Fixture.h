#pragma once

#include "tests/soundfont/RiffBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

/** Describes a small SoundFont 2 file and writes it, terminal records
    included, so a test states only what it is about. */
struct Sf2Fixture
{
    struct Generator
    {
        uint16_t op = 0;
        uint16_t amount = 0;
    };
    using Zone = std::vector<Generator>;

    struct Preset
    {
        std::string name;
        uint16_t program = 0;
        uint16_t bank = 0;
        std::vector<Zone> zones;
    };

    struct Instrument
    {
        std::string name;
        std::vector<Zone> zones;
    };

    struct Sample
    {
        std::string name;
        uint32_t start = 0, end = 0, startLoop = 0, endLoop = 0;
        uint32_t sampleRate = 44100;
        uint8_t originalPitch = 60;
        int8_t pitchCorrection = 0;
    };

    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
    std::vector<int16_t> sampleData;
    bool withSampleData = true;

    // Generator helpers.
    static Generator gen(uint16_t op, int amount) { return {op, static_cast<uint16_t>(amount)}; }
    static Generator range(uint16_t op, int low, int high)
    {
        return {op, static_cast<uint16_t>(low | (high << 8))};
    }
    static Generator keyRange(int low, int high) { return range(43, low, high); }
    static Generator velRange(int low, int high) { return range(44, low, high); }
    static Generator instrument(int index) { return gen(41, index); }
    static Generator sampleId(int index) { return gen(53, index); }

    /** One preset ("Lead", 0:0) over one instrument over one looping sample
        of 100 frames. */
    static Sf2Fixture single();

    /** single() with presetZones zones in its preset, each linking the
        instrument, which has instrumentZones zones: they expand to the
        product. 2048 by 2048 asks for four million zones in 33 KB. */
    static Sf2Fixture zoneBomb(int presetZones, int instrumentZones);

    riffbuild::Bytes presetData() const; // the "pdta" list's chunks, without its type
    riffbuild::Bytes build() const;
};
