/*
 * Renders longer stretches of sound and checks properties that must hold for any setting: finite
 * and bounded output, silence after release, no allocation while rendering, and no audible trace
 * of a voice having been skipped. Most tests go through a VoiceRig or a ZefManager; the parameter
 * sweep uses BareVoice, which does the manager's per-sample ramp step itself to see the voice
 * without effects. Further tests identify the external source and hard sync by the strength of a
 * single frequency in the output.
 */
#include "tests/engine/voice/VoiceRig.h"

#include "engine/dsp/ZefInterpolator.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace P = ZefCoreParameters;

namespace
{
/** Renders in blocks of 100 samples (not a whole number of the voice's
    16-sample blocks, so waking it must bring its clocks forward), optionally
    keeping the voice from ever being skipped (a change before every block
    wakes it). */
std::vector<float> renderBlocks(VoiceRig& rig, double seconds, bool keepAwake, bool* everSkipped = nullptr)
{
    std::vector<float> out;
    constexpr int blockSize = 100;
    std::vector<float> left(blockSize), right(blockSize);
    // Only whole blocks are rendered: at 44100 Hz, 0.3 s gives 132 blocks, or 13200 samples.
    const int blocks = static_cast<int>(seconds * rig.rate() / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        // Set before each block, not once, because a voice at rest would otherwise be skipped
        // again.
        if (keepAwake)
            rig.core.changedFlag = 1;
        // The buffers carry the input in as well as the output back, so the last block's sound
        // would otherwise be fed to the voice as external input.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        rig.manager.renderBlock(left.data(), right.data(), blockSize);
        out.insert(out.end(), left.begin(), left.end());
        // The flag is only ever raised here; the caller has to start it at false.
        if (everSkipped != nullptr && rig.core.skipState)
            *everSkipped = true;
    }
    return out;
}

/** A bare voice on its own ramp list, every parameter at its default. */
struct BareVoice
{
    // Declared before the core, which is given its address, so it is destroyed after the core.
    ZefInterpolator ramps;
    ZefCore core;

    explicit BareVoice(double rate = 44100.0)
    {
        core.setInterpolator(&ramps);
        for (int i = 0; i < P::count; ++i)
            core.setParameter(i, core.getParameterDefault(i), 0);
        core.setSampleRate(rate);
    }

    // The input is held constant for the whole stretch, and the returned samples are the left
    // channel, after checking that the right one is identical.
    std::vector<float> render(int n, float input = 0.0f)
    {
        std::vector<float> out(static_cast<size_t>(n));
        for (auto& sample : out)
        {
            float left = input, right = input;
            core.processOneSample(&left, &right);
            EXPECT_EQ(left, right);
            sample = left;
            // The ramps move one step per sample. With no manager here to advance them, parameters
            // would stay at their old values without this call.
            ramps.tick();
        }
        return out;
    }
};
} // namespace

// Two voices receive the same events, and one of them is kept from being skipped. The other must
// match it sample for sample, both at rest and after waking, and end with the same clocks.
TEST(VoicePlay, IdleVoiceIsSkippedAndWakesSeamlessly)
{
    VoiceRig skipping, awake;
    for (VoiceRig* rig : {&skipping, &awake})
    {
        rig->voice(P::glideMode, 2); // glide, to have the glide clock matter
        rig->breath(127);
        rig->noteOn(60);
        rig->noteOn(67);
        renderBlocks(*rig, 0.3, false);
        // Releasing the newest note ends the sound even though 60 was never released, so the voice
        // can come to rest.
        rig->noteOff(67);
        rig->breath(0);
    }

    bool skipped = false, awakeSkipped = false;
    const auto restA = renderBlocks(skipping, 2.0, false, &skipped);
    const auto restB = renderBlocks(awake, 2.0, true, &awakeSkipped);
    // Without a skip the two renderings would be equal for a trivial reason, so the test stops
    // here.
    ASSERT_TRUE(skipped) << "the resting voice is skipped";
    EXPECT_FALSE(awakeSkipped);
    EXPECT_TRUE(skipping.core.skipState);
    EXPECT_GT(skipping.core.skippedSamples, 0);
    EXPECT_EQ(restA, restB);

    // A note wakes the voice at the next block; from there on both play alike,
    // sample for sample.
    for (VoiceRig* rig : {&skipping, &awake})
    {
        rig->noteOn(64);
        // Tied to 64, so the pitch glides down. A glide clock off by one block would move the
        // pitch at other samples and break the comparison.
        rig->noteOn(57);
        rig->breath(100);
    }
    const auto playA = renderBlocks(skipping, 0.3, false);
    const auto playB = renderBlocks(awake, 0.3, false);
    EXPECT_FALSE(skipping.core.skipState);
    EXPECT_GT(SignalMeasure::rms(playA), 0.01);
    EXPECT_EQ(playA, playB);
    // Equal sound might hide a clock that has not yet mattered, so the counters are compared too.
    // A block of 100 samples is six voice blocks and 4 samples, so the phase shifts with every
    // call.
    EXPECT_EQ(skipping.core.blockCountdown, awake.core.blockCountdown);
    EXPECT_EQ(skipping.core.egControl.tickCounter, awake.core.egControl.tickCounter);
    EXPECT_EQ(skipping.core.glideTickCounter, awake.core.glideTickCounter);
    // The noise generator must also have moved on as if the skipped samples had been rendered.
    EXPECT_EQ(skipping.core.noiseState, awake.core.noiseState);
}

TEST(VoicePlay, ReleasedVoiceLetsTheFilterTailDieThenRests)
{
    VoiceRig rig;
    rig.voice(P::filterType, 1); // the all-pass chain with feedback rings on
    rig.breath(127);
    rig.noteOn(60);
    rig.renderSeconds(0.2);
    rig.noteOff(60);
    rig.breath(0);
    rig.renderSeconds(1.5);
    EXPECT_TRUE(rig.core.filterSilent);
    // The states must be exactly zero, not merely small, and the output that follows must be
    // exactly zero as well.
    EXPECT_TRUE(rig.filterStatesAreZero());
    EXPECT_EQ(SignalMeasure::peak(rig.renderSeconds(0.1)), 0.0);
}

TEST(VoicePlay, BreathZeroEveryBlockAfterANoteLeavesNoStateSubnormal)
{
    // A controller that keeps sending breath 0 wakes the released voice every
    // block, so its states go on decaying for as long as it sends. A state
    // that settles among the subnormal numbers (the scope DC blockers would
    // stick near 2e-42 after some seven seconds) makes this silence cost
    // more than playing on many processors.
    VoiceRig rig(48000.0);
    rig.breath(100);
    rig.noteOn(60);
    rig.renderSeconds(1.0);
    rig.noteOff(60);

    std::vector<float> tail;
    // 480000 / 256 is exactly 1875 blocks, or ten seconds, well past the seven after which a state
    // could stick.
    for (int block = 0; block < 10 * 48000 / 256; ++block)
    {
        rig.breath(0);
        const auto out = rig.render(256);
        tail.insert(tail.end(), out.begin(), out.end());
    }
    // The output alone is not enough: an internal state can be subnormal while nothing of it is
    // heard, so the scope and filter states are checked separately.
    EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(tail));
    for (const auto& buffer : rig.core.scopeBuffers)
        EXPECT_TRUE(SignalMeasure::allFiniteAndNormal({buffer.previousInput, buffer.previousOutput}))
            << buffer.previousOutput;
    EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(
        std::vector<float>(std::begin(rig.core.filter.chain), std::end(rig.core.filter.chain))));
}

TEST(VoicePlay, RenderingAllocatesNothing)
{
    VoiceRig rig(48000.0);
    // Allocated before the counter exists, so that the test's own buffers are not counted.
    std::vector<float> left(256), right(256);
    for (int accuracy : {0, 1, 2})
    {
        rig.manager.setGlobalParameter(ZefGlobals::accuracy, static_cast<float>(accuracy));
        // Created anew for each accuracy and after the change itself, so only the messages and the
        // rendering are counted.
        const AllocationCounter counter;
        for (int block = 0; block < 60; ++block)
        {
            if (block == 0)
                rig.noteOn(60);
            if (block == 40)
                rig.noteOff(60);
            // Breath, bend and controller 1 change in every block, so that message handling is
            // covered together with note-on, release and plain rendering.
            rig.breath((block * 13) % 128);
            rig.midi(0xE0, 0, 64 + block % 32);
            rig.controller(1, block % 100);
            rig.manager.renderBlock(left.data(), right.data(), 256);
        }
        EXPECT_EQ(counter.count(), 0) << "accuracy " << accuracy;
        EXPECT_EQ(rig.core.oversampling, accuracy == 0 ? 4 : accuracy == 1 ? 16 : 64);
    }
}

TEST(VoicePlay, EveryBuiltInProgramPlaysFiniteBoundedSound)
{
    for (int program = 0; program < ZefManager::numFactoryPrograms; ++program)
    {
        // A new manager for each program keeps effect tails and controller values of one from
        // leaking into the next.
        ZefManager manager;
        manager.setSampleRate(48000.0);
        manager.setCurrentProgram(program);
        const auto send = [&manager](int status, int data1, int data2)
        {
            manager.midiIn(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                           static_cast<std::uint8_t>(data2));
        };
        std::vector<float> out;
        std::vector<float> left(480), right(480);
        send(0xB0, 2, 100);
        send(0x90, 60, 100);
        // A block lasts 10 ms, so the note is held for one second and its release is followed for
        // half a second.
        for (int block = 0; block < 150; ++block)
        {
            if (block == 100)
                send(0x80, 60, 0);
            send(0xB0, 1, block % 64); // vibrato
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            manager.renderBlock(left.data(), right.data(), 480);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        const std::string name = "program " + std::to_string(program) + " " + manager.getProgramName(program);
        const bool finite = SignalMeasure::allFiniteAndNormal(out);
        EXPECT_TRUE(finite) << name;
        EXPECT_LE(SignalMeasure::peak(out), 4.0)
            << name << ": the voice gives at most 1, the effects add to it";
        EXPECT_GT(SignalMeasure::rms(out), 1.0e-3) << name << " sounds";
        // The sound is written to a file only when a check has failed, so that it can be listened
        // to.
        if (!finite || SignalMeasure::peak(out) > 4.0)
            SignalMeasure::writeDebugWav(out, 48000.0, "program" + std::to_string(program));
    }
}

TEST(VoicePlay, EveryParameterAtItsExtremesGivesFiniteClampedOutput)
{
    struct Setting
    {
        int index, value;
    };
    std::vector<std::vector<Setting>> cases;
    {
        // Used only to read the parameter limits; each case below plays on a voice of its own.
        ZefCore ranges;
        std::vector<Setting> allMin, allMax;
        for (int i = 0; i < P::count; ++i)
        {
            // Each parameter is tried alone at both ends with the rest at the values set below.
            // The two long lists then move all of them together, which can bring out combinations
            // that single changes miss.
            cases.push_back({{i, ranges.getParameterMin(i)}});
            cases.push_back({{i, ranges.getParameterMax(i)}});
            allMin.push_back({i, ranges.getParameterMin(i)});
            allMax.push_back({i, ranges.getParameterMax(i)});
        }
        cases.push_back(allMin);
        cases.push_back(allMax);
    }

    for (const auto& settings : cases)
    {
        BareVoice voice;
        // Set before the case's own settings, so that a case about one of these two parameters
        // overrides it.
        voice.core.setParameter(P::extBalance, 0, 0); // half external
        voice.core.setParameter(P::extSource, 1, 0);  // noise
        for (const auto& s : settings)
            voice.core.setParameter(s.index, s.value, 0);
        voice.core.midiIn(0xB0, 2, 127, 0);
        voice.core.midiIn(0xB0, 1, 127, 0);
        voice.core.midiIn(0xE0, 127, 127, 0);
        voice.core.midiIn(0x90, 60, 100, 0);
        auto out = voice.render(2000, 0.5f);
        // The highest note is tied to the first while bend and input swing to the other side, to
        // strain the voice in the middle of a note.
        voice.core.midiIn(0x90, 127, 100, 0);
        voice.core.midiIn(0xE0, 0, 0, 0);
        const auto high = voice.render(1000, -0.5f);
        voice.core.midiIn(0x80, 127, 0, 0);
        const auto released = voice.render(1000);
        out.insert(out.end(), high.begin(), high.end());
        out.insert(out.end(), released.begin(), released.end());

        // The two long lists are told apart by the sign of parameter 0 alone, so the label depends
        // on that parameter having a negative minimum.
        const std::string what =
            settings.size() == 1
                ? "parameter " + std::to_string(settings[0].index) + " = " + std::to_string(settings[0].value)
                : (settings[0].value < 0 ? "all minimum" : "all maximum");
        EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(out)) << what;
        // The voice on its own is held to 1, whereas whole programs are allowed 4 because effects
        // follow it.
        EXPECT_LE(SignalMeasure::peak(out), 1.0) << what;
    }
}

TEST(VoicePlay, ExternalSourcesReachSourceOne)
{
    // OSC-1 balanced out: source 1 plays the external source alone.
    constexpr double inputHz = 1000.0;
    const auto renderWithInput = [](VoiceRig& rig, int n)
    {
        std::vector<float> left(static_cast<size_t>(n)), right(left.size());
        // The sine starts at phase zero in every call, so the input jumps between one call and the
        // next.
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * inputHz * i / rig.rate()));
        rig.manager.renderBlock(left.data(), right.data(), n);
        return left;
    };

    struct Case
    {
        const char* what;
        int source;
        bool inputHeard;
        bool sounds;
    };
    for (const Case c : {Case{"INPUT", 0, true, true}, Case{"NOISE", 1, false, true},
                         Case{"SOUNDFONT without a SoundFont: the sampled wave", 2, false, true}})
    {
        VoiceRig rig;
        rig.manager.setParameter(P::extBalance, -100);
        rig.manager.setParameter(P::extSource, c.source);
        rig.breath(127);
        rig.noteOn(48);
        // The first stretch is thrown away; it gives the balance and source changes time to finish
        // before the measurement.
        renderWithInput(rig, 8192);
        const auto out = renderWithInput(rig, 8192);
        const double level = SignalMeasure::rms(out);
        const double atInput = SignalMeasure::componentLevel(out, inputHz, rig.rate());
        EXPECT_GT(level, 1.0e-3) << c.what;
        // If all the sound were at the input's frequency, its amplitude would be the RMS level
        // times the square root of 2. At least half of that is asked for.
        if (c.inputHeard)
            EXPECT_GT(atInput, 0.5 * level * std::sqrt(2.0)) << c.what;
        else
            EXPECT_LT(atInput, 0.1 * level) << c.what;
    }
}

// A reset by OSC-2 makes OSC-1 repeat at OSC-2's period, which puts energy at a frequency that a
// free OSC-1 does not contain.
TEST(VoicePlay, HardSyncLocksOscillatorOneToOscillatorTwo)
{
    // OSC-1 a fifth above OSC-2; only source 1 is heard.
    for (bool sync : {false, true})
    {
        VoiceRig rig;
        rig.voice(P::oscWave, 0); // SAW
        rig.voice(P::oscFreq, 7);
        rig.voice(P::synchronize, sync ? 1 : 0);
        rig.breath(127);
        rig.noteOn(57);
        rig.renderSeconds(0.1);
        const auto out = rig.renderSeconds(0.3);
        // Note 57 is 220 Hz. OSC-1 runs seven semitones higher, at about 330 Hz, so without sync
        // there is nothing at 220 Hz.
        const double master = 440.0 * std::pow(2.0, (57 - 69) / 12.0);
        const double atMaster = SignalMeasure::componentLevel(out, master, rig.rate());
        const double level = SignalMeasure::rms(out);
        if (sync)
            EXPECT_GT(atMaster, 0.2 * level) << "the synced wave repeats at the master's period";
        else
            EXPECT_LT(atMaster, 0.01 * level) << "a free fifth has nothing at the lower pitch";
    }
}
