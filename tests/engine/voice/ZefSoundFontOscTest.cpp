#include "engine/voice/ZefSoundFontOsc.h"

#include "engine/voice/ZefCore.h"
#include "engine/ZefManager.h"

#include "soundfont/JuceSoundFontSource.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/Sf2Fixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using Generator = Sf2Fixture::Generator;

constexpr uint16_t opPan = 17, opAttenuation = 48, opSampleModes = 54;

/** A one-preset SoundFont built in memory: every zone belongs to one
    instrument, and each zone plays a sample of its own. */
struct TestFont
{
    Sf2Fixture fixture;

    /** Adds a sample (loop points relative to its first frame, both 0 for
        none) and returns its index. */
    int addSample(const std::vector<int16_t>& pcm, uint32_t rate = 44100, uint8_t rootKey = 60,
                  uint32_t loopStart = 0, uint32_t loopEnd = 0)
    {
        const auto start = static_cast<uint32_t>(fixture.sampleData.size());
        fixture.sampleData.insert(fixture.sampleData.end(), pcm.begin(), pcm.end());
        fixture.sampleData.insert(fixture.sampleData.end(), 46, 0); // guard frames between samples
        const auto end = start + static_cast<uint32_t>(pcm.size());
        fixture.samples.push_back({"S" + std::to_string(fixture.samples.size()), start, end,
                                   start + loopStart, start + loopEnd, rate, rootKey, 0});
        return static_cast<int>(fixture.samples.size()) - 1;
    }

    /** A zone over the sample, with extra generators before the sample id. */
    void addZone(int sample, std::vector<Generator> generators = {})
    {
        generators.push_back(Sf2Fixture::sampleId(sample));
        if (fixture.instruments.empty())
            fixture.instruments.push_back({"Inst", {}});
        fixture.instruments[0].zones.push_back(generators);
    }

    std::shared_ptr<vlm::SoundFont> load()
    {
        fixture.presets = {{"Test", 0, 0, {{Sf2Fixture::instrument(0)}}}};
        std::string message;
        auto soundFont = vlm::SoundFont::load(MemorySoundFontSource(fixture.build()), message);
        EXPECT_TRUE(soundFont != nullptr) << message;
        if (soundFont != nullptr)
        {
            EXPECT_TRUE(soundFont->loadPresetSamples(0, message)) << message;
        }
        return soundFont;
    }
};

std::vector<int16_t> constant(int frames, int16_t value)
{
    return std::vector<int16_t>(static_cast<size_t>(frames), value);
}

std::vector<int16_t> ramp(int frames)
{
    std::vector<int16_t> pcm;
    for (int i = 0; i < frames; ++i)
        pcm.push_back(static_cast<int16_t>(i));
    return pcm;
}

/** Exactly `periods` periods of a sine of `period` frames. */
std::vector<int16_t> sine(int period, int periods)
{
    std::vector<int16_t> pcm;
    for (int i = 0; i < period * periods; ++i)
        pcm.push_back(static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * i / period))));
    return pcm;
}

std::shared_ptr<vlm::SoundFont> loadReal(const char* path, int preset)
{
    std::string message;
    auto soundFont = vlm::SoundFont::load(vlm::JuceSoundFontSource(juce::File(path)), message);
    EXPECT_TRUE(soundFont != nullptr) << path << ": " << message;
    if (soundFont != nullptr)
    {
        EXPECT_TRUE(soundFont->loadPresetSamples(preset, message)) << message;
    }
    return soundFont;
}

std::vector<float> play(ZefSoundFontOsc& osc, int samples)
{
    std::vector<float> out;
    out.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        out.push_back(osc.render());
    return out;
}

double cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

/** The oscillator with a preset published, at a rate, with no fades or offsets. */
struct Player
{
    ZefSoundFontOsc osc;

    Player(std::shared_ptr<vlm::SoundFont> soundFont, int preset = 0, float rate = 44100.0f)
    {
        osc.setSampleRate(rate);
        osc.presetIndex = preset;
        osc.setSoundFont(std::move(soundFont));
    }
};
} // namespace

//==============================================================================
// Pitch

TEST(ZefSoundFontOscTest, ASinePlaysAtItsRootKeyPitchScaledByNoteTuningAndRate)
{
    // A 100-frame sine at 44.1 kHz is 441 Hz at its root key.
    TestFont font;
    font.addZone(font.addSample(sine(100, 40), 44100, 69, 0, 4000), {Sf2Fixture::gen(opSampleModes, 1)});
    const auto soundFont = font.load();

    struct Case
    {
        float note, tuning, rate;
        double expectedHz;
    };
    for (const auto& c : {Case{69, 1.0f, 44100, 441.0}, Case{57, 1.0f, 44100, 220.5},
                          Case{76, 1.0f, 96000, 441.0 * std::pow(2.0, 7.0 / 12.0)},
                          Case{69, 442.0f / 440.0f, 96000, 441.0 * 442.0 / 440.0},
                          Case{62.5f, 1.0f, 48000, 441.0 * std::pow(2.0, -6.5 / 12.0)}})
    {
        Player player(soundFont, 0, c.rate);
        player.osc.setTuningRatio(c.tuning);
        player.osc.noteOn(c.note, false);
        const auto out = play(player.osc, static_cast<int>(c.rate));
        EXPECT_NEAR(cents(SignalMeasure::zeroCrossingFrequency(out, c.rate), c.expectedHz), 0.0, 0.5)
            << "note " << c.note << " tuning " << c.tuning << " rate " << c.rate;
    }
}

namespace
{
/** The pitch a zone should sound at: the zone's sample played from its
    first frame (attack, then the loop over and over) at the transposition
    its root key and tunings give, resampled in double precision, and
    measured the same way as the oscillator's output. Resampling the
    reference too keeps crossings that come closer than one output sample
    (noise near zero) out of the comparison. */
double expectedZoneFrequency(const vlm::SoundFont& soundFont, const vlm::SoundFont::Zone& zone, float note,
                             float tuning, double outputRate, double seconds)
{
    const int key = zone.fixedKey >= 0 ? zone.fixedKey : static_cast<int>(note);
    const double cents = zone.pitchCorrection + zone.fineTune + (key - zone.rootKey) * zone.scaleTuning;
    const double step =
        zone.sampleRate * tuning * std::pow(2.0, (cents / 100.0 + zone.coarseTune) / 12.0) / outputRate;
    const auto& sample = soundFont.samples[static_cast<size_t>(zone.sampleIndex)];
    const bool loops = (zone.sampleModes & 1) != 0 && sample.loopStart < sample.loopEnd;

    std::vector<float> reference;
    double position = 0.0;
    for (int n = 0; n < static_cast<int>(seconds * outputRate) && position < sample.pcmCount; ++n)
    {
        const int i = static_cast<int>(position);
        const int j = std::min(i + 1, sample.pcmCount - 1);
        reference.push_back(
            static_cast<float>(sample.pcm[i] + (sample.pcm[j] - sample.pcm[i]) * (position - i)));
        position += step;
        if (loops && position >= sample.loopEnd)
            position -= sample.loopEnd - sample.loopStart;
    }
    return SignalMeasure::zeroCrossingFrequency(reference, outputRate);
}
} // namespace

TEST(ZefSoundFontOscTest, RealPresetsSoundAtTheirZonesPitchAtTwoOutputRates)
{
    struct Case
    {
        const char* file;
        int preset;
        float note;
        float tuning;
        double seconds;
    };
    // Flute TB: one looping zone per key range, 22.5 kHz samples with pitch
    // corrections. Siren: a pair of zones on one sample with a negative scale
    // tuning. Hum: a fixed-key one-shot pair panned hard left and right.
    const Case cases[] = {
        {"/usr/share/sounds/sf2/TimGM6mb.sf2", 0, 62, 1.0f, 2.0},
        {"/usr/share/sounds/sf2/TimGM6mb.sf2", 0, 67, 1.0f, 2.0},
        {"/usr/share/sounds/sf2/TimGM6mb.sf2", 0, 80, 445.0f / 440.0f, 2.0},
        {"/usr/share/sounds/sf2/FluidR3_GS.sf2", 16, 72, 1.0f, 6.0},
        {"/usr/share/calf/sf2/Hum.sf2", 0, 40, 1.0f, 0.25},
    };

    for (const auto& c : cases)
    {
        const auto soundFont = loadReal(c.file, c.preset);
        ASSERT_TRUE(soundFont != nullptr);
        const auto key = static_cast<int>(c.note);
        const vlm::SoundFont::Zone* zone = nullptr;
        for (const auto& z : soundFont->presets[static_cast<size_t>(c.preset)].zones)
            if (z.keyLo <= key && key <= z.keyHi && zone == nullptr)
                zone = &z;
        ASSERT_TRUE(zone != nullptr);
        for (const float rate : {44100.0f, 96000.0f})
        {
            const double expected =
                expectedZoneFrequency(*soundFont, *zone, c.note, c.tuning, rate, c.seconds);
            Player player(soundFont, c.preset, rate);
            player.osc.setTuningRatio(c.tuning);
            player.osc.noteOn(c.note, false);
            const auto out = play(player.osc, static_cast<int>(c.seconds * rate));
            const double measured = SignalMeasure::zeroCrossingFrequency(out, rate);
            EXPECT_NEAR(cents(measured, expected), 0.0, 2.0)
                << c.file << " preset " << c.preset << " note " << c.note << " at " << rate
                << " Hz: " << measured << " Hz, expected " << expected;
        }
    }
}

TEST(ZefSoundFontOscTest, TheCurrentBlockFollowsThePitchAndAFadedOutOneDoesNot)
{
    TestFont font;
    font.addZone(font.addSample(sine(100, 40), 44100, 69, 0, 4000), {Sf2Fixture::gen(opSampleModes, 1)});
    Player player(font.load());
    player.osc.noteOn(69, false);
    player.osc.setNote(81); // an octave up, as glide or bend would move it
    auto out = play(player.osc, 44100);
    EXPECT_NEAR(cents(SignalMeasure::zeroCrossingFrequency(out, 44100), 882.0), 0.0, 0.5);

    const int first = player.osc.getCurrentBlock();
    player.osc.setStartTimes(0, 0, 100);
    player.osc.noteOn(57, true);
    player.osc.setNote(45);
    EXPECT_EQ(player.osc.getBlock(first).playNote, 81.0f); // the fading block keeps its pitch
    EXPECT_EQ(player.osc.getBlock(player.osc.getCurrentBlock()).playNote, 45.0f);
    EXPECT_EQ(player.osc.getNote(), 45.0f);
}

TEST(ZefSoundFontOscTest, KeysAndStepsAreHeldWithinTheirLimits)
{
    TestFont font;
    font.addZone(font.addSample(constant(1000, 1000), 44100, 60, 0, 1000),
                 {Sf2Fixture::gen(opSampleModes, 1)});
    const auto soundFont = font.load();

    struct Case
    {
        float note;
        int rootKey;
        double expectedStep;
    };
    // 44.1 kHz on both sides: the step is 2^((key - root key) / 12), keys
    // held within -48..135 and steps at most 128.
    for (const auto& c :
         {Case{-100, 60, std::pow(2.0, -9.0)}, Case{-48, 60, std::pow(2.0, -9.0)}, Case{60, 60, 1.0},
          Case{144, 60, std::pow(2.0, 75.0 / 12.0)}, Case{135, 60, std::pow(2.0, 75.0 / 12.0)},
          Case{135, 0, 128.0}, Case{NAN, 60, std::pow(2.0, -9.0)}})
    {
        ZefSoundFontOsc::VoiceBlock block;
        ASSERT_TRUE(ZefSoundFontOsc::setupVoiceBlock(*soundFont, 0, block));
        auto& voice = block.voices[0];
        voice.rootKey = c.rootKey;
        bool anyActive = false;
        ZefSoundFontOsc::renderSoundFontVoice(soundFont->samples, voice, anyActive, 44100, 1.0f, c.note);
        EXPECT_TRUE(anyActive);
        EXPECT_NEAR(voice.position, c.expectedStep, c.expectedStep * 1e-4) << "note " << c.note;
    }

    // The lowest step is 0.001 frames: a low root key, a slow sample and a fast output.
    ZefSoundFontOsc::VoiceBlock block;
    ASSERT_TRUE(ZefSoundFontOsc::setupVoiceBlock(*soundFont, 0, block));
    block.voices[0].rootKey = 127;
    bool anyActive = false;
    ZefSoundFontOsc::renderSoundFontVoice(soundFont->samples, block.voices[0], anyActive, 192000, 1.0f, -48);
    EXPECT_FLOAT_EQ(static_cast<float>(block.voices[0].position), 0.001f);
}

//==============================================================================
// Zones

TEST(ZefSoundFontOscTest, AtMostSixteenZonesPlayTheFirstInFileOrderAtFullVelocity)
{
    TestFont font;
    font.addZone(font.addSample(constant(100, 100)), {Sf2Fixture::velRange(0, 100)}); // never chosen
    for (int i = 0; i < 20; ++i)
        font.addZone(font.addSample(constant(100, 100)), {Sf2Fixture::velRange(127, 127)});
    font.addZone(font.addSample(constant(100, 100)), {Sf2Fixture::keyRange(61, 127)}); // other keys
    Player player(font.load());

    player.osc.noteOn(60, false);
    const auto& block = player.osc.getBlock(player.osc.getCurrentBlock());
    ASSERT_EQ(block.voiceCount, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block.voices[static_cast<size_t>(i)].sampleIndex, i + 1);

    // Sixteen equal centred zones are normalised to half scale together.
    EXPECT_NEAR(player.osc.render(), 0.5f * 100.0f / 32768.0f, 1e-6f);
}

TEST(ZefSoundFontOscTest, PanFoldsToMonoAndAttenuationScalesEachZone)
{
    struct Case
    {
        int pan;
        int attenuation;
        float panGain;
        float attenuationGain;
    };
    for (const auto& c :
         {Case{0, 0, 0.70711f, 1.0f}, Case{500, 0, 0.5f, 1.0f}, Case{-500, 0, 0.5f, 1.0f},
          Case{-900, 0, 0.5f, 1.0f}, Case{700, 0, 0.5f, 1.0f}, Case{250, 60, 0.65328f, 0.50119f}})
    {
        TestFont font;
        font.addZone(font.addSample(constant(100, 1000)),
                     {Sf2Fixture::gen(opPan, c.pan), Sf2Fixture::gen(opAttenuation, c.attenuation)});
        const auto soundFont = font.load();
        const auto& zone = soundFont->presets[0].zones[0];
        if (zone.pan != c.pan)
            continue; // the reader limits pan to the file format's range

        ZefSoundFontOsc::VoiceBlock block;
        ASSERT_TRUE(ZefSoundFontOsc::setupVoiceBlock(*soundFont, 0, block));
        EXPECT_NEAR(block.voices[0].panGain, c.panGain, 1e-4f) << "pan " << c.pan;
        EXPECT_NEAR(block.voices[0].attenuationGain, c.attenuationGain, 1e-4f);
        EXPECT_NEAR(block.gain, 0.5f / (c.panGain * c.attenuationGain), 1e-3f);
    }

    // The hard-panned stereo pair of a real file folds to two half gains.
    const auto hum = loadReal("/usr/share/calf/sf2/Hum.sf2", 0);
    ZefSoundFontOsc::VoiceBlock block;
    ASSERT_TRUE(ZefSoundFontOsc::setupVoiceBlock(*hum, 0, block));
    ASSERT_EQ(block.voiceCount, 2);
    EXPECT_NEAR(block.voices[0].panGain, 0.5f, 1e-4f);
    EXPECT_NEAR(block.voices[1].panGain, 0.5f, 1e-4f);
    EXPECT_NEAR(block.gain, 0.5f, 1e-4f);
}

TEST(ZefSoundFontOscTest, NoteOnWithoutPlayableZonesChangesNothing)
{
    TestFont font;
    font.addZone(font.addSample(constant(100, 1000)), {Sf2Fixture::keyRange(60, 60)});
    Player player(font.load());
    player.osc.noteOn(60, false);
    const auto before = play(player.osc, 10);

    player.osc.noteOn(61, false); // no zone for this key: the note sounding goes on
    EXPECT_EQ(player.osc.getNote(), 60.0f);
    EXPECT_EQ(player.osc.render(), before.back());

    player.osc.presetIndex = 1; // out of range
    player.osc.noteOn(60, true);
    EXPECT_EQ(player.osc.getBlock(player.osc.getCurrentBlock()).fadeIncrement, 0.0f);
}

//==============================================================================
// Start offsets

TEST(ZefSoundFontOscTest, StartOffsetsBeginInsideTheSampleOrItsLoop)
{
    // A ramp sample of 900 frames at 10 kHz (frame i holds i) with a loop
    // from 600 to 870, played at its own rate: one frame per sample.
    struct Case
    {
        float startMs, legatoStartMs;
        bool legato, loops;
        double expectedFrame; // -1: the zone cannot sound
    };
    const Case cases[] = {
        {10, 0, false, false, 100}, // START 10 ms = 100 frames
        {10, 30, true, false, 300}, // a legato note takes LEGATO START
        {0, 30, false, false, 0},   // a new phrase takes START
        {100, 0, false, true, 730}, // 1000 frames: 400 past the loop start, 130 into the loop
        {95, 0, false, true, 680},  // 950 frames
        {250, 0, false, true, 730}, // START is limited to 100 ms
        {100, 0, false, false, -1}, // past the end of a one-shot
    };

    for (const auto& c : cases)
    {
        TestFont font;
        font.addZone(font.addSample(ramp(900), 10000, 60, 600, 870),
                     {Sf2Fixture::gen(opSampleModes, c.loops ? 1 : 0)});
        Player player(font.load(), 0, 10000);
        if (c.legato)
            player.osc.noteOn(60, false); // starts at frame 0
        player.osc.setStartTimes(c.startMs, c.legatoStartMs, 0);
        player.osc.noteOn(60, c.legato);
        const float first = player.osc.render(); // LEGATO XFADE 0: the new block alone

        const auto& voice = player.osc.getBlock(player.osc.getCurrentBlock()).voices[0];
        if (c.expectedFrame < 0)
        {
            EXPECT_EQ(voice.active, 0);
            EXPECT_EQ(first, 0.0f);
            continue;
        }
        EXPECT_NEAR(voice.position, c.expectedFrame + 1, 1e-6) << "start " << c.startMs;
        // One centred zone plays at half scale.
        EXPECT_NEAR(first * 32768.0f, 0.5 * c.expectedFrame, 0.01) << "start " << c.startMs;
    }
}

//==============================================================================
// Fades between notes

namespace
{
/** Renders until only one block is left active; the count of samples. */
int samplesUntilOneBlock(ZefSoundFontOsc& osc, int limit)
{
    for (int n = 1; n <= limit; ++n)
    {
        osc.render();
        int active = 0;
        for (int b = 0; b < ZefSoundFontOsc::numBlocks; ++b)
            active += osc.getBlock(b).active;
        if (active == 1)
            return n;
    }
    return -1;
}
} // namespace

TEST(ZefSoundFontOscTest, CrossFadesLastLegatoXfadeOrOneMillisecondForANewPhrase)
{
    TestFont font;
    font.addZone(font.addSample(constant(100, 1000), 44100, 60, 0, 100), {Sf2Fixture::gen(opSampleModes, 1)});
    const auto soundFont = font.load();

    struct Case
    {
        float xfadeMs;
        bool legato;
        float rate;
        int expectedSamples;
    };
    for (const auto& c :
         {Case{10, true, 44100, 441}, Case{10, true, 96000, 960}, Case{100, true, 48000, 4800},
          Case{0, true, 44100, 1}, Case{50, false, 48000, 48}, Case{0, false, 96000, 96}})
    {
        Player player(soundFont, 0, c.rate);
        player.osc.setStartTimes(0, 0, c.xfadeMs);
        player.osc.noteOn(60, false);
        EXPECT_EQ(player.osc.getBlock(0).fadePosition, 1.0f); // nothing sounded: full level at once
        play(player.osc, 5);

        player.osc.noteOn(60, c.legato);
        EXPECT_EQ(player.osc.getCurrentBlock(), 1);
        EXPECT_NEAR(samplesUntilOneBlock(player.osc, 10000), c.expectedSamples, 1)
            << "xfade " << c.xfadeMs << " legato " << c.legato << " at " << c.rate;
        play(player.osc, 2);
        EXPECT_EQ(player.osc.getBlock(1).fadePosition, 1.0f);
    }
}

TEST(ZefSoundFontOscTest, CrossFadesAreEqualPowerAndAFifthNoteTakesTheQuietestBlock)
{
    TestFont font;
    font.addZone(font.addSample(constant(100, 1000), 44100, 60, 0, 100), {Sf2Fixture::gen(opSampleModes, 1)});
    Player player(font.load());
    player.osc.setStartTimes(0, 0, 100); // 4410 samples
    player.osc.noteOn(60, false);
    const float full = player.osc.render();

    // Half-way through a fade two equal blocks each have gain sin(pi/4); the
    // normalisation lifts their sum of squares back to 1.
    player.osc.noteOn(60, true);
    const auto fading = play(player.osc, 2205);
    EXPECT_NEAR(fading.back(), full * 2.0f * std::sin(static_cast<float>(M_PI) / 4.0f), full * 0.01f);

    player.osc.noteOn(60, true); // blocks 0 and 1 fade out, 2 fades in
    play(player.osc, 300);
    player.osc.noteOn(60, true); // 2 turns round at 300/4410, 3 fades in
    play(player.osc, 100);
    // All four sound; block 3, only 100 samples into its fade, is the
    // quietest and gives way to the fifth note.
    for (int b = 0; b < 4; ++b)
        ASSERT_EQ(player.osc.getBlock(b).active, 1) << b;
    player.osc.noteOn(60, true);
    EXPECT_EQ(player.osc.getCurrentBlock(), 3);
    EXPECT_EQ(player.osc.getBlock(3).fadePosition, 0.0f);
}

TEST(ZefSoundFontOscTest, AOneShotEndsAndALoopPlaysOn)
{
    const auto hum = loadReal("/usr/share/calf/sf2/Hum.sf2", 0); // 11466 frames, no loop
    Player player(hum);
    player.osc.noteOn(60, false);
    auto out = play(player.osc, 11466);
    EXPECT_GT(SignalMeasure::rms(out), 0.01);
    out = play(player.osc, 10);
    EXPECT_EQ(SignalMeasure::peak(out), 0.0);
    EXPECT_EQ(player.osc.getBlock(0).active, 0);

    const auto flute = loadReal("/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    Player looping(flute);
    looping.osc.noteOn(62, false);
    play(looping.osc, 44100 * 5);
    EXPECT_GT(SignalMeasure::rms(play(looping.osc, 4410)), 0.01);
}

TEST(ZefSoundFontOscTest, TheLastFrameOfAPlayingLoopLeadsIntoItsFirst)
{
    // A ramp of 100 frames (frame i holds 100 i) looping from 20 to 80,
    // played at half its rate: the 160th sample lies half-way between frame
    // 79 and the frame that follows it, which inside a loop is frame 20.
    // A one-shot plays on into frame 80.
    for (const bool loops : {true, false})
    {
        std::vector<int16_t> pcm;
        for (int i = 0; i < 100; ++i)
            pcm.push_back(static_cast<int16_t>(100 * i));
        TestFont font;
        font.addZone(font.addSample(pcm, 22050, 60, 20, 80), {Sf2Fixture::gen(opSampleModes, loops ? 1 : 0)});
        Player player(font.load());
        player.osc.noteOn(60, false);
        const auto out = play(player.osc, 161);
        // One centred zone plays at half scale.
        EXPECT_NEAR(out[159] * 32768.0f, 0.5 * (loops ? (7900 + 2000) / 2 : (7900 + 8000) / 2), 0.01)
            << loops;
        EXPECT_NEAR(out[160] * 32768.0f, 0.5 * (loops ? 2000 : 8000), 0.01) << loops;
    }

    // Three whole periods of a sine loop seamlessly even though the frames
    // after the loop hold something else. At a step of 0.75 frames no
    // sample may jump more than the sine itself bends.
    constexpr int period = 40;
    auto pcm = sine(period, 3);
    pcm.insert(pcm.end(), 40, 30000);
    TestFont font;
    font.addZone(font.addSample(pcm, 33075, 60, 0, 3 * period), {Sf2Fixture::gen(opSampleModes, 1)});
    Player player(font.load());
    player.osc.noteOn(60, false);
    const auto out = play(player.osc, 2000); // 12 times round the loop
    // Half scale, 0.75 frames per sample: the largest second difference of
    // the sine itself.
    const double bend = 0.5 * 16000.0 / 32768.0 * std::pow(2.0 * M_PI * 0.75 / period, 2.0);
    double largest = 0.0;
    for (size_t n = 2; n < out.size(); ++n)
        largest = std::max(largest, std::abs(double{out[n]} - 2.0 * out[n - 1] + out[n - 2]));
    EXPECT_LT(largest, 1.5 * bend);
}

//==============================================================================
// Publication

TEST(ZefSoundFontOscTest, PublishingNothingOrAPendingLoadSilencesAtOnce)
{
    const auto flute = loadReal("/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    Player player(flute);
    player.osc.noteOn(62, false);
    ASSERT_GT(SignalMeasure::rms(play(player.osc, 4410)), 0.01);

    player.osc.pending = true;
    EXPECT_EQ(SignalMeasure::peak(play(player.osc, 100)), 0.0);
    player.osc.pending = false;
    EXPECT_GT(SignalMeasure::rms(play(player.osc, 4410)), 0.01);

    player.osc.setSoundFont({});
    EXPECT_EQ(player.osc.render(), 0.0f);
    player.osc.noteOn(62, false); // nothing to play
    EXPECT_EQ(player.osc.render(), 0.0f);

    // Published again, the held note stays silent until a note arrives.
    player.osc.setSoundFont(flute);
    EXPECT_EQ(SignalMeasure::peak(play(player.osc, 100)), 0.0);
    player.osc.noteOn(62, false);
    EXPECT_GT(SignalMeasure::rms(play(player.osc, 4410)), 0.01);
}

TEST(ZefSoundFontOscTest, ANewSoundFontSilencesOldZonesEvenBeforeItsResetRequestArrives)
{
    // The audio thread may see a new SoundFont a moment before the reset that
    // follows its publication; the old zones must not play the new samples.
    struct ResetArrivesLate : ZefSoundFontOsc
    {
        void resetVoices() override {}
    };
    const auto flute = loadReal("/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    const auto hum = loadReal("/usr/share/calf/sf2/Hum.sf2", 0);
    ResetArrivesLate osc;
    osc.setSoundFont(hum); // its zones play samples 0 and 1, which the flute preset has too
    osc.noteOn(60, false);
    ASSERT_GT(SignalMeasure::rms(play(osc, 1000)), 0.01);

    osc.setSoundFont(flute);
    EXPECT_EQ(SignalMeasure::peak(play(osc, 100)), 0.0);
    osc.noteOn(62, false);
    EXPECT_GT(SignalMeasure::rms(play(osc, 4410)), 0.01);
}

TEST(ZefSoundFontOscTest, PlaysWhileTheLibraryPublishesOnAnotherThread)
{
    // Meaningful under ThreadSanitizer and AddressSanitizer (a race, or a SoundFont freed while it plays).
    const auto flute = loadReal("/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    const auto fluid = loadReal("/usr/share/sounds/sf2/FluidR3_GS.sf2", 16);
    ZefSoundFontOsc osc;
    osc.setSoundFont(flute);

    std::atomic<bool> done{false};
    std::thread publisher(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                osc.pending = true;
                osc.setSoundFont({});
                osc.presetIndex = i % 2 == 0 ? 16 : 0;
                osc.resetVoices();
                osc.setSoundFont(i % 2 == 0 ? fluid : flute);
                osc.pending = false;
                std::this_thread::yield();
            }
            done = true;
        });

    bool finite = true;
    for (int n = 0; !done || n < 1000; ++n)
    {
        if (n % 64 == 0)
            osc.noteOn(static_cast<float>(50 + n % 30), n % 128 != 0);
        osc.setNote(static_cast<float>(50 + n % 30));
        finite = finite && std::isfinite(osc.render());
    }
    publisher.join();
    EXPECT_TRUE(finite);
}

TEST(ZefSoundFontOscTest, NotesAndRenderingAllocateNothing)
{
    const auto soundFont = loadReal("/usr/share/sounds/sf2/TimGM6mb.sf2", 68); // French Horns: layered zones
    Player player(soundFont, 68, 48000);
    player.osc.setStartTimes(20, 5, 30);

    const AllocationCounter counter;
    for (int n = 0; n < 48000; ++n)
    {
        if (n % 3000 == 0)
            player.osc.noteOn(static_cast<float>(40 + n / 3000), n % 9000 != 0);
        player.osc.setNote(static_cast<float>(40 + n / 3000) + 0.01f * static_cast<float>(n % 100));
        player.osc.render();
    }
    player.osc.resetVoices();
    player.osc.render();
    EXPECT_EQ(counter.count(), 0);
}

//==============================================================================
// The voice's side

TEST(ZefSoundFontOscTest, TheAttachedOscillatorTakesTheVoicesTuningAndStartTimes)
{
    ZefManager manager;
    // Edits reach the blocks by the next render at the latest.
    const auto render = [&manager]
    {
        float left[16] = {}, right[16] = {};
        manager.renderBlock(left, right, 16);
    };
    manager.setGlobalParameter(1, 442.0f);
    manager.setParameter(84, 40);
    manager.setParameter(86, 100);
    render();

    ZefSoundFontOsc osc;
    manager.getCore().attachSoundFontOsc(&osc);
    EXPECT_FLOAT_EQ(osc.tuningRatio.load(), 442.0f / 440.0f);
    EXPECT_EQ(osc.startMs.load(), 40.0f);
    EXPECT_EQ(osc.legatoStartMs.load(), 0.0f);
    EXPECT_EQ(osc.legatoXfadeMs.load(), 100.0f);

    manager.setParameter(85, 25);
    manager.setGlobalParameter(1, 435.0f);
    render();
    EXPECT_EQ(osc.legatoStartMs.load(), 25.0f);
    EXPECT_EQ(osc.startMs.load(), 40.0f);
    EXPECT_FLOAT_EQ(osc.tuningRatio.load(), 435.0f / 440.0f);

    manager.getCore().attachSoundFontOsc(nullptr);
    manager.setParameter(84, 10);
    render();
    EXPECT_EQ(osc.startMs.load(), 40.0f);
}
