/*
 * Sends MIDI messages to the voice and checks the note, envelope, glide, breath, controller and
 * pitch bend state that follows. Some tests drive a bare ZefCore and read its fields right after
 * midiIn; others use a VoiceRig and measure the rendered sound, because an envelope restart or a
 * breath level shows only over time. Note handling is table driven: checkSequence plays a list of
 * steps into one fresh voice, so what a step expects depends on the steps before it. Glide and
 * smoothing advance only while samples are rendered, so those tests render between sending a
 * message and checking its effect.
 */
#include "tests/engine/voice/VoiceRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace P = ZefCoreParameters;

namespace
{
/** One MIDI event of a note sequence and what the voice must do with it. */
struct Step
{
    // The status is the whole byte, channel included: 0x93 is a note-on on the fourth channel.
    int status, note, velocity;
    float target;    // the current note afterwards
    int held;        // notes held afterwards
    bool retriggers; // the envelopes start again
    bool gate;       // a note sounds afterwards
};

// The steps share one voice and run in order, so inserting or moving a step changes what the later
// ones must expect.
struct Sequence
{
    const char* what;
    bool multiTrigger;
    std::vector<Step> steps;
};

/** Plays a sequence into a bare voice and checks the note state after each
    event. */
void checkSequence(const Sequence& sequence)
{
    ZefCore core;
    // The trigger mode is set before the first event, since it decides whether a tied note raises
    // the retrigger flags.
    core.setParameter(P::egTrigger, sequence.multiTrigger ? 1 : 0, 0);
    int i = 0;
    for (const auto& step : sequence.steps)
    {
        // No sample is rendered in this function, so a retrigger raised by one event could still
        // be set at the next. Clearing the flags first ties whatever is set afterwards to the
        // event just sent.
        for (auto& flag : core.egControl.flags)
            flag.retrigger = 0;
        const int pcmVoiceBefore = core.nextPcmVoice;
        core.midiIn(static_cast<std::uint8_t>(step.status), static_cast<std::uint8_t>(step.note),
                    static_cast<std::uint8_t>(step.velocity), 0);
        // The event number counts from 0, as the index in the steps table does.
        const std::string where = std::string(sequence.what) + ", event " + std::to_string(i++);
        EXPECT_EQ(core.targetNote, step.target) << where;
        EXPECT_EQ(core.heldNotes, step.held) << where;
        // Every envelope must agree: a single one that restarts or loses its gate on its own fails
        // the step.
        for (const auto& flag : core.egControl.flags)
        {
            EXPECT_EQ(flag.retrigger != 0, step.retriggers) << where;
            EXPECT_EQ(flag.gate != 0, step.gate) << where;
        }
        // A sampled-wave voice starts with every trigger.
        EXPECT_EQ(core.nextPcmVoice != pcmVoiceBefore, step.retriggers) << where;
    }
}
} // namespace

// The held count is 0 or 1 here, never the number of keys down. With 60 and then 62 pressed it
// stays 1; releasing 60 leaves 62 sounding, and releasing 62 brings it to 0. The target note
// survives the release, so the dying sound keeps its pitch. In the keyboard case the release of 67
// ends the sound although 60 and 64 are still down. A fresh voice has target 60, which is why the
// stray note-off of 50 expects 60.
TEST(VoiceMidi, MonoLastNotePriorityWithSingleAndMultiTrigger)
{
    const Sequence sequences[] = {
        {"single trigger, wind legato",
         false,
         {{0x90, 60, 100, 60, 1, true, true},
          {0x90, 62, 100, 62, 1, false, true},
          {0x80, 60, 0, 62, 1, false, true},
          {0x80, 62, 0, 62, 0, false, false}}},
        {"multi trigger, wind legato",
         true,
         {{0x90, 60, 100, 60, 1, true, true},
          {0x90, 62, 100, 62, 1, true, true},
          {0x80, 60, 0, 62, 1, true, true}, // the held note is played again
          {0x80, 62, 0, 62, 0, false, false}}},
        {"single trigger, keyboard style: the newest note wins, an older one is forgotten",
         false,
         {{0x90, 60, 100, 60, 1, true, true},
          {0x90, 64, 100, 64, 1, false, true},
          {0x90, 67, 100, 67, 1, false, true},
          {0x80, 67, 0, 67, 0, false, false},
          {0x80, 64, 0, 67, 0, false, false}}},
        {"velocity 0 is a note-off, on any channel",
         false,
         {{0x93, 60, 100, 60, 1, true, true}, {0x9C, 60, 0, 60, 0, false, false}}},
        {"a note-off of a note never played changes nothing",
         false,
         {{0x80, 50, 0, 60, 0, false, false},
          {0x90, 55, 1, 55, 1, true, true},
          {0x80, 50, 0, 55, 1, false, true}}},
        {"the same note twice in a row",
         true,
         {{0x90, 60, 100, 60, 1, true, true},
          {0x90, 60, 100, 60, 1, true, true},
          {0x80, 60, 0, 60, 0, false, false}}},
    };
    for (const auto& sequence : sequences)
        checkSequence(sequence);
}

// The second note is played while the first is still held, so the trigger mode alone decides
// whether the attack begins again.
TEST(VoiceMidi, LegatoKeepsTheEnvelopeRunningAndRetriggerRestartsIt)
{
    // A slow amplifier attack shows whether the envelope started again.
    for (bool multi : {false, true})
    {
        VoiceRig rig;
        rig.voice(P::vcaEgDepth, 100);
        rig.voice(P::vcaEgAttack, 50);
        rig.voice(P::vcaEgSustain, 100);
        rig.voice(P::egTrigger, multi ? 1 : 0);
        // The breath sets the loudness, so without it both levels would be close to silence and
        // the comparison would say nothing.
        rig.breath(127);
        rig.noteOn(60);
        rig.renderSeconds(0.5);
        // The reference level is taken after half a second, when the slow attack has had time to
        // rise.
        const double settled = SignalMeasure::rms(rig.renderSeconds(0.1));
        rig.noteOn(62);
        rig.renderSeconds(0.005); // the envelopes restart at the next control tick
        // The window is short on purpose. A longer one would let a restarted attack climb back
        // towards the settled level and blur the difference between the two modes.
        const double afterSecondNote = SignalMeasure::rms(rig.renderSeconds(0.02));
        if (multi)
            EXPECT_LT(afterSecondNote, settled * 0.3) << "retrigger restarts the attack";
        else
            EXPECT_NEAR(afterSecondNote, settled, settled * 0.2) << "legato continues";
    }
}

// Reads the gliding pitch from glideNote and, once it has arrived, confirms it from the sound as
// well.
TEST(VoiceMidi, GlideOnlyBetweenTiedNotes)
{
    VoiceRig rig;
    rig.voice(P::glideMode, 2); // FIXED
    rig.voice(P::glideTime, 100);
    rig.breath(127);

    // Detached notes: the second starts at its own pitch.
    rig.noteOn(60);
    rig.renderSeconds(0.1);
    rig.noteOff(60);
    rig.renderSeconds(0.05);
    rig.noteOn(72);
    // After a glide from 60 the value would still lie below 72 this early, so exact equality shows
    // that there was no glide.
    rig.render(64);
    EXPECT_EQ(rig.core.glideNote, 72.0f);

    // Tied notes: the pitch glides, then arrives.
    rig.noteOn(60);
    rig.renderSeconds(0.05);
    EXPECT_GT(rig.core.glideNote, 60.0f);
    EXPECT_LT(rig.core.glideNote, 72.0f);
    rig.renderSeconds(0.5);
    // The glide must land on the target exactly, not merely come close to it.
    EXPECT_EQ(rig.core.glideNote, 60.0f);
    EXPECT_NEAR(centsFrom(rig.measurePitch(0.2), 60), 0.0, 3.0);
}

// Even without a glide, the pitch moves only when the glide clock ticks, not at the moment of the
// note-on. The test works out that sample and checks the value on both sides of it.
TEST(VoiceMidi, GlideModeOffJumpsAtTheNextGlideTick)
{
    ZefCore core;
    core.setSampleRate(48000.0);
    core.setParameter(P::glideMode, 0, 0);
    float left = 0.0f, right = 0.0f;
    core.midiIn(0x90, 60, 100, 0);
    core.processOneSample(&left, &right);
    core.midiIn(0x90, 67, 100, 0);
    EXPECT_EQ(core.glideNote, 60.0f);
    // blockCountdown gives the samples left in the current 16-sample block and glideTickCounter
    // the blocks left, the current one included. With a counter of 3 and a countdown of 10, the
    // tick comes after (3 - 1) * 16 + 10 = 42 samples.
    const int samplesToTick = (core.glideTickCounter - 1) * 16 + core.blockCountdown;
    // Stops one sample short of the tick, so the old pitch must still stand; the single call
    // further down crosses it.
    for (int i = 0; i < samplesToTick - 1; ++i)
        core.processOneSample(&left, &right);
    EXPECT_EQ(core.glideNote, 60.0f);
    core.processOneSample(&left, &right);
    EXPECT_EQ(core.glideNote, 67.0f);
}

// The same held note is measured at rising breath values, so a difference in level can come only
// from the breath.
TEST(VoiceMidi, BreathIsTheLevelControl)
{
    VoiceRig rig;
    rig.noteOn(60);
    rig.breath(0);
    const double silent = SignalMeasure::rms(rig.renderSeconds(0.3));
    std::vector<double> levels;
    for (int value : {20, 60, 127})
    {
        rig.breath(value);
        // Lets the level follow the new breath value before it is measured.
        rig.renderSeconds(0.2);
        levels.push_back(SignalMeasure::rms(rig.renderSeconds(0.1)));
    }
    EXPECT_LT(silent, 1.0e-4);
    // The lower bound of 1e-6 keeps the check meaningful when the silence is exactly 0: the level
    // must then still exceed 1e-5.
    EXPECT_GT(levels[0], 10.0 * std::max(silent, 1.0e-6));
    EXPECT_GT(levels[1], levels[0] * 1.5);
    EXPECT_GT(levels[2], levels[1] * 1.2);
}

// The low byte of a controller below 32 arrives on its number plus 32, here 34 for breath on 2.
// The value changes only when a high byte arrives, which then takes in the low byte stored before
// it.
TEST(VoiceMidi, FourteenBitBreath)
{
    ZefCore core;
    core.midiIn(0xB0, 2, 100, 0);
    EXPECT_FLOAT_EQ(core.breath, 100.0f / 127.0f) << "before any low byte";
    core.midiIn(0xB0, 34, 64, 0);
    EXPECT_FLOAT_EQ(core.breath, 100.0f / 127.0f) << "the low byte waits for the next high byte";
    core.midiIn(0xB0, 2, 100, 0);
    // High byte 100 and low byte 64 give 100 * 128 + 64 = 12864, and 12864 / 16383 is about
    // 0.7852.
    EXPECT_NEAR(core.breath, (100 * 128 + 64) / 16383.0f, 1e-6f);
    EXPECT_NEAR(core.breath, 0.7852f, 1e-4f);
    // This high byte still pairs with the stored 64. Only after the low byte 127 does the repeated
    // high byte give 16383 / 16383, which is exactly full breath.
    core.midiIn(0xB0, 2, 127, 0);
    core.midiIn(0xB0, 34, 127, 0);
    core.midiIn(0xB0, 2, 127, 0);
    EXPECT_FLOAT_EQ(core.breath, 1.0f);

    // A breath controller above 31 has no low-byte partner.
    ZefCore high;
    high.breathControllerNumber = 40;
    // 72 is 40 + 32, the number a low byte would have if there were one. It must leave the breath
    // at its plain 7-bit scale.
    high.midiIn(0xB0, 72, 10, 0);
    high.midiIn(0xB0, 40, 100, 0);
    EXPECT_FLOAT_EQ(high.breath, 100.0f / 127.0f);
}

TEST(VoiceMidi, ControllerNumbersFromTheGlobalsReachTheirDestinations)
{
    struct Case
    {
        int breathNumber, glideNumber, vibratoNumber;
    };
    // The same numbers change roles from case to case, so a destination tied to a fixed controller
    // would fail. Each destination also takes 96 once.
    const Case cases[] = {{2, 5, 1}, {11, 1, 5}, {5, 2, 11}, {1, 11, 2}, {96, 5, 1}, {2, 96, 1}, {2, 5, 96}};
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.manager.setGlobalParameter(ZefGlobals::breathController, static_cast<float>(c.breathNumber));
        rig.manager.setGlobalParameter(ZefGlobals::glideController, static_cast<float>(c.glideNumber));
        rig.manager.setGlobalParameter(ZefGlobals::vibratoController, static_cast<float>(c.vibratoNumber));
        const std::string what = "breath " + std::to_string(c.breathNumber) + ", glide " +
                                 std::to_string(c.glideNumber) + ", vibrato " +
                                 std::to_string(c.vibratoNumber);

        // A distinct value on every candidate number; 96 is channel pressure.
        const auto send = [&rig](int number, int value)
        {
            if (number == 96)
                rig.midi(0xD0, value);
            else
                rig.controller(number, value);
        };
        // The three values differ, so a message that reaches the wrong destination shows up as a
        // wrong number.
        send(c.breathNumber, 100);
        send(c.glideNumber, 40);
        send(c.vibratoNumber, 70);
        // None of these numbers is assigned in any case; full values on them must leave the three
        // destinations alone.
        for (int other : {3, 4, 7, 64})
            rig.controller(other, 127);

        EXPECT_FLOAT_EQ(rig.core.breath, 100.0f / 127.0f) << what;
        EXPECT_FLOAT_EQ(rig.core.glideController, 40.0f / 127.0f) << what;
        EXPECT_FLOAT_EQ(rig.core.vibratoRaw, 70.0f / 127.0f) << what;

        // Channel pressure drives only the destinations set to 96.
        rig.midi(0xD0, 127);
        // The earlier values were all below 127, so a destination reads exactly 1 only if this
        // pressure message moved it.
        EXPECT_EQ(rig.core.breath == 1.0f, c.breathNumber == 96) << what;
        EXPECT_EQ(rig.core.glideController == 1.0f, c.glideNumber == 96) << what;
        EXPECT_EQ(rig.core.vibratoRaw == 1.0f, c.vibratoNumber == 96) << what;
    }
}

TEST(VoiceMidi, ChannelPressureAsBreathAlsoTakesControlChange96)
{
    VoiceRig rig;
    rig.manager.setGlobalParameter(ZefGlobals::breathController, 96.0f);
    rig.controller(96, 50);
    EXPECT_FLOAT_EQ(rig.core.breath, 50.0f / 127.0f);

    // And the configured breath controller is what sounds: CC 2 no longer does.
    rig.noteOn(60);
    // Full breath on the default number would make the held note sound if the voice still listened
    // to it.
    rig.controller(2, 127);
    rig.midi(0xD0, 0);
    rig.renderSeconds(0.3);
    EXPECT_LT(SignalMeasure::rms(rig.renderSeconds(0.1)), 1.0e-4);
    rig.midi(0xD0, 127);
    rig.renderSeconds(0.3);
    EXPECT_GT(SignalMeasure::rms(rig.renderSeconds(0.1)), 0.01);
}

// The 14-bit value is centred on 8192 and divided by 8192. Full down gives exactly -1, while full
// up is (16383 - 8192) / 8192, just short of 1.
TEST(VoiceMidi, PitchBendValues)
{
    ZefCore core;
    const struct
    {
        int lsb, msb;
        float expected;
    } cases[] = {{0, 64, 0.0f}, {0, 0, -1.0f}, {127, 127, 8191.0f / 8192.0f}, {1, 64, 1.0f / 8192.0f}};
    for (const auto& c : cases)
    {
        core.midiIn(0xE5, static_cast<std::uint8_t>(c.lsb), static_cast<std::uint8_t>(c.msb), 0);
        EXPECT_FLOAT_EQ(core.pitchBend, c.expected) << c.msb * 128 + c.lsb;
    }
    // The last case, one step above the centre, is still in force: 1 / 8192 is about 0.000122.
    EXPECT_NEAR(core.pitchBend, 0.000122f, 1e-6f);
}

TEST(VoiceMidi, MalformedAndSystemMessagesAreIgnored)
{
    ZefCore core;
    core.midiIn(0x90, 60, 100, 0);
    core.midiIn(0xB0, 2, 90, 0);
    // The two valid messages before this may have marked a change. With the flag cleared, a later
    // message that is taken in shows at once.
    core.changedFlag = 0;
    const struct
    {
        std::uint8_t status, data1, data2;
    } ignored[] = {
        {0xF8, 0, 0},                      // clock
        {0xF0, 0x43, 1},                   // system exclusive start
        {0x90, 200, 100},                  // note number with bit 7 set
        {0x80, 0xBC, 0},  {0xB0, 2, 0x80}, // controller value with bit 7 set
        {0xB0, 0xFF, 1},  {0xE0, 0, 0x90}, {0xD0, 0x85, 0}, {0x40, 60, 100}, // not a status byte
    };
    for (const auto& m : ignored)
    {
        core.midiIn(m.status, m.data1, m.data2, 0);
        EXPECT_EQ(core.changedFlag.load(), 0) << std::hex << int(m.status) << " " << int(m.data1);
    }
    // The state set by the two valid messages must have come through the whole list unchanged.
    EXPECT_EQ(core.targetNote, 60.0f);
    EXPECT_EQ(core.heldNotes, 1);
    EXPECT_FLOAT_EQ(core.breath, 90.0f / 127.0f);
    EXPECT_EQ(core.pitchBend, 0.0f);

    // Channel pressure and program change have one data byte: a stray second
    // byte does not matter.
    core.midiIn(0xD0, 10, 0xFF, 0);
    EXPECT_EQ(core.changedFlag.load(), 1);
    core.changedFlag = 0;
    core.midiIn(0xC0, 3, 0, 0);
    EXPECT_EQ(core.changedFlag.load(), 1) << "program change marks a change and does nothing else";
}

TEST(VoiceMidi, LinearBreathSmoothingRampsBreath)
{
    ZefManager manager;
    manager.setSampleRate(44100.0);
    manager.setGlobalParameter(ZefGlobals::breathSmoothingType, 1.0f);   // LINEAR
    manager.setGlobalParameter(ZefGlobals::breathSmoothingTime, 100.0f); // 0.2 s
    ZefCore& core = manager.getCore();
    std::vector<float> left(64), right(64);
    manager.renderBlock(left.data(), right.data(), 64);

    core.midiIn(0xB0, 2, 127, 0);
    EXPECT_EQ(core.appliedSmoothingMode, 1);
    // 0.125 x 0.2 s = 25 ms: half way after about 12.5 ms.
    const int half = static_cast<int>(0.0125 * 44100);
    std::vector<float> block(static_cast<size_t>(half + 64)), other(block.size());
    manager.renderBlock(block.data(), other.data(), half);
    EXPECT_NEAR(core.breathRamped, 0.5f, 0.05f);
    // Both calls together render 1166 samples, past the 1102.5 of the ramp, so the value must have
    // reached its end exactly.
    manager.renderBlock(block.data(), other.data(), half + 64);
    EXPECT_EQ(core.breathRamped, 1.0f);
}
