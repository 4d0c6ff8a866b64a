/*
 * Builds SoundFont 2 and DLS files whose declared sizes come close to four gigabytes and checks
 * the frame counts and offsets the loader reports for them. The first two tests write the headers
 * into a head, put the small remaining chunks into a tail at a 64-bit offset, and let a
 * MemorySoundFontSource present both as one file. The sizes in the head have to agree with the
 * tail's position, or the parser would look for the next chunk in the wrong place. The last test
 * takes an ordinary small file and cuts it short between parsing and reading its samples.
 */
#include "soundfont/SoundFont.h"
#include "tests/soundfont/DlsFixture.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/Sf2Fixture.h"

#include <gtest/gtest.h>

#include <limits>

// Files of several gigabytes, described by their headers: the gap between
// head and tail reads as zeros, so no test allocates or reads gigabytes.

using namespace vlm;
using namespace riffbuild;

TEST(HugeSizes, SamplesBeyondTwoToTheThirtyFramesKeepTheirSizesAndOffsets)
{
    // Halved, this is 0x7FFF8000 frames, just under the int32_t limit of 0x7FFFFFFF, while the
    // byte count needs all 32 unsigned bits. It also leaves 64 KiB below 4 GiB for headers and
    // tail, so the RIFF size still fits its field.
    constexpr uint32_t smplBytes = 0xFFFF0000u; // 2147450880 frames
    constexpr uint32_t frames = smplBytes / 2;

    auto fixture = Sf2Fixture::single();
    // Upper starts at frame 2^30, which is byte 2^31 of the sample data, one more than a signed
    // 32-bit byte offset can hold.
    fixture.samples = {{"Huge", 0, frames, 100, frames - 0x8000},
                       {"Upper", 0x40000000u, 0x40000010u, 0x40000000u, 0x40000010u}};
    fixture.instruments = {{"Huge", {{Sf2Fixture::sampleId(0)}}}, {"Upper", {{Sf2Fixture::sampleId(1)}}}};
    fixture.presets = {{"Huge", 0, 0, {{Sf2Fixture::instrument(0)}}},
                       {"Upper", 1, 0, {{Sf2Fixture::instrument(1)}}}};
    Bytes presetList{'p', 'd', 't', 'a'};
    append(presetList, fixture.presetData());
    const auto tail = chunk("LIST", presetList);

    // RIFF header with form type, LIST header with list type, then the smpl header: the first
    // frame sits at byte 32.
    const int64_t smplData = 12 + 12 + 8;
    const int64_t tailOffset = smplData + smplBytes;
    Bytes head;
    putText(head, "RIFF", 4);
    putU32(head, static_cast<uint32_t>(tailOffset + (int64_t)tail.size() - 8));
    putText(head, "sfbk", 4);
    putText(head, "LIST", 4);
    putU32(head, 4 + 8 + smplBytes);
    putText(head, "sdta", 4);
    putText(head, "smpl", 4);
    putU32(head, smplBytes);

    MemorySoundFontSource source(head, tailOffset, tail, "/memory/huge.sf2");
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    EXPECT_EQ(soundFont->sampleDataOffset, smplData);
    EXPECT_EQ(soundFont->sampleDataCount, frames);

    const auto& huge = soundFont->samples[0];
    EXPECT_EQ(huge.length, static_cast<int32_t>(frames));
    EXPECT_EQ(huge.loopEnd, static_cast<int32_t>(frames - 0x8000));
    const auto& upper = soundFont->samples[1];
    EXPECT_EQ(upper.dataOffset, smplData + (int64_t(1) << 31));
    EXPECT_EQ(upper.length, 16);

    // The small sample far into the file reads fine; the huge one is never
    // touched by that preset.
    ASSERT_TRUE(soundFont->loadPresetSamples(1, message)) << message;
    EXPECT_EQ(upper.pcmCount, 16);
    EXPECT_EQ(huge.pcm, nullptr);
    EXPECT_EQ(SoundFont::listPresets(source, message).size(), 2u);
}

TEST(HugeSizes, DlsWavesLongerThanAnIntCanCountAreDropped)
{
    constexpr uint32_t dataBytes = 0xF0000000u;
    struct Case
    {
        uint16_t bits;
        size_t zones;
        int32_t length;
    };
    // At 8 bits the big wave has 4026531840 frames, more than an int32_t holds, so its zone is
    // dropped and one remains. At 16 bits it has 2013265920, which fits, and both zones stay.
    for (const auto& c : {Case{8, 1, 0}, Case{16, 2, static_cast<int32_t>(dataBytes / 2)}})
    {
        SCOPED_TRACE(c.bits);
        auto fixture = DlsFixture::single();
        fixture.instruments[0].regions = {{}, {}};
        fixture.instruments[0].regions[1].waveIndex = 1;
        const auto lins = fixture.instrumentList();

        // Wave 0 in the head, up to its data chunk's header; its data is the
        // gap. Wave 1 is small and sits in the tail.
        Bytes format;
        putU16(format, 1);
        putU16(format, 1);
        putU32(format, 44100);
        putU32(format, 44100 * c.bits / 8);
        putU16(format, c.bits / 8);
        putU16(format, c.bits);
        Bytes bigWaveStart;
        putText(bigWaveStart, "wave", 4);
        append(bigWaveStart, chunk("fmt ", format));
        putText(bigWaveStart, "data", 4);
        putU32(bigWaveStart, dataBytes);
        const uint32_t bigWaveSize = static_cast<uint32_t>(bigWaveStart.size()) + dataBytes;

        DlsFixture::Wave small;
        small.data = DlsFixture::ramp16(4);
        auto smallFixture = DlsFixture::single();
        smallFixture.waves = {small};
        // The small wave is cut out of a complete build: everything after the wvpl type, starting
        // with the wave's own list header.
        const auto smallBuilt = smallFixture.build();
        const auto smallWave =
            Bytes(smallBuilt.begin() + (std::ptrdiff_t)find(smallBuilt, "wvpl") + 4, smallBuilt.end());

        Bytes table;
        putU32(table, 8);
        putU32(table, 2);
        putU32(table, 0);
        // Offsets count from the first byte after the wvpl type. Wave 1 follows the 8-byte list
        // header of wave 0 and its body of 36 + 0xF0000000 bytes.
        putU32(table, 8 + bigWaveSize);

        Bytes head;
        putText(head, "RIFF", 4);
        putU32(head, 0); // patched below
        putText(head, "DLS ", 4);
        append(head, lins);
        append(head, chunk("ptbl", table));
        putText(head, "LIST", 4);
        putU32(head, 4 + 8 + bigWaveSize + static_cast<uint32_t>(smallWave.size()));
        putText(head, "wvpl", 4);
        putText(head, "LIST", 4);
        putU32(head, bigWaveSize);
        append(head, bigWaveStart);
        const int64_t tailOffset = static_cast<int64_t>(head.size()) + dataBytes;
        pokeU32(head, 4, static_cast<uint32_t>(tailOffset + (int64_t)smallWave.size() - 8));

        MemorySoundFontSource source(head, tailOffset, smallWave, "/memory/huge.dls");
        std::string message;
        const auto soundFont = SoundFont::load(source, message);
        ASSERT_NE(soundFont, nullptr) << message;
        ASSERT_EQ(soundFont->presets[0].zones.size(), c.zones);
        // The big wave's length can only be compared where the wave is kept.
        if (c.zones == 2)
        {
            EXPECT_EQ(soundFont->samples[0].length, c.length);
        }
        EXPECT_EQ(soundFont->samples.back().length, 4);
    }
}

TEST(HugeSizes, AFileThatShrankSinceItWasParsedAllocatesNothing)
{
    auto fixture = Sf2Fixture::single();
    MemorySoundFontSource source(fixture.build());
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;

    // The SoundFont holds a clone that shares these bytes, so it sees the cut. Just 10 bytes, five
    // frames, are left from the start of the first sample.
    source.state().bytes.resize(static_cast<size_t>(soundFont->samples[0].dataOffset) + 10);
    EXPECT_FALSE(soundFont->loadPresetSamples(0, message));
    EXPECT_EQ(message, "SoundFont sample data could not be read");
    EXPECT_EQ(soundFont->samples[0].pcmStorage.capacity(), 0u);
}
