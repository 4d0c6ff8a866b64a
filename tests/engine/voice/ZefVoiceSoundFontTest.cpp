/*
 * Plays SoundFont presets through the voice as the external source of source 1 and checks pitch,
 * note handling, range limits, allocation and when the oscillator is left idle. Two kinds of font
 * are used: an installed General MIDI file for realistic instruments, and a sine font built in
 * memory whose frequency is known exactly. SoundFontRig attaches the oscillator to the core and
 * turns OSC-1 down, so what is heard comes from the preset. Tests then either measure the sound or
 * look into the oscillator's blocks.
 */
#include "tests/engine/voice/VoiceRig.h"

#include "engine/voice/ZefSoundFontOsc.h"
#include "soundfont/JuceSoundFontSource.h"
#include "tests/soundfont/MemorySoundFontSource.h"
#include "tests/soundfont/Sf2Fixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace P = ZefCoreParameters;

namespace
{
// The tests that load this file assert on the result, so it has to be installed where they run.
constexpr const char* timidityFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

/** Reads a SoundFont and the sample data of one of its presets. */
std::shared_ptr<vlm::SoundFont> loadPreset(const vlm::SoundFontSource& source, int preset)
{
    std::string message;
    auto soundFont = vlm::SoundFont::load(source, message);
    EXPECT_TRUE(soundFont != nullptr) << message;
    if (soundFont != nullptr)
    {
        EXPECT_TRUE(soundFont->loadPresetSamples(preset, message)) << message;
    }
    return soundFont;
}

std::shared_ptr<vlm::SoundFont> loadPreset(const char* path, int preset)
{
    return loadPreset(vlm::JuceSoundFontSource(juce::File(path)), preset);
}

/** Frequency by autocorrelation, searched within a semitone of the expected
    one (a sampled instrument's rich waveform can cross zero more than twice
    a period). The peak lag is refined by a parabola through its neighbours. */
double autocorrelationFrequency(const std::vector<float>& x, double rate, double expectedHz)
{
    const double period = rate / expectedHz;
    // For 441 Hz at 44100 the period is 100 samples, and lags 94 to 107 are searched. The range
    // must stay below an octave, or a multiple of the period could win.
    const int lo = static_cast<int>(period / 1.06), hi = static_cast<int>(period * 1.06) + 1;
    // Leaves room for lag hi + 1, which the refinement may read. The input must be longer than hi
    // + 1 samples, or this unsigned difference wraps round.
    const size_t n = x.size() - static_cast<size_t>(hi) - 1;
    const auto correlation = [&x, n](int lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i)
            sum += static_cast<double>(x[i]) * x[i + static_cast<size_t>(lag)];
        return sum;
    };
    int best = lo;
    double bestValue = correlation(lo);
    for (int lag = lo + 1; lag <= hi; ++lag)
        if (const double c = correlation(lag); c > bestValue)
        {
            best = lag;
            bestValue = c;
        }
    const double before = correlation(best - 1), after = correlation(best + 1);
    // At a true peak the curvature is negative, and the shift leans towards the larger neighbour.
    // With 8, 10 and 9 it is 8 - 20 + 9 = -3, so the shift is 0.5 * (8 - 9) / -3, about +0.17
    // samples.
    const double curvature = before - 2.0 * bestValue + after;
    const double shift = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return rate / (best + shift);
}

double equalTempered(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/** A preset with one zone over the whole keyboard: a looping sine of 100
    frames at 44.1 kHz with root key 60, so 441 Hz at note 60. */
std::shared_ptr<vlm::SoundFont> sinePreset()
{
    Sf2Fixture fixture;
    constexpr int period = 100, periods = 40;
    for (int i = 0; i < period * periods; ++i)
        fixture.sampleData.push_back(
            static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * i / period))));
    fixture.sampleData.insert(fixture.sampleData.end(), 46, 0); // the format's guard frames
    // The loop spans all 4000 frames, which is 40 whole periods, so the jump back to the start
    // joins the wave without a step.
    fixture.samples.push_back({"Sine", 0, period * periods, 0, period * periods, 44100, 60, 0});
    constexpr int sampleModes = 54;
    // Mode 1 makes the sample loop without end; otherwise the sound would stop after 4000 frames,
    // less than a tenth of a second at the root key.
    fixture.instruments.push_back({"Sine", {{Sf2Fixture::gen(sampleModes, 1), Sf2Fixture::sampleId(0)}}});
    fixture.presets.push_back({"Sine", 0, 0, {{Sf2Fixture::instrument(0)}}});

    return loadPreset(MemorySoundFontSource(fixture.build()), 0);
}

/** The rig with a SoundFont preset as the only source: OSC-1 is balanced out
    and source 1's filter is open. */
struct SoundFontRig : VoiceRig
{
    ZefSoundFontOsc osc;

    // A rig built this way is ready to play: the preset has been handed over, the oscillator
    // attached to the core and the source change rendered out.
    explicit SoundFontRig(const std::shared_ptr<vlm::SoundFont>& soundFont, int preset = 0)
    {
        osc.setSampleRate(static_cast<float>(rate()));
        osc.presetIndex = preset;
        osc.setSoundFont(soundFont);
        core.attachSoundFontOsc(&osc);
        voice(P::extSource, 2);
        voice(P::extBalance, -100);
        render(8192); // the source crossfade
    }
};

/** The oscillator alone on a note: the reference pitch, measured over the
    same stretch of the note as the voice is. */
double oscillatorPitch(const std::shared_ptr<vlm::SoundFont>& soundFont, float note)
{
    ZefSoundFontOsc osc;
    osc.presetIndex = 0;
    osc.setSoundFont(soundFont);
    osc.noteOn(note, false);
    // No sample rate is set here, so the measurement relies on the oscillator starting out at
    // 44100.
    std::vector<float> out(static_cast<size_t>(44100 * 0.35));
    for (auto& sample : out)
        sample = osc.render();
    // Drops the first 0.1 s and keeps 0.25 s, as the voice test does, because a sampled
    // instrument's pitch may drift during the note.
    return autocorrelationFrequency(std::vector<float>(out.begin() + 4410, out.end()), 44100.0,
                                    equalTempered(note));
}
} // namespace

// The voice is compared with the oscillator played alone at the transposed note, to within 3
// cents. That leaves out the instrument's own detuning, for which the check against the ideal
// pitch allows 30 cents.
TEST(VoiceSoundFont, PresetPlaysAtItsPitchAsSourceOnesExternalSource)
{
    const auto font = loadPreset(timidityFont, 0);
    ASSERT_TRUE(font != nullptr);

    struct Case
    {
        int note, transpose;
    };
    for (const Case c : {Case{62, 0}, Case{67, 0}, Case{62, 12}, Case{74, -7}})
    {
        SoundFontRig rig(font);
        rig.voice(P::soundFontTranspose, c.transpose);
        rig.breath(127);
        rig.noteOn(c.note);
        rig.renderSeconds(0.1);
        const auto out = rig.renderSeconds(0.25);
        const double soundingNote = c.note + c.transpose;
        const double measured = autocorrelationFrequency(out, rig.rate(), equalTempered(soundingNote));
        const double reference = oscillatorPitch(font, static_cast<float>(soundingNote));
        EXPECT_NEAR(1200.0 * std::log2(measured / reference), 0.0, 3.0)
            << "note " << c.note << ", SF TRANSPOSE " << c.transpose << ": " << measured << " Hz, alone "
            << reference << " Hz";
        EXPECT_NEAR(centsFrom(measured, soundingNote), 0.0, 30.0) << "the instrument's own tuning aside";
    }
}

TEST(VoiceSoundFont, SampleRootKeyPlaysAtTheNotesPitchAtEveryRate)
{
    const auto font = sinePreset();
    ASSERT_TRUE(font != nullptr);
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int note : {48, 60, 79})
        {
            SoundFontRig rig(font);
            rig.manager.setSampleRate(rate);
            // The oscillator does not belong to the manager, so it has to be told the new rate
            // separately. Otherwise it would play off pitch.
            rig.osc.setSampleRate(static_cast<float>(rate));
            const double f = rig.playAndMeasure(note);
            // The reference is 441 Hz at note 60, the sample's own pitch at its root key, and not
            // the tempered 261.6 Hz. Note 48 therefore gives 220.5 Hz.
            EXPECT_NEAR(1200.0 * std::log2(f / (441.0 * std::pow(2.0, (note - 60) / 12.0))), 0.0, 3.0)
                << rate << " Hz, note " << note << ": " << f;
        }
}

TEST(VoiceSoundFont, NotesReachTheOscillatorOnlyWhenTheyStartOrRetrigger)
{
    const auto font = loadPreset(timidityFont, 0);
    ASSERT_TRUE(font != nullptr);
    for (bool multi : {false, true})
    {
        SoundFontRig rig(font);
        rig.voice(P::egTrigger, multi ? 1 : 0);
        rig.breath(127);
        rig.noteOn(62);
        rig.renderSeconds(0.05);
        const int firstBlock = rig.osc.getCurrentBlock();
        rig.noteOn(67); // tied
        // Read straight after the note-on, with nothing rendered in between: a retriggered note
        // takes another block, a legato one stays in the block already sounding.
        EXPECT_EQ(rig.osc.getCurrentBlock() != firstBlock, multi);
        rig.renderSeconds(0.05);
        // Either way the sounding block plays the new pitch.
        EXPECT_NEAR(rig.osc.getBlock(rig.osc.getCurrentBlock()).playNote, 67.0f, 0.05f);
        EXPECT_GT(SignalMeasure::rms(rig.renderSeconds(0.05)), 0.01);
    }
}

// 120 + 24 would be 144 and is held at 127; 10 - 24 would be -14 and is held at 0.
TEST(VoiceSoundFont, TransposedNoteIsClampedToTheMidiRange)
{
    const auto font = sinePreset();
    ASSERT_TRUE(font != nullptr);
    SoundFontRig rig(font);
    rig.voice(P::soundFontTranspose, 24);
    rig.noteOn(120);
    EXPECT_EQ(rig.osc.getNote(), 127.0f);
    // Released so that the next note starts anew; a tied note might not reach the oscillator at
    // all.
    rig.noteOff(120);
    rig.voice(P::soundFontTranspose, -24);
    rig.noteOn(10);
    EXPECT_EQ(rig.osc.getNote(), 0.0f);
}

TEST(VoiceSoundFont, RenderingWithASoundFontAllocatesNothing)
{
    const auto font = loadPreset(timidityFont, 0);
    ASSERT_TRUE(font != nullptr);
    SoundFontRig rig(font);
    // With multi trigger every note-on starts a note in the oscillator, so the counted stretch
    // covers note starts as well as steady rendering.
    rig.voice(P::egTrigger, 1);
    std::vector<float> left(256), right(256);
    const AllocationCounter counter;
    for (int block = 0; block < 40; ++block)
    {
        rig.noteOn(60 + block % 12);
        rig.breath(64 + block);
        rig.manager.renderBlock(left.data(), right.data(), 256);
    }
    EXPECT_EQ(counter.count(), 0);
    // Only the last block is measured, as proof that the run was not silent and therefore
    // trivially free of allocations.
    EXPECT_GT(SignalMeasure::rms(left.data(), left.size()), 1.0e-4);
}

// The position in the sample shows whether the oscillator was rendered, something the sound could
// not tell because the balance mutes it anyway.
TEST(VoiceSoundFont, FullOscillatorBalanceLeavesTheSoundFontUnrendered)
{
    const auto font = sinePreset();
    ASSERT_TRUE(font != nullptr);
    for (int balance : {100, 0})
    {
        SoundFontRig rig(font);
        rig.voice(P::extBalance, balance);
        // The balance moves gradually, so the ramp has to finish before the note starts. Until
        // then the SoundFont still has a share and would be rendered.
        rig.render(8192); // the balance ramp
        rig.breath(127);
        rig.noteOn(60);
        rig.render(512);
        // The sine font has a single zone, so the note uses the first voice of the block.
        const double position = rig.osc.getBlock(rig.osc.getCurrentBlock()).voices[0].position;
        // After 512 rendered samples at the root key the position should be near 512 if the rates
        // are close; 400 leaves a margin. At full balance it must not have left the start.
        if (balance == 100)
            EXPECT_EQ(position, 0.0) << "not rendered at all";
        else
            EXPECT_GT(position, 400.0) << "rendered every sample";
    }
}
