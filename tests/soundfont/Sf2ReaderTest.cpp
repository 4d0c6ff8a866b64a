/*
 * Checks the SoundFont 2 reader by building small files in memory, reading them and comparing the
 * model or the error message. Most tests start from Sf2Fixture::single() and change one thing.
 * Damage that the fixture cannot express is made by poking bytes in the finished file, or by
 * taking the preset data apart with pdtaChunks(), editing it and reassembling it with
 * sf2WithChunks(). readBoth() runs loading and listing on the same bytes, because the two are
 * expected to agree on some failures and to differ on others.
 */
#include "soundfont/Sf2Reader.h"
#include "soundfont/RiffChunkWalker.h"
#include "soundfont/SoundFont.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/Sf2Fixture.h"
#include "tests/soundfont/SoundFontTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vlm;
using namespace riffbuild;
using F = Sf2Fixture;

namespace
{
using soundfonttest::ReadOutcome;

// The path given here turns up in the reader's messages, so the expected texts below must name the
// same one. breakIt can change the source's shared state to make streams, seeks or reads fail.
ReadOutcome readBoth(const Bytes& bytes,
                     const std::function<void(MemorySoundFontSource::Shared&)>& breakIt = {})
{
    return soundfonttest::loadAndList(bytes, "/memory/test.sf2", breakIt);
}

using PdtaChunks = std::vector<std::pair<std::string, Bytes>>;

// Splits the fixture's preset data into pairs of id and bytes, in file order. The walker's message
// is dropped and the loop just ends on an error, so this suits only well-formed fixtures. The
// bytes are copied because the buffer being walked ends with this function.
PdtaChunks pdtaChunks(const F& fixture)
{
    const auto bytes = fixture.presetData();
    RiffChunkWalker walker(bytes.data(), bytes.size());
    RiffChunkWalker::Chunk chunk;
    std::string message;
    PdtaChunks chunks;
    while (!walker.atEnd() && walker.next(chunk, message))
        chunks.emplace_back(chunk.id, Bytes(chunk.data, chunk.data + chunk.size));
    return chunks;
}

/** A SoundFont 2 file with the given preset-data chunks and sample-data bytes. */
Bytes sf2WithChunks(const PdtaChunks& chunks, const Bytes& sampleData = Bytes(200, 0))
{
    // chunk() frames each entry anew, so edited data gets a matching size and pad byte, and only
    // its content is wrong. The result has no "INFO" list, and the default 200 bytes of sample
    // data are the 100 frames that single() refers to.
    std::vector<Bytes> parts;
    for (const auto& [id, data] : chunks)
        parts.push_back(chunk(id, data));
    return list("sfbk", {list("sdta", {chunk("smpl", sampleData)}), list("pdta", parts)}, "RIFF");
}

/** The single preset's zones after merging the given lists. */
std::vector<SoundFont::Zone> zonesOf(const F& fixture, std::string* message = nullptr)
{
    // An empty result can mean a failed load as well as a preset without zones. A caller that must
    // tell them apart passes message.
    MemorySoundFontSource source(fixture.build());
    std::string ignored;
    auto& text = message != nullptr ? *message : ignored;
    const auto soundFont = SoundFont::load(source, text);
    if (soundFont == nullptr)
        return {};
    return soundFont->presets.at(0).zones;
}
} // namespace

// Follows each value of single() into the model, and also pins what a zone gets when no generator
// sets it: scale tuning 100 and fixed key -1. The zone repeats the sample's root key, correction
// and rate.
TEST(Sf2Reader, ListsAndLoadsTheFixture)
{
    const auto fixture = F::single();
    const auto outcome = readBoth(fixture.build());
    ASSERT_NE(outcome.soundFont, nullptr) << outcome.loadMessage;
    ASSERT_EQ(outcome.listed.size(), 1u);
    EXPECT_EQ(outcome.listed[0].name, "Lead");
    // Listing gives names without zones, even though the preset has one.
    EXPECT_TRUE(outcome.listed[0].zones.empty());

    const auto& soundFont = *outcome.soundFont;
    ASSERT_EQ(soundFont.samples.size(), 1u);
    const auto& sample = soundFont.samples[0];
    EXPECT_EQ(sample.name, "Tone");
    EXPECT_EQ(sample.length, 100);
    EXPECT_EQ(sample.loopStart, 10);
    EXPECT_EQ(sample.loopEnd, 90);
    EXPECT_EQ(sample.sampleRate, 22050.0);
    EXPECT_EQ(sample.rootKey, 64);
    EXPECT_EQ(sample.pitchCorrection, -5);
    EXPECT_EQ(sample.bitsPerSample, 16);
    // The sample starts at frame 0, so its offset is that of the sample data itself.
    EXPECT_EQ(sample.dataOffset, soundFont.sampleDataOffset);
    EXPECT_EQ(soundFont.sampleDataCount, 100u);
    // Loading reads the structure only. The frames stay unread until loadPresetSamples() asks for
    // them.
    EXPECT_EQ(sample.pcm, nullptr);

    ASSERT_EQ(soundFont.presets.size(), 1u);
    ASSERT_EQ(soundFont.presets[0].zones.size(), 1u);
    const auto& zone = soundFont.presets[0].zones[0];
    EXPECT_EQ(zone.rootKey, 64);
    EXPECT_EQ(zone.pitchCorrection, -5);
    EXPECT_EQ(zone.sampleRate, 22050.0);
    EXPECT_EQ(zone.scaleTuning, 100);
    EXPECT_EQ(zone.fixedKey, -1);
    EXPECT_EQ(soundFont.presetLoaded.size(), 1u);
}

// Covers the outer layer of the file: the RIFF header, the lists and the reads and seeks between
// them. The damage is placed by byte offset in the good file, so the offsets depend on the layout
// Sf2Fixture::build() writes.
TEST(Sf2Reader, FileLevelChecksGiveTheirMessagesInOrder)
{
    const auto good = F::single().build();
    const auto withRiffSize = [&](uint32_t size)
    {
        auto bytes = good;
        pokeU32(bytes, 4, size);
        return bytes;
    };
    auto trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'}); // beyond the RIFF size: ignored
    // The exact RIFF size is the file size less 8. Adding 4 takes the appended bytes into the
    // form, where they are too few for an 8-byte chunk header. In trailing the size is unchanged,
    // so the same number of extra bytes lies outside.
    auto shortTail = withRiffSize(static_cast<uint32_t>(good.size()) - 8 + 4);
    shortTail.insert(shortTail.end(), {'a', 'b', 'c', 'd'}); // 4 bytes inside the form
    auto longInfo = good;
    // The first list has its id at 12 and its size at 16. The 4096 bytes claimed here are more
    // than the whole file holds.
    pokeU32(longInfo, 16, 0x1000); // the first LIST claims more than the form

    // The first list ("INFO") has its header at 12 and its data at 20; the
    // second list starts where the first ends.
    const auto firstListEnd = static_cast<int64_t>(find(good, "LIST", 16));

    struct Case
    {
        const char* what;
        Bytes bytes;
        std::function<void(MemorySoundFontSource::Shared&)> breakIt;
        std::string message;
    };
    // The break positions are chosen to fall inside a field. The first list's size takes bytes 16
    // to 19, so reads failing from 18 cut the size, and its type takes 20 to 23, so 22 cuts the
    // type. Refusing the seek to 20 fails with an empty message, while refusing the seek to the
    // list's end has a message of its own.
    const std::vector<Case> cases = {
        {"11 bytes",
         Bytes(good.begin(), good.begin() + 11),
         {},
         "SoundFont file could not be read: /memory/test.sf2"},
        {"no stream", good, [](auto& s) { s.refuseStreams = true; },
         "SoundFont file could not be read: /memory/test.sf2"},
        {"a WAV file",
         list("WAVE", {chunk("fmt ", Bytes(16, 0))}, "RIFF"),
         {},
         "not a SoundFont 2 RIFF file"},
        {"RIFX",
         [&]
         {
             auto b = good;
             b[3] = 'X';
             return b;
         }(),
         {},
         "not a SoundFont 2 RIFF file"},
        {"RIFF size below 4", withRiffSize(3), {}, "SoundFont RIFF size is invalid"},
        {"4 stray bytes at the end of the form", shortTail, {}, "SF2 chunk header is truncated"},
        {"short size read", good, [](auto& s) { s.failReadsAtOrAfter = 18; }, "SF2 chunk size is truncated"},
        {"a list longer than the form", longInfo, {}, "SF2 chunk extends past the file"},
        {"list end refused", good, [&](auto& s) { s.refusedPosition = firstListEnd; },
         "SF2 chunk could not be skipped"},
        {"list data refused", good, [](auto& s) { s.refusedPosition = 20; }, ""},
        {"list type unreadable", good, [](auto& s) { s.failReadsAtOrAfter = 22; },
         "SF2 LIST chunk is missing its type"},
        {"odd sample data",
         list("sfbk", {list("sdta", {chunk("smpl", Bytes(3, 0))}), list("pdta", {})}, "RIFF"),
         {},
         "SF2 sample data has a partial 16-bit value"},
        {"preset data unreadable", good,
         [&](auto& s) { s.failReadsAtOrAfter = static_cast<int64_t>(find(good, "phdr")) + 2; },
         "SF2 preset data could not be read"},
    };
    // At this layer listing must fail exactly as loading does, with the same text and no presets.
    for (const auto& c : cases)
    {
        const auto outcome = readBoth(c.bytes, c.breakIt);
        EXPECT_EQ(outcome.soundFont, nullptr) << c.what;
        EXPECT_EQ(outcome.loadMessage, c.message) << c.what;
        EXPECT_TRUE(outcome.listed.empty()) << c.what;
        EXPECT_EQ(outcome.listMessage, c.message) << c.what;
    }

    EXPECT_NE(readBoth(trailing).soundFont, nullptr) << "a RIFF size smaller than the file is accepted";
}

// Covers damage inside the preset data, where the two paths part: loading needs all the tables,
// listing only the preset headers. That is why each case holds two messages, and an empty
// listMessage means that listing did not complain.
TEST(Sf2Reader, PresetDataChecksGiveTheirMessages)
{
    const auto chunks = pdtaChunks(F::single());
    // Works on a copy, so the cases don't affect each other.
    const auto changed = [&](const std::string& id, const std::function<void(Bytes&)>& change)
    {
        auto copy = chunks;
        for (auto& [chunkId, data] : copy)
            if (chunkId == id)
                change(data);
        return copy;
    };
    const auto without = [&](const std::string& id)
    {
        PdtaChunks copy;
        for (const auto& entry : chunks)
            if (entry.first != id)
                copy.push_back(entry);
        return copy;
    };
    // One byte past a whole number of records. chunk() pads the odd size, so the RIFF framing
    // stays right and the record check is what fails.
    const auto addByte = [](Bytes& data) { data.push_back(0); };
    const auto withRaw = [&](const Bytes& tail)
    {
        // Preset data whose last bytes are raw, malformed chunk bytes.
        std::vector<Bytes> parts;
        for (const auto& [id, data] : chunks)
            parts.push_back(chunk(id, data));
        parts.push_back(tail);
        // Built here and not with sf2WithChunks(), which would frame the tail as a proper chunk
        // and so hide the damage.
        return list("sfbk", {list("sdta", {chunk("smpl", Bytes(200, 0))}), list("pdta", parts)}, "RIFF");
    };
    // A header that promises 100 bytes with none after it.
    Bytes oversized{'x', 'x', 'x', 'x'};
    putU32(oversized, 100);
    // Size 1 and its one data byte, without the pad byte that RIFF wants after odd data.
    Bytes oddUnpadded{'x', 'x', 'x', 'x'};
    putU32(oddUnpadded, 1);
    oddUnpadded.push_back(7);

    struct Case
    {
        const char* what;
        Bytes bytes;
        std::string loadMessage, listMessage;
    };
    const std::string missing = "SoundFont is missing required preset, instrument, or sample records";
    // Erasing 38 bytes from "phdr" removes the one real preset and leaves the terminal record. 100
    // bytes of sample data hold 50 frames, fewer than the sample's end at 100. Byte 20 of "shdr"
    // follows the 20-byte name and is the low byte of the start, so 101 puts the start behind the
    // end.
    const std::vector<Case> cases = {
        {"5 stray bytes", withRaw(Bytes(5, 'z')), "RIFF chunk header is truncated", ""},
        {"chunk larger than the preset data", withRaw(oversized), "RIFF chunk extends past the file", ""},
        {"odd chunk without its pad", withRaw(oddUnpadded), "RIFF chunk padding is truncated", ""},
        {"partial phdr", sf2WithChunks(changed("phdr", addByte)), "SF2 preset chunk has a partial record",
         "SF2 preset chunk has a partial record"},
        {"partial pbag", sf2WithChunks(changed("pbag", addByte)), "SF2 bag chunk has a partial record", ""},
        {"partial ibag", sf2WithChunks(changed("ibag", addByte)), "SF2 bag chunk has a partial record", ""},
        {"partial pgen", sf2WithChunks(changed("pgen", addByte)), "SF2 generator chunk has a partial record",
         ""},
        {"partial igen", sf2WithChunks(changed("igen", addByte)), "SF2 generator chunk has a partial record",
         ""},
        {"partial inst", sf2WithChunks(changed("inst", addByte)), "SF2 instrument chunk has a partial record",
         ""},
        {"partial shdr", sf2WithChunks(changed("shdr", addByte)),
         "SF2 sample header chunk has a partial record", ""},
        {"no phdr", sf2WithChunks(without("phdr")), missing, "SoundFont is missing preset records"},
        {"no preset data at all", list("sfbk", {list("sdta", {})}, "RIFF"), missing,
         "SoundFont is missing preset records"},
        {"no inst", sf2WithChunks(without("inst")), missing, ""},
        {"no shdr", sf2WithChunks(without("shdr")), missing, ""},
        {"only the terminal preset",
         sf2WithChunks(changed("phdr", [](Bytes& d) { d.erase(d.begin(), d.begin() + 38); })), missing, ""},
        {"sample end beyond smpl", sf2WithChunks(chunks, Bytes(100, 0)),
         "SoundFont sample range is outside the sample data", ""},
        {"sample start after end", sf2WithChunks(changed("shdr", [](Bytes& d) { d[20] = 101; })),
         "SoundFont sample range is outside the sample data", ""},
    };
    for (const auto& c : cases)
    {
        const auto outcome = readBoth(c.bytes);
        EXPECT_EQ(outcome.soundFont, nullptr) << c.what;
        EXPECT_EQ(outcome.loadMessage, c.loadMessage) << c.what;
        EXPECT_EQ(outcome.listMessage, c.listMessage) << c.what;
        // With no message the list may hold the preset or be empty, depending on the case, so it
        // is checked only when listing failed.
        if (!c.listMessage.empty())
        {
            EXPECT_TRUE(outcome.listed.empty()) << c.what;
        }
    }

    // Listing stops at the first "phdr": later damage is not its business,
    // and a header list with only the terminal record lists nothing, silently.
    EXPECT_EQ(readBoth(sf2WithChunks(changed("shdr", addByte))).listed.size(), 1u);
    const auto terminalOnly =
        readBoth(sf2WithChunks(changed("phdr", [](Bytes& d) { d.erase(d.begin(), d.begin() + 38); })));
    EXPECT_TRUE(terminalOnly.listed.empty());
    EXPECT_EQ(terminalOnly.listMessage, "");
}

// A missing "smpl" chunk is no error as long as no sample refers to frames in it.
TEST(Sf2Reader, AFileWithoutSampleDataLoadsEmptySamples)
{
    auto fixture = F::single();
    fixture.withSampleData = false;
    // The sample must shrink to nothing too, since the range 0 to 100 of single() would lie
    // outside the absent data.
    fixture.samples[0] = {"Silent", 0, 0, 0, 0};
    MemorySoundFontSource source(fixture.build());
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    // -1 stands for a file without sample data.
    EXPECT_EQ(soundFont->sampleDataOffset, -1);
    EXPECT_EQ(soundFont->samples[0].length, 0);
    // Succeeds although there is nothing to read, and leaves pcm null.
    ASSERT_TRUE(soundFont->loadPresetSamples(0, message));
    EXPECT_EQ(soundFont->samples[0].pcm, nullptr);
}

// Positions in the file count frames from the start of all sample data, while the model counts
// loop points from the start of the sample. The first sample has bad values throughout, the second
// has good ones at the upper limit of the key range.
TEST(Sf2Reader, SampleHeadersBecomeSamplesWithClampedLoopsAndDefaults)
{
    auto fixture = F::single();
    fixture.samples = {
        {"Early loop", 20, 60, 5, 90, 0, 255, 50}, // loop points outside the sample
        {"Plain", 60, 100, 70, 80, 48000, 127, -50},
    };
    // One zone for each sample, in sample order, so the zone indices below match the sample
    // indices.
    fixture.instruments[0].zones = {{F::sampleId(0)}, {F::sampleId(1)}};
    MemorySoundFontSource source(fixture.build());
    std::string message;
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    ASSERT_EQ(soundFont->samples.size(), 2u);

    const auto& early = soundFont->samples[0];
    EXPECT_EQ(early.length, 40);
    // The loop 5 to 90 becomes -15 to 70 relative to the start at 20, and is then clamped to the
    // sample's 40 frames.
    EXPECT_EQ(early.loopStart, 0);
    EXPECT_EQ(early.loopEnd, 40);
    // A rate of 0 and an original pitch of 255 are unusable, so the defaults 44100 and 60 take
    // their place.
    EXPECT_EQ(early.sampleRate, 44100.0);
    EXPECT_EQ(early.rootKey, 60);
    // 20 frames of 16 bits are 40 bytes.
    EXPECT_EQ(early.dataOffset, soundFont->sampleDataOffset + 40);

    const auto& plain = soundFont->samples[1];
    EXPECT_EQ(plain.loopStart, 10);
    EXPECT_EQ(plain.loopEnd, 20);
    EXPECT_EQ(plain.rootKey, 127);
    EXPECT_EQ(plain.pitchCorrection, -50);
    EXPECT_EQ(plain.sampleRate, 48000.0);

    // Two stereo halves are simply two samples, each zone on its own.
    const auto& zones = soundFont->presets[0].zones;
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].sampleIndex, 0);
    EXPECT_EQ(zones[1].sampleIndex, 1);
    EXPECT_EQ(zones[1].pitchCorrection, -50);
}

// A zone can have its ranges narrowed by the preset's global zone, the preset zone, the
// instrument's global zone and the instrument zone. What remains is the overlap of all of them,
// and an empty overlap makes no zone.
TEST(Sf2Reader, RangesIntersectAcrossAllFourLevels)
{
    struct Case
    {
        int instrumentLo, instrumentHi;
        bool made;
    };
    // In the first case the keys 36-96, 60-127 and 0-72 leave 60-72, and the velocities 10-120 and
    // 0-100 leave 10-100. The second case shows that a preset zone does not replace its global
    // range: 60-127 alone would overlap 100-127, but cut down to 60-96 it does not.
    for (const auto& c : {Case{0, 72, true}, Case{100, 127, false}})
    {
        auto fixture = F::single();
        fixture.presets[0].zones = {{F::keyRange(36, 96), F::velRange(10, 120)},
                                    {F::keyRange(60, 127), F::instrument(0)}};
        fixture.instruments[0].zones = {{F::velRange(0, 100)},
                                        {F::keyRange(c.instrumentLo, c.instrumentHi), F::sampleId(0)}};
        const auto zones = zonesOf(fixture);
        ASSERT_EQ(zones.size(), c.made ? 1u : 0u);
        if (c.made)
        {
            EXPECT_EQ(zones[0].keyLo, 60);
            EXPECT_EQ(zones[0].keyHi, 72);
            EXPECT_EQ(zones[0].velLo, 10);
            EXPECT_EQ(zones[0].velHi, 100);
        }
    }
}

// Each case puts generators on up to four levels and checks the one merged zone. Tuning, pan and
// attenuation add up over all levels: coarse tune -12 + 1 + 2 gives -9. Root key, fixed key and
// sample modes take the innermost usable value, and a value such as 200 is passed over in favour
// of the next level out. Scale tuning mixes both rules: the instrument zone replaces its global
// value, then the preset levels are added, so 50 replaced by 0 plus -20 gives -20.
TEST(Sf2Reader, GeneratorsMergeAsSumsOrAsTheInnermostValue)
{
    struct Case
    {
        const char* what;
        F::Zone presetGlobal, presetZone, instrumentGlobal, instrumentZone;
        std::function<void(const SoundFont::Zone&)> check;
    };
    const auto gen = F::gen;
    // Columns: preset global, preset zone, instrument global, instrument zone.
    // clang-format off
    const std::vector<Case> cases = {
        {"attenuation adds up", {}, {}, {gen(48, 100)}, {gen(48, 50)},
         [](auto& z) { EXPECT_EQ(z.attenuation, 150); }},
        {"fine tune adds across levels", {gen(52, 10)}, {}, {}, {gen(52, 5)},
         [](auto& z) { EXPECT_EQ(z.fineTune, 15); }},
        {"coarse tune and pan add up", {gen(51, -12), gen(17, -100)}, {gen(51, 1)}, {gen(17, 300)}, {gen(51, 2)},
         [](auto& z) { EXPECT_EQ(z.coarseTune, -9); EXPECT_EQ(z.pan, 200); }},
        {"instrument scale tuning is replaced", {}, {}, {gen(56, 50)}, {gen(56, 0)},
         [](auto& z) { EXPECT_EQ(z.scaleTuning, 0); }},
        {"preset scale tuning is added", {gen(56, -20)}, {}, {gen(56, 50)}, {gen(56, 0)},
         [](auto& z) { EXPECT_EQ(z.scaleTuning, -20); }},
        {"preset scale tuning on the default", {gen(56, -20)}, {gen(56, -30)}, {}, {},
         [](auto& z) { EXPECT_EQ(z.scaleTuning, 50); }},
        {"overriding root key 200 is ignored", {}, {}, {}, {gen(58, 200)},
         [](auto& z) { EXPECT_EQ(z.rootKey, 64); }},
        {"the innermost root key wins", {gen(58, 40)}, {}, {gen(58, 50)}, {gen(58, 55)},
         [](auto& z) { EXPECT_EQ(z.rootKey, 55); }},
        {"a preset root key applies when nothing overrides it", {}, {gen(58, 40)}, {}, {},
         [](auto& z) { EXPECT_EQ(z.rootKey, 40); }},
        {"keynum only at instrument level", {gen(46, 30)}, {}, {gen(46, 70)}, {gen(46, 200)},
         [](auto& z) { EXPECT_EQ(z.fixedKey, 70); }},
        {"keynum is ignored in preset lists", {gen(46, 30)}, {gen(46, 31)}, {}, {},
         [](auto& z) { EXPECT_EQ(z.fixedKey, -1); }},
        {"sample modes: innermost wins", {gen(54, 3)}, {}, {gen(54, 1)}, {gen(54, 3)},
         [](auto& z) { EXPECT_EQ(z.sampleModes, 3); }},
        {"operators outside the table do nothing", {gen(8, 1000), gen(59, 7)}, {}, {gen(16, 5)}, {gen(60, 1)},
         [](auto& z) { EXPECT_EQ(z.attenuation, 0); EXPECT_EQ(z.rootKey, 64); EXPECT_EQ(z.pan, 0); }},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fixture = F::single();
        // The link to the instrument or sample is appended after the case's own generators, as the
        // format wants it last in a zone. It also marks the zone as a real one, where the first
        // zone, having no link, is global.
        auto presetZone = c.presetZone;
        presetZone.push_back(F::instrument(0));
        auto instrumentZone = c.instrumentZone;
        instrumentZone.push_back(F::sampleId(0));
        // When a case leaves a global list empty, an empty zone is still written in its place and
        // adds nothing.
        fixture.presets[0].zones = {c.presetGlobal, presetZone};
        fixture.instruments[0].zones = {c.instrumentGlobal, instrumentZone};
        const auto zones = zonesOf(fixture);
        ASSERT_EQ(zones.size(), 1u);
        c.check(zones[0]);
    }
}

// A reference that leads nowhere costs only the zone that holds it. The load still succeeds and
// the other zones keep their order.
TEST(Sf2Reader, BadReferencesAndStrayZonesOnlyDropZones)
{
    const auto gen = F::gen;
    auto fixture = F::single();
    fixture.samples.push_back({"Second", 0, 100});
    // "Main" keeps two of its five zones. Sample index 2 is the terminal record, -1 is stored as
    // 65535, and the key range 80 to 20 runs backwards and so holds no key.
    fixture.instruments = {
        {"Main",
         {{F::sampleId(0)},
          {F::sampleId(1)},
          {F::sampleId(2)},
          {gen(53, -1)},
          {F::keyRange(80, 20), F::sampleId(0)}}},
        {"Other", {{F::sampleId(1)}}},
    };
    fixture.presets = {
        {"Refs",
         0,
         0,
         {
             {},                  // empty first zone: no global yet
             {gen(48, 10)},       // becomes the global list
             {gen(48, 1000)},     // a second global-like zone is ignored
             {F::instrument(0)},  // 2 zones survive: samples 0 and 1
             {F::instrument(2)},  // the terminal instrument record
             {F::instrument(-1)}, // negative
             {F::instrument(1)},  // one more zone on sample 1
         }},
        {"Empty", 0, 1, {}},
    };
    std::string message;
    MemorySoundFontSource source(fixture.build());
    const auto soundFont = SoundFont::load(source, message);
    ASSERT_NE(soundFont, nullptr) << message;
    // The terminal record "EOP" does not count as a preset.
    ASSERT_EQ(soundFont->presets.size(), 2u);

    const auto& zones = soundFont->presets[0].zones;
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].sampleIndex, 0);
    EXPECT_EQ(zones[1].sampleIndex, 1);
    EXPECT_EQ(zones[2].sampleIndex, 1);
    // 10 comes from the global zone alone. Had the second zone without a link counted as well,
    // this would be 1000 or 1010.
    for (const auto& zone : zones)
        EXPECT_EQ(zone.attenuation, 10);
    EXPECT_TRUE(soundFont->presets[1].zones.empty()) << "a preset without zones is still listed";
}

// A small file can ask for a huge amount of work in two ways: by multiplying zones, or by making
// many presets read the same generators. Both must be refused, and with the same message.
TEST(Sf2Reader, PresetsThatExpandTooFarAreRefusedWhenListedAndWhenLoaded)
{
    // Many presets sharing the range of one preset whose zone holds a long
    // list of generators: each reads the whole list again.
    auto longList = F::single();
    auto& zones = longList.presets[0].zones;
    // The long zone has no instrument link and comes first, so it is the global list of the
    // preset. It becomes bag 0, the linking zone bag 1, and bag 2 is the terminal one.
    zones.insert(zones.begin(), Sf2Fixture::Zone(16000, F::gen(48, 1)));
    auto chunks = pdtaChunks(longList);
    for (auto& [id, data] : chunks)
    {
        if (id != "phdr")
            continue;
        data.clear();
        // Writes 2201 headers, the last of which serves as the terminal record. A preset runs from
        // its own first bag to that of the next header, so even ones get bags 0 to 2 and odd ones
        // a backwards range from 2 to 0, which is empty. The 1100 even presets would read 16001
        // generators each, about 17.6 million in all.
        for (int i = 0; i <= 2200; ++i)
        {
            putText(data, "Shared", 20);
            putU16(data, static_cast<uint32_t>(i));
            putU16(data, 0);
            putU16(data, i % 2 == 0 ? 0 : 2); // [0, 2) for every other preset
            for (int field = 0; field < 3; ++field)
                putU32(data, 0);
        }
    }

    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"four million zones", F::zoneBomb(2048, 2048).build()},
        {"a long generator list read 1100 times", sf2WithChunks(chunks)},
    };
    const std::string tooFar = "SoundFont is damaged: its presets expand to too many zones";
    for (const auto& c : cases)
    {
        const auto outcome = readBoth(c.bytes);
        EXPECT_EQ(outcome.soundFont, nullptr) << c.what;
        EXPECT_EQ(outcome.loadMessage, tooFar) << c.what;
        EXPECT_TRUE(outcome.listed.empty()) << c.what;
        EXPECT_EQ(outcome.listMessage, outcome.loadMessage) << c.what;
    }

    // Far below the limits, the same shapes load whole.
    const auto fine = readBoth(F::zoneBomb(64, 64).build());
    ASSERT_NE(fine.soundFont, nullptr) << fine.loadMessage;
    EXPECT_EQ(fine.soundFont->presets[0].zones.size(), 64u * 64u);
    EXPECT_EQ(fine.listed.size(), 1u);
}

// Calls the bag step directly, with plain vectors in place of file bytes. The last two arguments
// are a half-open range of bags, and each bag's generators run up to the start of the next bag.
// Only the lengths of the lists are compared.
TEST(Sf2Reader, ZoneGeneratorListsComeFromWellFormedBagRanges)
{
    const std::vector<Sf2Generator> gens{{43}, {44}, {48}, {53}, {41}};
    const auto sizes = [](const std::vector<Sf2GeneratorList>& zones)
    {
        std::vector<size_t> out;
        for (const auto& zone : zones)
            out.push_back(zone.size());
        return out;
    };
    const std::vector<uint16_t> bags{0, 2, 2, 4};
    // The starts 0, 2, 2, 4 give the ranges [0, 2), [2, 2) and [2, 4). The empty middle zone is
    // kept as an empty list and not dropped.
    EXPECT_EQ(sizes(collectZoneGenerators(bags, gens, 0, 3)), (std::vector<size_t>{2, 0, 2}));
    EXPECT_EQ(sizes(collectZoneGenerators(bags, gens, 3, 4)),
              (std::vector<size_t>{1})); // last bag: to the end
    // A bag range that runs backwards, goes past the last bag or is empty gives no zones at all.
    EXPECT_TRUE(collectZoneGenerators(bags, gens, 2, 1).empty());
    EXPECT_TRUE(collectZoneGenerators(bags, gens, 1, 5).empty());
    EXPECT_TRUE(collectZoneGenerators(bags, gens, 2, 2).empty());
    // Bags whose generator range runs backwards or past the list yield no zone.
    EXPECT_EQ(sizes(collectZoneGenerators({0, 3, 1, 9, 5}, gens, 0, 4)), (std::vector<size_t>{3}));
}
