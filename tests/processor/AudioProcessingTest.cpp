/*
 * Runs audio blocks through the processor and checks what the engine holds or renders afterwards.
 * A typical test gives the engine a known starting value, puts raw MIDI or SysEx messages in a
 * buffer, processes a block and reads the value back. A recording subclass notes the spans into
 * which a block is divided, which shows when an event took effect. Messages also arrive through
 * the processor's own queue, which the next block empties into the engine. SoundFont loading needs
 * the message loop, so the tests that depend on it pump messages before they judge the result.
 */
#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFactoryPrograms.h"
#include "engine/ZefGlobals.h"
#include "engine/voice/ZefCore.h"
#include "engine/output/ZefNoiseLoop.h"
#include "processor/ParameterMessages.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <thread>

using vlm::test::ProcessorTest;
using vlm::test::shortMessage;
namespace message = vlm::parameterMessage;

namespace
{
/** Records every span the engine renders, and the value of one parameter
    at the moment the span starts. */
class SpanRecordingProcessor : public ZEFAudioProcessor
{
public:
    struct Span
    {
        int start, length, watchedValue;
        bool operator==(const Span& other) const
        {
            return start == other.start && length == other.length && watchedValue == other.watchedValue;
        }
    };
    // Has to point at the first sample of channel 0 of the buffer about to be processed. Set it
    // again for each new buffer, since a span's start is a distance from this pointer and means
    // nothing across two buffers.
    const float* blockStart = nullptr;
    int watchedParameter = 5;
    std::vector<Span> spans;

protected:
    void renderEngine(float* left, float* right, int numSamples) noexcept override
    {
        // The value is read before the base class renders, so it is the one the span is rendered
        // with. With blockStart at the buffer's first sample, a call whose left pointer is 16
        // samples further on records a start of 16.
        spans.push_back({static_cast<int>(left - blockStart), numSamples, getEngine().getParameter(watchedParameter)});
        ZEFAudioProcessor::renderEngine(left, right, numSamples);
    }
};

juce::MidiMessage parameterSysEx(int block, int index, int value)
{
    const auto bytes = message::encodeSysEx(block, index, value);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// Takes the bytes exactly as given, framing and checksum included, so that a test can send
// malformed messages that the encoder behind parameterSysEx would not produce.
juce::MidiMessage rawSysEx(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes(values.begin(), values.end());
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// All messages share one position. The buffer keeps events of equal position in the order they
// were added, which the NRPN sequences rely on: parameter number first, then data.
juce::MidiBuffer midiOf(std::initializer_list<juce::MidiMessage> messages, int position = 0)
{
    juce::MidiBuffer midi;
    for (const auto& m : messages)
        midi.addEvent(m, position);
    return midi;
}
} // namespace

// An event's position is rounded down to a multiple of 16: 15 becomes 0 and 31 becomes 16. The
// block is divided only where an event falls, so the rest after sample 16 is one call of 512 - 16
// = 496 samples and not a run of 16-sample calls.
TEST_F(ProcessorTest, EventsTakeEffectOnTheSixteenSampleGrid)
{
    auto processor = makeProcessor<SpanRecordingProcessor>();
    prepare(*processor, 48000.0, 512);
    using Span = SpanRecordingProcessor::Span;

    const struct
    {
        int position;
        std::vector<Span> expected;
    } cases[] = {
        {-1, {{0, 512, 0}}},                 // no MIDI: one call for the whole block
        {15, {{0, 512, 1}}},                 // applies before any audio
        {16, {{0, 16, 0}, {16, 496, 1}}},    // after the first 16 samples
        {31, {{0, 16, 0}, {16, 496, 1}}},    // the same grid point
        {600, {{0, 512, 0}}},                // past the end: after the whole block
    };
    for (const auto& c : cases)
    {
        // The cases share one processor, and most of them leave the parameter at 1. Without this
        // reset the next case could not tell an applied event from an old value.
        processor->getEngine().setParameter(5, 0);
        juce::AudioBuffer<float> buffer(2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        if (c.position >= 0)
            midi.addEvent(parameterSysEx(message::flatTarget, 5, 1), c.position);
        processor->spans.clear();
        // Room for the spans is made beforehand, because renderEngine is noexcept and appends to
        // this vector from inside the block.
        processor->spans.reserve(8);
        processor->blockStart = buffer.getReadPointer(0);
        processor->processBlock(buffer, midi);
        EXPECT_EQ(processor->spans, c.expected) << "event at " << c.position;
        EXPECT_TRUE(midi.isEmpty());
        // The event at 600 lies outside the 512 samples, so no span shows it. Reading the engine
        // after the block proves that it was applied and not dropped.
        EXPECT_EQ(processor->getEngine().getParameter(5), c.position >= 0 ? 1 : 0);
    }
}

TEST_F(ProcessorTest, InjectedEventsFollowTheHostsEventsAtSampleZero)
{
    auto processor = makeProcessor<SpanRecordingProcessor>();
    prepare(*processor, 48000.0, 256);
    // Host: SYNC 1 at sample 0, then 0 at sample 32; injected: SYNC via NRPN to 1
    // between them. The host's later event wins.
    processor->getEngine().setParameter(5, 0);
    processor->sendParameterToDevice(5); // queues the current value 0 as NRPN
    // The queued message keeps the 0 it was made with. With the engine now at 1 and the host
    // sending 1 at sample 0, a first span that shows 0 can only come from the queue, applied after
    // the host's event.
    processor->getEngine().setParameter(5, 1);
    juce::MidiBuffer midi;
    midi.addEvent(parameterSysEx(message::flatTarget, 5, 1), 0);
    midi.addEvent(parameterSysEx(message::flatTarget, 5, 1), 32);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    processor->blockStart = buffer.getReadPointer(0);
    processor->processBlock(buffer, midi);
    using Span = SpanRecordingProcessor::Span;
    // The injected echo of 0 comes after the host's 1 at sample 0.
    EXPECT_EQ(processor->spans, (std::vector<Span>{{0, 32, 0}, {32, 224, 1}}));
}

// The last byte before F7 is a checksum that brings the bytes after F0 to zero modulo 256. In the
// flat case 05+10+01+7F+05+40+00 is DA, and DA+26 is 100 in hexadecimal. The short message lacks a
// 00 byte, so its sum still holds and its length alone gives it away. For NRPN, controller 6 times
// 128 plus controller 38, less 8192, is the value: 0x62 and 0x30 give 12592 - 8192 = 4400, tenths
// of 440.0. MSB 1 with index 5 reaches parameter 114, so that block starts at 109.
TEST_F(ProcessorTest, SysExAndNrpnMessagesSetParametersAndGlobals)
{
    auto processor = makeProcessor();
    prepare(*processor);
    auto& engine = processor->getEngine();

    const struct
    {
        const char* what;
        std::vector<juce::MidiMessage> messages;
        int parameter;   // -1: a global
        int global;
        // Held as a float to serve globals as well; for a parameter it is cast back to int before
        // the comparison. Where a message must be refused, this is the value set at the top of the
        // loop.
        float expected;  // the value afterwards
    } cases[] = {
        {"flat SysEx", {rawSysEx({0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x26, 0xF7})}, 5, 0, 0},
        {"block SysEx", {rawSysEx({0xF0, 0x05, 0x10, 0x01, 0x00, 0x02, 0x40, 0x03, 0xA5, 0xF7})}, 2, 0, 3},
        // As a host that passes the F0 on reaches the instrument through the
        // framework's VST3 client, which frames the bytes again.
        {"SysEx framed twice",
         {rawSysEx({0xF0, 0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x00, 0x26, 0xF7})}, 5, 0, 0},
        {"wrong checksum", {rawSysEx({0xF0, 0x05, 0x10, 0x01, 0x00, 0x02, 0x40, 0x03, 0xA4, 0xF7})}, 2, 0, 1},
        {"block 6", {parameterSysEx(6, 0, 1)}, 109, 0, 1},
        {"block 0 index 109", {parameterSysEx(0, 109, 5)}, 109, 0, 1},
        {"short SysEx", {rawSysEx({0xF0, 0x05, 0x10, 0x01, 0x7F, 0x05, 0x40, 0x26, 0xF7})}, 5, 0, 1},
        {"clamped SysEx", {parameterSysEx(message::flatTarget, 4, 500)}, 4, 0, 100},
        {"NRPN global", {shortMessage(0xB0, 99, 126), shortMessage(0xB0, 98, 1), shortMessage(0xB0, 38, 0x30),
                         shortMessage(0xB0, 6, 0x62)}, -1, 1, 440.0f},
        {"NRPN global beyond range",
         {shortMessage(0xB0, 99, 126), shortMessage(0xB0, 98, 1), shortMessage(0xB0, 38, 0x7F),
          shortMessage(0xB0, 6, 0x7F)}, -1, 1, 445.0f},
        {"data LSB alone", {shortMessage(0xB0, 38, 5)}, 5, 0, 1},
        {"MSB 1 reaches a later block", {shortMessage(0xB1, 99, 1), shortMessage(0xB1, 98, 5),
                                          shortMessage(0xB1, 38, 7), shortMessage(0xB1, 6, 0x40)}, 114, 0, 7},
    };
    for (const auto& c : cases)
    {
        // All cases run on one processor, so what an earlier message changed is put back first.
        // The values differ from what an accepted message would leave in the refused cases, such
        // as 1 against the 3 carried by the wrong checksum.
        engine.setParameter(2, 1);
        engine.setParameter(5, 1);
        engine.setParameter(109, 1);
        engine.setParameter(114, 0);
        engine.setParameter(4, 0);
        engine.setGlobalParameter(1, 441.0f);
        juce::MidiBuffer midi;
        for (const auto& m : c.messages)
            midi.addEvent(m, 0);
        render(*processor, 64, midi);
        if (c.parameter >= 0)
            EXPECT_EQ(engine.getParameter(c.parameter), static_cast<int>(c.expected)) << c.what;
        else
            EXPECT_FLOAT_EQ(engine.getGlobalParameter(c.global), c.expected) << c.what;
    }
}

// Needs a fresh processor, because a parameter number chosen by controllers 98 and 99 would stay
// chosen. The data pair is complete and in its usual order, so the missing number is the one
// reason to ignore it. Comparing the whole record catches a write to any parameter.
TEST_F(ProcessorTest, ControllerSixBeforeAnyParameterNumberChangesNothing)
{
    auto processor = makeProcessor();
    prepare(*processor);
    const auto before = processor->getEngine().getEditBuffer();
    render(*processor, 64, midiOf({shortMessage(0xB0, 38, 1), shortMessage(0xB0, 6, 0x41)}));
    const auto after = processor->getEngine().getEditBuffer();
    EXPECT_EQ(0, std::memcmp(before.bytes(), after.bytes(), ProgramRecord::size));
}

TEST_F(ProcessorTest, ProgramChangesFollowTheReceiveSetting)
{
    auto processor = makeProcessor();
    prepare(*processor);
    auto& engine = processor->getEngine();

    engine.setGlobalParameter(ZefGlobals::receiveProgramChange, 0.0f);
    render(*processor, 64, midiOf({shortMessage(0xC0, 7)}));
    EXPECT_EQ(engine.getCurrentProgram(), 0);

    engine.setGlobalParameter(ZefGlobals::receiveProgramChange, 1.0f);
    // Sent on channel 4, where the refused one was on channel 1, so acceptance does not depend on
    // the first channel.
    render(*processor, 64, midiOf({shortMessage(0xC3, 7)}));
    EXPECT_EQ(engine.getCurrentProgram(), 7);
    const auto edit = engine.getEditBuffer(), stored = engine.getProgram(7);
    // Compares the parameter bytes alone and leaves out the rest of the record.
    EXPECT_EQ(0, std::memcmp(edit.bytes(), stored.bytes(), ProgramRecord::numParameters));
}

// The engine's rate is held between 22050 and 384000. NaN fails every ordered comparison, so a
// plain clamp could let it through; it has to end at the lower limit.
TEST_F(ProcessorTest, PrepareSetsTheEngineRateAndTheNoiseLoopFollowsTheHostRate)
{
    auto processor = makeProcessor();
    const struct
    {
        double hostRate, engineRate;
    } cases[] = {{8000.0, 22050.0}, {std::nan(""), 22050.0}, {500000.0, 384000.0}, {48000.0, 48000.0}};
    for (const auto& c : cases)
    {
        processor->prepareToPlay(c.hostRate, 256);
        EXPECT_EQ(processor->getEngine().getCore().sampleRate, c.engineRate) << c.hostRate;
    }
    // The table ended at 48000, so the loop has to be made anew for this rate. The host rate is
    // below the engine's lower limit here, which sets the two rates apart.
    processor->prepareToPlay(8000.0, 256);
    EXPECT_EQ(processor->getEngine().noiseLoop.left.size(), 91988u);
}

TEST_F(ProcessorTest, AMonoInputPlaysOnBothSides)
{
    auto processor = makeProcessor();
    processor->setPlayConfigDetails(1, 2, 48000.0, 256);
    processor->prepareToPlay(48000.0, 256);
    processor->getEngine().setParameter(7, -100); // EXT BALANCE: all input
    juce::AudioBuffer<float> buffer(2, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample(0, i, 0.5f * std::sin(i * 0.1f));
    // The block is processed in place: channel 0 brings the mono input in, and channel 1 exists
    // for output alone. It starts silent, so a right side equal to the left must have been written
    // by the processor.
    buffer.clear(1, 0, 256);
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    // Whatever the voice makes of it, the input reached both channels alike.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(0, i), buffer.getSample(1, i)) << i;
}

TEST_F(ProcessorTest, NoOutputChannelRendersNothingAndClearsTheMidi)
{
    auto processor = makeProcessor<SpanRecordingProcessor>();
    processor->setPlayConfigDetails(0, 0, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(0, 64);
    auto midi = midiOf({shortMessage(0x90, 60, 100)});
    processor->processBlock(buffer, midi);
    EXPECT_TRUE(processor->spans.empty());
    // The messages must be consumed even though nothing is rendered, as they are in a block with
    // output.
    EXPECT_TRUE(midi.isEmpty());
}

TEST_F(ProcessorTest, EchoQueuesNrpnThatTheAudioThreadAppliesAgain)
{
    auto processor = makeProcessor();
    prepare(*processor);
    auto& engine = processor->getEngine();
    engine.setParameter(0, -1);
    processor->sendParameterToDevice(0);
    engine.setGlobalParameter(9, 0.251f);
    processor->sendGlobalParameterToDevice(9);

    // What the queue holds, through a block: the engine applies it unchanged.
    engine.setParameter(0, 5);
    engine.setGlobalParameter(9, 0.6f);
    render(*processor, 64);
    EXPECT_EQ(engine.getParameter(0), -1);
    EXPECT_FLOAT_EQ(engine.getGlobalParameter(9), 0.251f) << "the echo rounds, never moves a global a step down";

    // A value travels as 8192 plus itself in two 7-bit halves. For -1 that is 8191 = 63 * 128 +
    // 127, hence 0x3F in controller 6 and 0x7F in controller 38. The parameter number goes first
    // and controller 6 last.
    const auto echo = message::nrpn(message::flatMsb, 0, -1);
    const std::array<std::array<std::uint8_t, 3>, 4> expected{
        {{0xB0, 0x62, 0x00}, {0xB0, 0x63, 0x7F}, {0xB0, 0x26, 0x7F}, {0xB0, 0x06, 0x3F}}};
    EXPECT_EQ(echo, expected);
    const auto a4 = message::nrpn(message::globalMsb, 1, ZefGlobals::toTransport(1, 440.0f));
    const std::array<std::array<std::uint8_t, 3>, 4> expectedA4{
        {{0xB0, 0x62, 0x01}, {0xB0, 0x63, 0x7E}, {0xB0, 0x26, 0x30}, {0xB0, 0x06, 0x62}}};
    EXPECT_EQ(a4, expectedA4);
}

TEST_F(ProcessorTest, NotesCarryTheSoundFontSource)
{
    auto processor = makeProcessor();
    prepare(*processor, 48000.0, 512);
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    auto* library = processor->getSoundFontLibrary();

    // The plain voice's sources silent: only the SoundFont can sound.
    auto& engine = processor->getEngine();
    engine.setParameter(7, -100); // EXT BALANCE all external
    engine.setParameter(51, 0);   // S2 OUT LEVEL
    // Plays one note with the chosen external source and returns its level, so both sources are
    // measured in the same way. Breath, controller 2, is raised along with the note.
    auto silentBlock = [&](bool withSoundFont)
    {
        if (withSoundFont)
            processor->selectSoundFont(file.getFileName(), 0);
        else
            processor->getHostParameter(8).setValueNotifyingHost(0.0f);
        vlm::test::pumpUntil(
            [&] { return !withSoundFont || library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; });
        juce::MidiBuffer on;
        on.addEvent(shortMessage(0x90, 60, 100), 0);
        on.addEvent(shortMessage(0xB0, 2, 110), 0);
        std::vector<float> out;
        for (int block = 0; block < 40; ++block)
        {
            auto buffer = render(*processor, 512, block == 0 ? on : juce::MidiBuffer());
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        juce::MidiBuffer off;
        off.addEvent(shortMessage(0x80, 60, 0), 0);
        render(*processor, 512, off);
        // 200 blocks of 512 samples are about 2.1 seconds at 48000 Hz, time for the released note
        // to fade before the next measurement begins.
        for (int block = 0; block < 200; ++block)
            render(*processor, 512);
        // Measures the second half, 10240 of 20480 samples, to leave out the start of the note.
        return SignalMeasure::rms(out.data() + out.size() / 2, out.size() / 2);
    };
    const double withInput = silentBlock(false);
    const double withSoundFont = silentBlock(true);
    // The input run may measure exactly zero, and ten times zero would let the faintest noise
    // pass. The added 1e-3 sets a floor for that case.
    EXPECT_GT(withSoundFont, 10.0 * withInput + 1e-3) << withInput << " " << withSoundFont;
}

TEST_F(ProcessorTest, ProcessBlockAllocatesNothing)
{
    auto processor = makeProcessor();
    prepare(*processor, 48000.0, 512);
    juce::MidiBuffer midi;
    // The MIDI storage is reserved here and the audio buffer made once outside the loop, so that
    // the test's own containers do not disturb the count.
    midi.ensureSize(4096);
    juce::AudioBuffer<float> buffer(2, 512);
    // Warm up once: the first block may take its first look at anything.
    processor->processBlock(buffer, midi);

    for (int round = 0; round < 20; ++round)
    {
        midi.clear();
        midi.addEvent(shortMessage(0x90, 60 + round % 12, 100), 3);
        midi.addEvent(shortMessage(0xC0, round % 8), 40);
        midi.addEvent(parameterSysEx(message::flatTarget, 10, round), 100);
        for (const auto& m : message::nrpn(message::flatMsb, 11, round))
            midi.addEvent(shortMessage(m[0], m[1], m[2]), 200);
        processor->sendParameterToDevice(12);
        processor->injectMidiMessage(0xB0, 2, static_cast<std::uint8_t>(round));
        buffer.clear();
        // Created after the messages are built and queued, since building a SysEx message may
        // allocate. What it counts is the block itself, with notes, a program change, SysEx, NRPN
        // and both ways of injecting in it.
        AllocationCounter counter;
        processor->processBlock(buffer, midi);
        EXPECT_EQ(counter.count(), 0) << "round " << round;
    }
}

TEST_F(ProcessorTest, AProgramChangeWithoutAViewBringsItsSoundFont)
{
    auto processor = makeProcessor();
    prepare(*processor);
    auto* library = processor->getSoundFontLibrary();
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    processor->setCurrentProgram(6);
    processor->selectSoundFont(file.getFileName(), 1);
    // Storing keeps the SoundFont choice with program 6. Going back to program 0 afterwards makes
    // the later program change a real one.
    processor->getEngine().storeProgram(6);
    processor->setCurrentProgram(0);
    ASSERT_TRUE(library->getProgramAssignment(6).file.isNotEmpty());

    // The host's MIDI chooses program 6; no editor runs the change pump. The
    // block runs on a thread of its own: the threading rule never lets the
    // audio thread call listeners, even where it is the message thread.
    std::thread audio([&] { render(*processor, 64, midiOf({shortMessage(0xC0, 6)})); });
    // Joined before anything is read, so the engine's program is settled. The SoundFont assignment
    // follows when the message thread is pumped.
    audio.join();
    ASSERT_EQ(processor->getEngine().getCurrentProgram(), 6);
    EXPECT_TRUE(vlm::test::pumpUntil(
        [&] { return library->getEditAssignment().program == 6 && library->getEditAssignment().valid; }));
}

TEST_F(ProcessorTest, TheLoudestLegalProgramsRenderFiniteOutput)
{
    // Every value at its maximum (every equaliser band at +18 dB with full
    // gain), and a built-in program with only the equaliser and levels at
    // theirs: in range, yet far above full scale.
    ProgramRecord allMaximum = ProgramRecordLimits::defaultRecord();
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
        allMaximum.parameters[static_cast<size_t>(i)] =
            static_cast<std::int8_t>(ProgramRecordLimits::parameterInfo(i).maximum);
    auto loudEq = factoryBank()[0];
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
    {
        const juce::String name(ProgramRecordLimits::parameterInfo(i).name);
        if (name.startsWith("EQ:") || name.containsIgnoreCase("LEVEL") || name.containsIgnoreCase("GAIN"))
            loudEq.parameters[static_cast<size_t>(i)] =
                static_cast<std::int8_t>(ProgramRecordLimits::parameterInfo(i).maximum);
    }

    for (const auto& record : {allMaximum, loudEq})
    {
        // A new processor for each record, so that tails or filter state from the first cannot
        // affect the second.
        auto processor = makeProcessor();
        prepare(*processor, 48000.0, 512);
        processor->getEngine().setProgram(5, record);
        // Storing the record in slot 5 is not enough; choosing the program brings it into the edit
        // buffer that plays.
        processor->setCurrentProgram(5);
        juce::MidiBuffer on;
        on.addEvent(shortMessage(0x90, 48, 127), 0);
        on.addEvent(shortMessage(0xB0, 2, 127), 0);
        on.addEvent(shortMessage(0x90, 84, 127), 256);
        // Guards against an empty success: silence is finite too, so the test also asks for an
        // audible peak.
        double peak = 0.0;
        for (int block = 0; block < 200; ++block)
        {
            const auto buffer = render(*processor, 512, block == 0 ? on : juce::MidiBuffer());
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float sample = buffer.getSample(channel, i);
                    ASSERT_TRUE(std::isfinite(sample)) << "block " << block << " sample " << i;
                    peak = std::max(peak, static_cast<double>(std::abs(sample)));
                }
        }
        EXPECT_GT(peak, 0.01) << "the program sounds";
    }
}
