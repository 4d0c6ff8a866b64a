/*
 * Tests the DLS reader on files that are built in memory, from a sound one to ones with a single
 * defect. Most tests change a fixture, build its bytes and pass them through both loading and
 * listing, then compare the sound font, the listed presets and the two error messages. Loading and
 * listing are checked side by side because they fail under different conditions: a file without
 * playable waves can still be listed. Two functions of the reader are also called directly, for
 * cases that the full path would hide or blur.
 */
#include "soundfont/DlsReader.h"
#include "soundfont/SoundFont.h"
#include "tests/soundfont/DlsFixture.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/SoundFontTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vlm;
using namespace riffbuild;
using D = DlsFixture;

namespace
{
using soundfonttest::ReadOutcome;

// Loads and lists the same bytes under one made-up path. breakIt lets a case make the memory
// source refuse reads; left empty, it changes nothing.
ReadOutcome readBoth(const Bytes& bytes,
                     const std::function<void(MemorySoundFontSource::Shared&)>& breakIt = {})
{
    return soundfonttest::loadAndList(bytes, "/memory/test.dls", breakIt);
}

std::shared_ptr<SoundFont> loadOrFail(const D& fixture)
{
    const auto outcome = readBoth(fixture.build());
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. The caller therefore
    // has to check for null itself before using the result.
    EXPECT_NE(outcome.soundFont, nullptr) << outcome.loadMessage;
    return outcome.soundFont;
}

// Without info the region gets no wsmp chunk, and the one of the wave applies. The other fields
// keep their defaults, so the region covers all keys and velocities.
D::Region regionOn(uint32_t wave, std::optional<D::SampleInfo> info = std::nullopt)
{
    D::Region region;
    region.waveIndex = wave;
    region.sampleInfo = info;
    return region;
}
} // namespace

TEST(DlsReader, LoadsALevelOneFileWithOneSample)
{
    const auto outcome = readBoth(D::single().build());
    ASSERT_NE(outcome.soundFont, nullptr) << outcome.loadMessage;
    ASSERT_EQ(outcome.listed.size(), 1u) << outcome.listMessage;
    EXPECT_EQ(outcome.listed[0].name, "Flute");
    EXPECT_EQ(outcome.listed[0].program, 73);

    auto& soundFont = *outcome.soundFont;
    EXPECT_EQ(soundFont.sampleDataOffset, 0);
    EXPECT_EQ(soundFont.sampleDataCount, 0u);
    ASSERT_EQ(soundFont.samples.size(), 1u);
    const auto& sample = soundFont.samples[0];
    // The fixture gives the wave no name, so the sample carries that of the instrument.
    EXPECT_EQ(sample.name, "Flute");
    EXPECT_EQ(sample.length, 50);
    EXPECT_EQ(sample.loopStart, 10);
    // The end is exclusive: start 10 plus length 30.
    EXPECT_EQ(sample.loopEnd, 40);
    EXPECT_EQ(sample.bitsPerSample, 16);
    EXPECT_EQ(sample.sampleRate, 22050.0);
    EXPECT_EQ(sample.rootKey, 60);
    EXPECT_EQ(sample.pitchCorrection, 0);

    ASSERT_EQ(soundFont.presets.size(), 1u);
    ASSERT_EQ(soundFont.presets[0].zones.size(), 1u);
    const auto& zone = soundFont.presets[0].zones[0];
    EXPECT_EQ(zone.sampleModes, 1);
    EXPECT_EQ(zone.keyLo, 0);
    EXPECT_EQ(zone.keyHi, 127);
    // The fixture writes nothing about scale tuning or a fixed key, so these two are the values a
    // DLS zone gets by itself.
    EXPECT_EQ(zone.scaleTuning, 100);
    EXPECT_EQ(zone.fixedKey, -1);
    EXPECT_EQ(zone.sampleRate, 22050.0);

    std::string message;
    // The samples are read in a step of their own after loading. The sample reference taken above
    // has to see the result, so the call must fill that same object.
    ASSERT_TRUE(soundFont.loadPresetSamples(0, message)) << message;
    // The wave is a ramp, so reading from a wrong offset would already fail at frame 0.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(sample.pcm[i], i);
}

TEST(DlsReader, BanksProgramsAndNamesAsListed)
{
    struct Case
    {
        uint32_t bank, program;
        int listedBank, listedProgram;
    };
    // In the first case the bank also has 5 in its MSB, yet 128 is expected. Program 0x80 comes
    // out as 0 because only the low seven bits count, and the last case has the highest values
    // that fit.
    const Case cases[] = {
        {0x80000500u, 0, 128, 0}, // drum flag wins over the MSB
        {0x502u, 7, 5, 7},        // MSB in bits 8..14, the LSB is not shown
        {0, 0x80u, 0, 0},
        {0x7F00u, 0x7Fu, 127, 127},
    };
    auto fixture = D::single();
    fixture.instruments.clear();
    for (const auto& c : cases)
    {
        D::Instrument instrument;
        instrument.name = "I" + std::to_string(fixture.instruments.size());
        instrument.bank = c.bank;
        instrument.program = c.program;
        instrument.regions = {D::Region{}};
        fixture.instruments.push_back(instrument);
    }
    D::Instrument noHeader;
    noHeader.name = "Dropped";
    noHeader.withHeader = false;
    D::Instrument noName;
    noName.name = ""; // INFO without INAM
    noName.regionListType = "rgn2";
    noName.regions = {D::Region{}};
    D::Instrument noInfo;
    // Placed between I0 and I1, so the test also shows that a dropped instrument does not disturb
    // the order of those after it.
    fixture.instruments.insert(fixture.instruments.begin() + 1, noHeader);
    fixture.instruments.push_back(noName);
    fixture.instruments.push_back(noInfo);

    const auto outcome = readBoth(fixture.build());
    // Seven instruments are written: the four cases, one without a header, one without a name and
    // one without INFO. Only the one without a header is missing from the list.
    ASSERT_EQ(outcome.listed.size(), 6u) << outcome.listMessage;
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(outcome.listed[i].name, "I" + std::to_string(i));
        EXPECT_EQ(outcome.listed[i].bank, cases[i].listedBank);
        EXPECT_EQ(outcome.listed[i].program, cases[i].listedProgram);
    }
    EXPECT_EQ(outcome.listed[4].name, "");
    EXPECT_EQ(outcome.listed[5].name, "");

    // Loading builds the same presets in the same order; a preset whose
    // regions are all skipped (or has none) is still there.
    ASSERT_NE(outcome.soundFont, nullptr) << outcome.loadMessage;
    ASSERT_EQ(outcome.soundFont->presets.size(), 6u);
    // A position in the list has to mean the same preset after loading, so names and banks are
    // compared index by index.
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(outcome.soundFont->presets[i].name, outcome.listed[i].name);
        EXPECT_EQ(outcome.soundFont->presets[i].bank, outcome.listed[i].bank);
    }
    EXPECT_EQ(outcome.soundFont->presets[4].zones.size(), 1u) << "rgn2 regions count too";
    EXPECT_TRUE(outcome.soundFont->presets[5].zones.empty());
}

TEST(DlsReader, SamplesAreSharedByWaveAndLoop)
{
    auto fixture = D::single();
    // The copy has equal audio but its own place in the pool. It must still give samples of its
    // own, since sharing goes by wave and not by content.
    fixture.waves.push_back(fixture.waves[0]);
    auto& regions = fixture.instruments[0].regions;
    regions = {regionOn(0), regionOn(0), regionOn(0, D::SampleInfo{60, 0, 0, {{5, 10}}}), regionOn(1)};
    regions[1].keyLo = 60; // same wave and loop, other keys: same sample

    D::Instrument second;
    second.name = "Second";
    // The first region repeats a pair of wave and loop that the first instrument already uses; the
    // second is a new pair.
    second.regions = {regionOn(0), regionOn(1, D::SampleInfo{60, 0, 0, {{5, 10}}})};
    fixture.instruments.push_back(second);

    const auto soundFont = loadOrFail(fixture);
    ASSERT_NE(soundFont, nullptr);
    // Six regions but four different pairs: wave 0 with loops 10..40 and 5..15, and wave 1 with
    // the same two loops.
    ASSERT_EQ(soundFont->samples.size(), 4u);
    const auto indices = [](const SoundFont::Preset& preset)
    {
        std::vector<int> out;
        for (const auto& zone : preset.zones)
            out.push_back(zone.sampleIndex);
        return out;
    };
    // Samples are numbered in the order in which regions first need them, across instruments. The
    // second one reuses 0 and adds 3.
    EXPECT_EQ(indices(soundFont->presets[0]), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(indices(soundFont->presets[1]), (std::vector<int>{0, 3}));
    // Two samples may point at the same audio and differ only in their loop, here 5 to 5 + 10 =
    // 15.
    EXPECT_EQ(soundFont->samples[1].dataOffset, soundFont->samples[0].dataOffset);
    EXPECT_EQ(soundFont->samples[1].loopStart, 5);
    EXPECT_EQ(soundFont->samples[1].loopEnd, 15);
    EXPECT_NE(soundFont->samples[2].dataOffset, soundFont->samples[0].dataOffset);
    EXPECT_EQ(soundFont->samples[3].name, "Second") << "named after the instrument that first needed it";
    EXPECT_EQ(soundFont->samples[0].name, "Flute");
}

TEST(DlsReader, RegionSampleInfoOverridesTheWaves)
{
    auto fixture = D::single();
    // The attenuation has 65536 steps to a unit and the opposite sign of the zone's value: 655360
    // / 65536 = 10, expected as -10.
    fixture.waves[0].sampleInfo = D::SampleInfo{70, -20, 655360, {{10, 30}}};
    D::Wave plain;
    plain.data = D::ramp16(30);
    fixture.waves.push_back(plain);

    struct Case
    {
        const char* what;
        D::Region region;
        int rootKey, fineTune, attenuation, sampleModes, loopStart, loopEnd;
    };
    // A region's info replaces the wave's as a whole, so one without a loop plays unlooped
    // although the wave has one. A gain of 65535 is less than one unit and gives 0. The loop 40 +
    // 100 = 140 is cut to the 50 frames, and a start of 60 is moved to 50, which leaves nothing to
    // loop. In the wrapping case 20 + 0xFFFFFFF0 is 4 in 32 bits; an end before the start turns
    // looping off but stays in the sample. Unity note 200 falls back to 60.
    const Case cases[] = {
        {"the wave's info", regionOn(0), 70, -20, -10, 1, 10, 40},
        {"the region's info", regionOn(0, D::SampleInfo{50, 7, -655360, {{0, 5}}}), 50, 7, 10, 1, 0, 5},
        {"a region info without loop", regionOn(0, D::SampleInfo{40, 0, 65535, {}}), 40, 0, 0, 0, 0, 0},
        {"no info anywhere", regionOn(1), 60, 0, 0, 0, 0, 0},
        {"loop of length 0", regionOn(0, D::SampleInfo{60, 0, 0, {{100, 0}}}), 60, 0, 0, 0, 0, 0},
        {"loop past the end is cut", regionOn(0, D::SampleInfo{60, 0, 0, {{40, 100}}}), 60, 0, 0, 1, 40, 50},
        {"loop starting past the end", regionOn(0, D::SampleInfo{60, 0, 0, {{60, 5}}}), 60, 0, 0, 0, 50, 50},
        {"loop end wraps around", regionOn(0, D::SampleInfo{60, 0, 0, {{20, 0xFFFFFFF0u}}}), 60, 0, 0, 0, 20,
         4},
        {"unity note 200", regionOn(0, D::SampleInfo{200, 0, 0, {}}), 60, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The one region is replaced for each case, so nothing from the case before is left in the
        // file.
        fixture.instruments[0].regions = {c.region};
        const auto soundFont = loadOrFail(fixture);
        ASSERT_NE(soundFont, nullptr);
        // at() throws when the region was dropped, which fails the test without reading past the
        // end.
        const auto& zone = soundFont->presets[0].zones.at(0);
        const auto& sample = soundFont->samples.at((size_t)zone.sampleIndex);
        EXPECT_EQ(zone.rootKey, c.rootKey);
        EXPECT_EQ(sample.rootKey, c.rootKey);
        EXPECT_EQ(zone.fineTune, c.fineTune);
        EXPECT_EQ(zone.attenuation, c.attenuation);
        EXPECT_EQ(zone.sampleModes, c.sampleModes);
        EXPECT_EQ(sample.loopStart, c.loopStart);
        EXPECT_EQ(sample.loopEnd, c.loopEnd);
    }
}

TEST(DlsReader, UnplayableWavesOnlyDropTheirRegions)
{
    // Builds a file with the changed wave first, a good wave of 8 frames second, and a third
    // region whose wave index does not exist. That third region is lost in every case, so the
    // number of zones depends on the first wave alone.
    const auto withWave = [](const std::function<void(D::Wave&)>& change)
    {
        auto fixture = D::single();
        change(fixture.waves[0]);
        D::Wave good;
        good.data = D::ramp16(8);
        fixture.waves.push_back(good);
        fixture.instruments[0].regions = {regionOn(0), regionOn(1), regionOn(7)}; // 7: not in the pool table
        return fixture;
    };
    struct Case
    {
        const char* what;
        std::function<void(D::Wave&)> change;
        bool firstPlays;
    };
    // A single byte is less than one 16-bit frame and counts as no data. A broken wsmp in a wave
    // costs only the regions that use the wave, whereas the same defect in a region fails the
    // whole file, as the instrument list test shows.
    const Case cases[] = {
        {"stereo", [](D::Wave& w) { w.channels = 2; }, false},
        {"float format", [](D::Wave& w) { w.formatTag = 3; }, false},
        {"24-bit", [](D::Wave& w) { w.bitsPerSample = 24; }, false},
        {"no data", [](D::Wave& w) { w.data.clear(); }, false},
        {"one byte of 16-bit data", [](D::Wave& w) { w.data = {1}; }, false},
        {"no format: 16-bit mono 44.1 kHz", [](D::Wave& w) { w.withFormat = false; }, true},
        {"zero channels count as mono", [](D::Wave& w) { w.channels = 0; }, true},
        {"data before the format, with a stray chunk", [](D::Wave& w) { w.dataFirst = true; }, true},
        {"broken wsmp", [](D::Wave& w) { w.sampleInfo->keepBytes = 10; }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto soundFont = loadOrFail(withWave(c.change));
        ASSERT_NE(soundFont, nullptr);
        const auto& zones = soundFont->presets[0].zones;
        // Two zones when the changed wave plays, one when it does not. The last zone must be the
        // good wave, which its length of 8 tells apart from the 50 frames of the first.
        ASSERT_EQ(zones.size(), c.firstPlays ? 2u : 1u);
        EXPECT_EQ(soundFont->samples.at((size_t)zones.back().sampleIndex).length, 8);
    }

    const auto noFormat = loadOrFail(withWave([](D::Wave& w) { w.withFormat = false; }));
    ASSERT_NE(noFormat, nullptr);
    // The fixture's rate is 22050, so 44100 can only come from the reader's default.
    EXPECT_EQ(noFormat->samples[0].sampleRate, 44100.0);
    EXPECT_EQ(noFormat->samples[0].length, 50);

    // When no wave can be played, loading fails but listing still works.
    auto stereo = D::single();
    // The only wave is now stereo, which leaves no region to build a sample from.
    stereo.waves[0].channels = 2;
    const auto outcome = readBoth(stereo.build());
    EXPECT_EQ(outcome.soundFont, nullptr);
    EXPECT_EQ(outcome.loadMessage, "DLS file contains no usable samples");
    EXPECT_EQ(outcome.listed.size(), 1u);
    EXPECT_EQ(outcome.listMessage, "");
}

TEST(DlsReader, FileLevelChecksGiveTheirMessages)
{
    const auto good = D::single().build();
    // Position of the chunk id. The size field follows at + 4 and the contents at + 8.
    const auto ptblAt = static_cast<int64_t>(find(good, "ptbl"));
    // Here the match is the list type, which stands after the LIST id and its size; the contents
    // begin at + 4.
    const auto linsTypeAt = static_cast<int64_t>(find(good, "lins"));
    auto strayTail = good;
    strayTail.insert(strayTail.end(), {1, 2, 3, 4});
    // The form size leaves out the first 8 bytes. It has to cover the stray bytes, or they would
    // lie outside the form; being only 4, they are too short for a chunk header.
    pokeU32(strayTail, 4, static_cast<uint32_t>(strayTail.size() - 8));
    auto overlong = good;
    pokeU32(overlong, (size_t)ptblAt + 4, 1000);
    auto noTable = D::single();
    noTable.withPoolTable = false;
    // Leaves out the regular table and appends one with the given contents at the end of the file,
    // then corrects the form size to include it.
    const auto withTable = [](const Bytes& table)
    {
        auto fixture = D::single();
        fixture.withPoolTable = false;
        auto bytes = fixture.build();
        append(bytes, chunk("ptbl", table));
        pokeU32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
        return bytes;
    };
    // Promises five offsets but holds only one.
    Bytes fiveCues;
    putU32(fiveCues, 8);
    putU32(fiveCues, 5);
    putU32(fiveCues, 0);
    Bytes oddHeaderSize; // cbSize beyond the chunk: the offsets start at byte 8
    putU32(oddHeaderSize, 4000);
    putU32(oddHeaderSize, 1);
    putU32(oddHeaderSize, 0);

    auto overstated = good;
    pokeU32(overstated, 4, static_cast<uint32_t>(good.size() + 1000));

    struct Case
    {
        const char* what;
        Bytes bytes;
        std::function<void(MemorySoundFontSource::Shared&)> breakIt;
        std::string loadMessage, listMessage;
    };
    // The read limits are set beyond the chunk's start, at + 9 for the table and + 6 for the list,
    // so the headers are still readable and it is the contents that fail. An empty listMessage
    // marks the cases in which only loading needs the missing part: listing uses neither the wave
    // pool nor the offsets in the table.
    const std::vector<Case> cases = {
        {"stray bytes in the form",
         strayTail,
         {},
         "DLS chunk header is truncated",
         "DLS chunk header is truncated"},
        {"chunk past the file",
         overlong,
         {},
         "DLS chunk extends past the file",
         "DLS chunk extends past the file"},
        {"ptbl unreadable", good, [&](auto& s) { s.failReadsAtOrAfter = ptblAt + 9; },
         "DLS chunk could not be read", "DLS chunk could not be read"},
        {"lins unreadable", good, [&](auto& s) { s.failReadsAtOrAfter = linsTypeAt + 6; },
         "DLS chunk could not be read", "DLS chunk could not be read"},
        {"list type unreadable", good, [&](auto& s) { s.refusedPosition = linsTypeAt; },
         "DLS LIST chunk is missing its type", "DLS LIST chunk is missing its type"},
        {"ptbl of 4 bytes",
         withTable(Bytes(4, 0)),
         {},
         "DLS ptbl chunk is truncated",
         "DLS ptbl chunk is truncated"},
        {"5 cues, 1 offset",
         withTable(fiveCues),
         {},
         "DLS pool table is truncated",
         "DLS pool table is truncated"},
        {"no wave pool",
         []
         {
             auto f = D::single();
             f.withWavePool = false;
             return f.build();
         }(),
         {},
         "DLS file has no wave pool",
         ""},
        {"no instruments",
         []
         {
             auto f = D::single();
             f.instruments.clear();
             return f.build();
         }(),
         {},
         "DLS file contains no instruments",
         "DLS file contains no instruments"},
        {"no pool table: every wave index is outside it",
         noTable.build(),
         {},
         "DLS file contains no usable samples",
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto outcome = readBoth(c.bytes, c.breakIt);
        EXPECT_EQ(outcome.soundFont, nullptr);
        EXPECT_EQ(outcome.loadMessage, c.loadMessage);
        EXPECT_EQ(outcome.listMessage, c.listMessage);
        // A listing either has presets and no message, or a message and no presets.
        EXPECT_EQ(outcome.listed.empty(), !c.listMessage.empty());
    }

    EXPECT_NE(readBoth(overstated).soundFont, nullptr) << "a RIFF size beyond the file is accepted";
    EXPECT_NE(readBoth(withTable(oddHeaderSize)).soundFont, nullptr);

    // Form checks that the choice of reader hides are still the DLS reader's own.
    std::vector<uint32_t> offsets;
    Bytes instrumentList;
    int64_t base = 0;
    std::string message;
    // The form header is 12 bytes, id, size and type, so 11 are one too few. The reader is called
    // directly, and its message names the path of the source.
    EXPECT_FALSE(readDlsFile(MemorySoundFontSource(Bytes(good.begin(), good.begin() + 11), "/x.dls"), offsets,
                             instrumentList, base, message));
    EXPECT_EQ(message, "DLS file could not be read: /x.dls");
    auto notDls = good;
    // Byte 8 is the first of the form type, so this is still a RIFF file but no longer a DLS one.
    notDls[8] = 's';
    EXPECT_FALSE(readDlsFile(MemorySoundFontSource(notDls), offsets, instrumentList, base, message));
    EXPECT_EQ(message, "not a DLS RIFF file");
}

TEST(DlsReader, InstrumentListChecksGiveTheirMessages)
{
    struct Case
    {
        const char* what;
        std::function<void(D::Instrument&)> change;
        std::string message;
    };
    // The lengths miss by one byte where the full size is 12 for insh and wlnk, 20 for the wsmp
    // header, and 20 + 16 = 36 for a wsmp with a loop. For rgnh, 7 bytes cut into the last of the
    // four key and velocity limits.
    const Case cases[] = {
        {"short insh", [](D::Instrument& i) { i.headerBytes = 11; }, "DLS insh chunk is truncated"},
        {"short rgnh", [](D::Instrument& i) { i.regions[0].headerBytes = 7; }, "DLS rgnh chunk is truncated"},
        {"short wlnk", [](D::Instrument& i) { i.regions[0].waveLinkBytes = 11; },
         "DLS wlnk chunk is truncated"},
        {"short wsmp",
         [](D::Instrument& i) { i.regions[0].sampleInfo = D::SampleInfo{60, 0, 0, {}, 20, 19}; },
         "DLS wsmp chunk is truncated"},
        {"short loop record",
         [](D::Instrument& i) {
             i.regions[0].sampleInfo = D::SampleInfo{60, 0, 0, {{1, 2}}, 20, 35};
         },
         "DLS wsmp loop record is truncated"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The broken instrument is the second: the first one is lost too.
        auto fixture = D::single();
        // A copy of the good instrument, so the change below is the only difference between the
        // two.
        fixture.instruments.push_back(fixture.instruments[0]);
        c.change(fixture.instruments[1]);
        const auto outcome = readBoth(fixture.build());
        EXPECT_EQ(outcome.soundFont, nullptr);
        EXPECT_EQ(outcome.loadMessage, c.message);
        EXPECT_TRUE(outcome.listed.empty());
        EXPECT_EQ(outcome.listMessage, c.message);
    }

    // Regions without a header or a wave link are dropped silently.
    auto partial = D::single();
    // Adds two default regions. The first then loses its header and the second its wave link,
    // which leaves the third as the one expected zone.
    partial.instruments[0].regions.resize(3);
    partial.instruments[0].regions[0].withHeader = false;
    partial.instruments[0].regions[1].withWaveLink = false;
    const auto soundFont = loadOrFail(partial);
    ASSERT_NE(soundFont, nullptr);
    EXPECT_EQ(soundFont->presets[0].zones.size(), 1u);

    // Malformed bytes at the top of the list only end it early.
    Bytes oversized{'i', 'n', 's', ' '};
    // Claims 1000 bytes of contents, although the list ends right after this header.
    putU32(oversized, 1000);
    // The first tail is too short for a chunk header, the second has a header whose size does not
    // fit. Both come after the good instrument, which must survive.
    for (const auto& tail : {Bytes(5, 'x'), oversized})
    {
        auto fixture = D::single();
        fixture.instrumentListTail = tail;
        const auto outcome = readBoth(fixture.build());
        EXPECT_EQ(outcome.listed.size(), 1u);
        EXPECT_EQ(outcome.listMessage, "");
        EXPECT_NE(outcome.soundFont, nullptr);
    }

    // A malformed chunk inside an instrument fails the whole list.
    auto inside = D::single();
    // Default info is enough here; it only makes the region write a wsmp chunk that can be
    // damaged.
    inside.instruments[0].regions[0].sampleInfo = D::SampleInfo{};
    auto bytes = inside.build();
    // The wave has a wsmp too, but the instrument list is written before the wave pool, so the
    // region's chunk comes first in the file.
    const auto wsmpAt = find(bytes, "wsmp");
    // Overwrites the size after the id with 65536, far more than the file holds. Unlike the bad
    // tails above, this lies inside an instrument.
    pokeU32(bytes, wsmpAt + 4, 0x10000);
    const auto outcome = readBoth(bytes);
    EXPECT_TRUE(outcome.listed.empty());
    EXPECT_EQ(outcome.listMessage, "RIFF chunk extends past the file");
}

TEST(DlsReader, SampleInfoFindsItsLoopRecord)
{
    // Writes the chunk contents by hand, since the header size, the place of the loop and the
    // total length have to vary independently. The key is at byte 4, the fine tune at 6 and the
    // loop count at 16; in a loop record, start and length are at 8 and 12.
    const auto wsmp = [](uint32_t headerSize, uint32_t loops, size_t loopAt, size_t total)
    {
        Bytes bytes(total, 0);
        pokeU32(bytes, 0, headerSize);
        bytes[4] = 72;
        // The two bytes are 0xFFF6 with the low byte first, which is -10 as a signed 16-bit value.
        bytes[6] = 0xF6; // fine tune -10
        bytes[7] = 0xFF;
        pokeU32(bytes, 16, loops);
        // Written only if the whole record fits; with 35 bytes, 20 + 16 = 36 would run past the
        // buffer.
        if (loopAt + 16 <= total)
        {
            pokeU32(bytes, loopAt + 8, 3);
            pokeU32(bytes, loopAt + 12, 9);
        }
        return bytes;
    };
    struct Case
    {
        Bytes bytes;
        bool ok, hasLoop;
    };
    // A stated header size is used only if it lies between the 20 fixed bytes and the end of the
    // chunk; 8 and 999 both put the loop at 20. With no loops counted, the record is ignored
    // although its bytes are there.
    const Case cases[] = {
        {wsmp(20, 1, 20, 36), true, true},
        {wsmp(24, 1, 24, 40), true, true},   // the loop follows a longer header
        {wsmp(8, 1, 20, 36), true, true},    // header size below 20: at 20
        {wsmp(999, 1, 20, 36), true, true},  // header size beyond the chunk: at 20
        {wsmp(20, 0, 20, 36), true, false},  // no loops counted
        {wsmp(20, 1, 20, 35), false, false}, // loop record cut short
    };
    for (const auto& c : cases)
    {
        // Fresh for each case, so a loop found in an earlier one cannot carry over.
        DlsSampleInfo info;
        std::string message;
        EXPECT_EQ(parseDlsWsmp(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), info, message), c.ok);
        EXPECT_EQ(info.hasLoop, c.hasLoop);
        // Checked for the failing case as well: key and fine tune are already set when the loop
        // record turns out to be short, and hasLoop stays false.
        EXPECT_EQ(info.rootKey, 72);
        EXPECT_EQ(info.fineTune, -10);
        if (c.hasLoop)
        {
            EXPECT_EQ(info.loopStart, 3u);
            EXPECT_EQ(info.loopLength, 9u);
        }
        if (!c.ok)
        {
            EXPECT_EQ(message, "DLS wsmp loop record is truncated");
        }
    }
}
