/*
 * Runs the loader on complete SoundFont files and checks it against sources that don't depend on
 * it: the preset list fluidsynth prints, the preset headers picked straight from the bytes, and
 * the sample bytes themselves. Listing and loading are also compared with each other, since both
 * have to report the same presets in the same order. The last test damages copies of small files
 * at random and requires a message whenever loading fails. The files have to be installed first,
 * and the preset list test also needs fluidsynth.
 */
#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/SoundFont.h"
#include "tests/soundfont/DlsFixture.h"
#include "tests/soundfont/SoundFontTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vlm;
using namespace soundfonttest;

namespace
{
const char* const packagedSoundFonts[] = {"TimGM6mb.sf2", "FluidR3_GS.sf2", "basic.sf2", "Hum.sf2"};

/** The preset list the reference synthesizer prints for a file ("inst 1"),
    sorted as it prints it, by bank and program. */
std::vector<std::string> referencePresetLines(const juce::File& soundFont)
{
    TemporaryFolder folder;
    const auto commands = folder.getFolder().getChildFile("commands.txt");
    commands.replaceWithText("inst 1\n");

    juce::ChildProcess process;
    // fluidsynth runs without MIDI input or an interactive shell, takes its commands from the
    // file, and sends its audio to /dev/null, so no sound device is needed.
    const juce::StringArray arguments{"fluidsynth",
                                      "-n",
                                      "-i",
                                      "-q",
                                      "-a",
                                      "file",
                                      "-o",
                                      "audio.file.name=/dev/null",
                                      "-f",
                                      commands.getFullPathName(),
                                      soundFont.getFullPathName()};
    // An empty list also stands for a failed start; the caller's assertion then asks whether
    // fluidsynth is installed.
    if (!process.start(arguments, juce::ChildProcess::wantStdOut))
        return {};
    // The output is drained before waiting for the exit. The other way round, a long list could
    // fill the pipe and leave the child blocked until the timeout.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);

    std::vector<std::string> lines;
    // Preset lines look like "008-004 Name": three digits, a dash at index 3, and at least nine
    // characters in all. Other output is dropped.
    for (const auto& line : juce::StringArray::fromLines(output))
        if (line.length() > 8 && line.substring(0, 3).containsOnly("0123456789") && line[3] == '-')
            lines.push_back(line.toStdString());
    return lines;
}

/** The preset headers of a SoundFont 2 file read straight from its bytes, in
    file order, without the terminal record. */
std::vector<std::string> rawPresetHeaderLines(const riffbuild::Bytes& bytes)
{
    std::vector<SoundFont::Preset> presets;
    const auto at = riffbuild::find(bytes, "phdr");
    if (at == std::string::npos)
        return {};
    // The chunk size is the little-endian number right after the four-byte ID; the records start 8
    // bytes after the ID.
    const size_t size =
        bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | ((size_t)bytes[at + 7] << 24);
    // Each record has 38 bytes, and the bound stops one record early. A size of 114 holds three
    // records, so those at 0 and 38 are read and the one at 76 is left out.
    for (size_t record = at + 8; record + 38 <= at + 8 + size - 38; record += 38)
    {
        SoundFont::Preset preset;
        const auto* name = reinterpret_cast<const char*>(&bytes[record]);
        // A name that fills all 20 bytes has no terminating zero, so the length has to be limited.
        preset.name = std::string(name, strnlen(name, 20));
        preset.program = bytes[record + 20] | (bytes[record + 21] << 8);
        preset.bank = bytes[record + 22] | (bytes[record + 23] << 8);
        presets.push_back(preset);
    }
    return presetLines(presets);
}
} // namespace

TEST(RealSoundFonts, PresetListsMatchTheReferenceSynthesizer)
{
    for (const auto* name : packagedSoundFonts)
    {
        SCOPED_TRACE(name);
        const auto file = realSoundFont(name);
        ASSERT_TRUE(file.existsAsFile()) << "run tools/install-deps.sh";

        std::string message;
        const auto listed = SoundFont::listPresets(JuceSoundFontSource(file), message);
        ASSERT_FALSE(listed.empty()) << message;
        EXPECT_EQ(message, "");

        // Only this copy is sorted, to match the reference's order. The file-order check below
        // needs the list as it was returned.
        auto ours = presetLines(listed);
        std::sort(ours.begin(), ours.end());
        const auto reference = referencePresetLines(file);
        ASSERT_FALSE(reference.empty()) << "fluidsynth printed no presets (is it installed?)";
        EXPECT_EQ(ours, reference);

        // Our list keeps the file's order, which need not be sorted.
        EXPECT_EQ(presetLines(listed), rawPresetHeaderLines(readFile(file)));
    }

    std::string message;
    const auto timidity = SoundFont::listPresets(JuceSoundFontSource(realSoundFont("TimGM6mb.sf2")), message);
    EXPECT_EQ(timidity.size(), 136u);
    // Shows that at least one file really is out of order; with sorted files alone, the file-order
    // check could not tell a sorting reader from one that keeps the order.
    EXPECT_FALSE(
        std::is_sorted(timidity.begin(), timidity.end(),
                       [](const auto& a, const auto& b)
                       { return std::make_pair(a.bank, a.program) < std::make_pair(b.bank, b.program); }));
}

TEST(RealSoundFonts, LoadMatchesTheListingAndEveryZoneIsPlayable)
{
    for (const auto* name : packagedSoundFonts)
    {
        SCOPED_TRACE(name);
        const JuceSoundFontSource source(realSoundFont(name));
        std::string message;
        const auto listed = SoundFont::listPresets(source, message);
        const auto soundFont = SoundFont::load(source, message);
        ASSERT_NE(soundFont, nullptr) << message;
        EXPECT_EQ(presetLines(soundFont->presets), presetLines(listed));

        // Counted because the checks inside the loop would pass unnoticed if no preset had a zone.
        size_t zones = 0;
        for (const auto& preset : soundFont->presets)
            for (const auto& zone : preset.zones)
            {
                ++zones;
                // These two stop the test, since an index out of range would make the zone useless
                // to later code.
                ASSERT_GE(zone.sampleIndex, 0);
                ASSERT_LT((size_t)zone.sampleIndex, soundFont->samples.size());
                EXPECT_LE(zone.keyLo, zone.keyHi);
                EXPECT_LE(zone.velLo, zone.velHi);
            }
        EXPECT_GT(zones, 0u);
        for (const auto& sample : soundFont->samples)
        {
            EXPECT_LE(0, sample.loopStart);
            EXPECT_LE(sample.loopStart, sample.length);
            EXPECT_LE(sample.loopEnd, sample.length);
        }
    }
}

TEST(RealSoundFonts, PresetSamplesAreTheFilesBytes)
{
    const auto file = realSoundFont("TimGM6mb.sf2");
    const auto bytes = readFile(file);
    std::string message;
    const auto soundFont = SoundFont::load(JuceSoundFontSource(file), message);
    ASSERT_NE(soundFont, nullptr) << message;

    const int preset = 40; // somewhere in the middle, not the first in the file
    ASSERT_TRUE(soundFont->loadPresetSamples(preset, message)) << message;
    // Marks samples by index, as several zones may share one.
    std::vector<bool> used(soundFont->samples.size());
    for (const auto& zone : soundFont->presets[preset].zones)
        used[(size_t)zone.sampleIndex] = true;
    for (size_t i = 0; i < used.size(); ++i)
    {
        const auto& sample = soundFont->samples[i];
        if (!used[i] || sample.length == 0)
        {
            EXPECT_EQ(sample.pcm, nullptr) << "only the preset's samples are read";
            continue;
        }
        ASSERT_EQ(sample.pcmCount, sample.length);
        // First, middle and last frame: 0, 500 and 999 for a length of 1000. Empty samples were
        // skipped above, so the last index is never negative.
        for (int frame : {0, sample.length / 2, sample.length - 1})
        {
            // dataOffset counts bytes from the start of the file and a frame takes two, low byte
            // first. With dataOffset 1000, frame 500 is at bytes 2000 and 2001.
            const auto at = (size_t)sample.dataOffset + 2 * (size_t)frame;
            EXPECT_EQ(sample.pcm[frame], static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)));
        }
    }
}

TEST(RealSoundFonts, TheHumPresetIsALinkedStereoPairWithZeroLengthLoops)
{
    std::string message;
    const auto soundFont = SoundFont::load(JuceSoundFontSource(realSoundFont("Hum.sf2")), message);
    ASSERT_NE(soundFont, nullptr) << message;
    ASSERT_EQ(soundFont->presets.size(), 1u);
    ASSERT_EQ(soundFont->samples.size(), 2u);

    std::vector<int> sampleIndices;
    for (const auto& zone : soundFont->presets[0].zones)
        sampleIndices.push_back(zone.sampleIndex);
    // Sorted so that the order of the zones doesn't matter. The comparison also requires exactly
    // two of them.
    std::sort(sampleIndices.begin(), sampleIndices.end());
    EXPECT_EQ(sampleIndices, (std::vector<int>{0, 1})) << "each half of the pair plays its own sample";
    for (const auto& sample : soundFont->samples)
        EXPECT_EQ(sample.loopStart, sample.loopEnd);

    ASSERT_TRUE(soundFont->loadPresetSamples(0, message)) << message;
    // Different pointers mean the two halves don't share one buffer.
    EXPECT_NE(soundFont->samples[0].pcm, soundFont->samples[1].pcm);
}

TEST(RealSoundFonts, DamagedCopiesNeverCrashAndAlwaysSayWhy)
{
    // Random truncations and bit flips of small real files and of a DLS
    // fixture; meant to run under the sanitizers.
    auto dls = DlsFixture::single();
    // The copy becomes an 8-bit wave, played by the second region of a second instrument, so the
    // damaged DLS files cover both sample widths.
    dls.waves.push_back(dls.waves[0]);
    dls.waves[1].bitsPerSample = 8;
    dls.instruments.push_back(dls.instruments[0]);
    dls.instruments[1].regions.push_back({});
    dls.instruments[1].regions[1].waveIndex = 1;
    const std::vector<riffbuild::Bytes> originals{readFile(realSoundFont("basic.sf2")),
                                                  readFile(realSoundFont("Hum.sf2")), dls.build()};

    // The fixed seed gives the same sequence of numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20240611);
    int loaded = 0, failed = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const auto& original = originals[(size_t)round % originals.size()];
        auto bytes = original;
        // About a third of the rounds cut the file to between 0 and size - 1 bytes. The originals
        // must not be empty, or this would divide by zero.
        if (random() % 3 == 0)
            bytes.resize(random() % bytes.size());
        // Zero to seven flips. A round with none and no cut leaves the file whole, which happens
        // about once in twelve.
        const int flips = static_cast<int>(random() % 8);
        for (int f = 0; f < flips && !bytes.empty(); ++f)
        {
            // Favour the headers, where most of the checks are.
            const auto span = std::min<size_t>(bytes.size(), random() % 2 == 0 ? 400 : bytes.size());
            bytes[random() % span] ^= static_cast<uint8_t>(1u << (random() % 8));
        }

        const auto outcome = loadAndList(bytes, "/memory/damaged");
        if (outcome.soundFont == nullptr)
        {
            ++failed;
            ASSERT_NE(outcome.loadMessage, "") << "round " << round;
            continue;
        }
        ++loaded;
        ASSERT_EQ(presetLines(outcome.soundFont->presets), presetLines(outcome.listed)) << "round " << round;
        std::string message;
        // Either result is accepted here, as the samples may be damaged or cut off; the calls just
        // have to return.
        for (int preset = 0; preset < (int)outcome.soundFont->presets.size(); ++preset)
            outcome.soundFont->loadPresetSamples(preset, message);
    }
    // Both outcomes must occur often enough, or one half of the checks above would hardly have
    // run.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(failed, 100);
}
