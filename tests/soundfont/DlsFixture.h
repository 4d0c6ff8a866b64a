#pragma once

#include "tests/soundfont/RiffBuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** Describes a small DLS file and writes it: instruments with regions, the
    pool table and the wave pool. Switches leave parts out or reorder them so
    the reader's checks can be reached. */
struct DlsFixture
{
    struct Loop
    {
        uint32_t start = 0;
        uint32_t length = 0;
    };

    struct SampleInfo
    {
        uint16_t unityNote = 60;
        int16_t fineTune = 0;
        int32_t attenuation = 0;
        std::vector<Loop> loops;
        uint32_t headerSize = 20; // cbSize
        int keepBytes = -1;       // >= 0: the chunk is cut to this many bytes
    };

    struct Region
    {
        uint16_t keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
        uint32_t waveIndex = 0;
        std::optional<SampleInfo> sampleInfo;
        bool withHeader = true;
        bool withWaveLink = true;
        int headerBytes = 12; // of "rgnh"
        int waveLinkBytes = 12;
    };

    struct Instrument
    {
        std::optional<std::string> name; // no INFO list without one; empty: INFO without INAM
        uint32_t bank = 0;
        uint32_t program = 0;
        bool withHeader = true;
        int headerBytes = 12; // of "insh"
        std::string regionListType = "rgn ";
        std::vector<Region> regions;
    };

    struct Wave
    {
        uint16_t formatTag = 1;
        uint16_t channels = 1;
        uint32_t sampleRate = 22050;
        uint16_t bitsPerSample = 16;
        riffbuild::Bytes data;
        std::optional<SampleInfo> sampleInfo;
        bool withFormat = true;
        bool dataFirst = false; // "data" (and a stray chunk) before "fmt "
    };

    std::vector<Instrument> instruments;
    std::vector<Wave> waves;
    bool withPoolTable = true;
    bool withWavePool = true;
    riffbuild::Bytes instrumentListTail; // raw bytes at the end of the "lins" list

    /** 16-bit mono samples 0, 1, 2, ... of the given frame count. */
    static riffbuild::Bytes ramp16(int frames);

    /** One instrument ("Flute", bank 0, program 73) with one region on one
        16-bit wave of 50 frames, looping frames 10..40. */
    static DlsFixture single();

    static riffbuild::Bytes sampleInfoChunk(const SampleInfo& info);
    riffbuild::Bytes instrumentList() const; // the "lins" list
    riffbuild::Bytes build() const;
};
