// The wrapper plug-in's processor: creating the instrument, silence while it
// loads, the hand-over of what the host set, and the bus layouts.
#include "tests/support/AllocationCounter.h"
#include "tests/wrapper/PlayedNotes.h"
#include "tests/wrapper/WrapperTestSupport.h"

using vlm::test::pumpFor;
using vlm::test::pumpUntil;
using Mode = AudioUnitStandInFormat::CreationMode;
using Client = juce::AudioProcessor::WrapperType;

namespace
{
class WrapperProcessorTest : public vlm::test::WrapperTest
{
};
} // namespace

TEST_F(WrapperProcessorTest, TheInstrumentIsCreatedAfterConstructionAndStartsReady)
{
    auto wrapper = makeWrapper();
    EXPECT_EQ(wrapper->getName(), "VELMORA (Wrapped)");
    // Still loading here, since the creation is posted and no message has been dispatched since
    // the constructor ran.
    EXPECT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::loading);
    ASSERT_TRUE(waitUntilLoaded(*wrapper));
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    EXPECT_EQ(wrapper->getHostedInstance()->getPluginDescription().fileOrIdentifier,
              "AudioUnit:Synths/aumu,Vlm2,Qsn7");
    EXPECT_EQ(instrumentOf(*wrapper).getVersionText(), "VER. 1.0.39 AU");
    EXPECT_TRUE(wrapper->acceptsMidi());
    EXPECT_FALSE(wrapper->producesMidi());
    EXPECT_EQ(wrapper->getTailLengthSeconds(), 0.0);
}

TEST_F(WrapperProcessorTest, WithoutTheComponentLoadingFailsForGood)
{
    for (const bool removeApplication : {false, true})
    {
        SCOPED_TRACE(removeApplication);
        if (removeApplication)
            component.removeApplication();
        else
            component.uninstall();
        auto wrapper = makeWrapper();
        // True means that loading has ended, not that it succeeded, so the state is checked
        // separately.
        ASSERT_TRUE(waitUntilLoaded(*wrapper));
        EXPECT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::failed);
        EXPECT_EQ(wrapper->getHostedInstance(), nullptr);
        // With no instance to ask, the name is built from the index as given, without adding one.
        EXPECT_EQ(wrapper->getProgramName(3), "Program 3");
        // Both parts are restored whichever was removed, so the second pass starts with the
        // application alone missing.
        component.install();
        component.application().create();
    }
}

TEST_F(WrapperProcessorTest, DestroyedBeforeItsCreationRunsOrCompletesNothingIsCreated)
{
    AudioUnitStandInFormat::setCreationMode(Mode::hold);
    // Before the posted creation has run.
    makeWrapper().reset();
    // The posted message is dispatched after its processor has gone. Under hold, a creation that
    // started anyway would show up in the count.
    vlm::test::flushMessages();
    EXPECT_EQ(AudioUnitStandInFormat::countHeldCreations(), 0);

    // With its creation held: the held completion goes with the processor.
    auto wrapper = makeLoadingWrapper();
    wrapper.reset();
    EXPECT_EQ(AudioUnitStandInFormat::countHeldCreations(), 0);
    EXPECT_EQ(AudioUnitStandInFormat::releaseHeldCreations(), 0);
}

TEST_F(WrapperProcessorTest, WhileNotReadyTheOutputIsSilentAndMidiDropped)
{
    for (const auto mode : {Mode::hold, Mode::fail})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        AudioUnitStandInFormat::setCreationMode(mode);
        auto wrapper = makeWrapper();
        // Failure ends the loading by itself, while a held creation would stay loading, so that
        // mode goes straight to the block.
        if (mode == Mode::fail)
            waitUntilLoaded(*wrapper);

        juce::AudioBuffer<float> buffer(3, 64);
        // Asking for the write pointers also drops the buffer's cleared flag, so finding it set
        // later means the wrapper cleared the buffer.
        for (int c = 0; c < 3; ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), 0.5f, 64);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
        wrapper->processBlock(buffer, midi);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(buffer.getMagnitude(c, 0, 64), 0.0f);
        EXPECT_TRUE(buffer.hasBeenCleared());
        EXPECT_TRUE(midi.isEmpty());

        // A buffer still marked clear is not written again.
        float left[64], right[64];
        float* channels[] = {left, right};
        // This buffer refers to the two arrays without owning them. Writing to left[5] directly
        // therefore bypasses the buffer and leaves its cleared flag set, and the 0.25 survives the
        // second block because clearing a flagged buffer does nothing.
        juce::AudioBuffer<float> external(channels, 2, 64);
        wrapper->processBlock(external, midi);
        left[5] = 0.25f;
        wrapper->processBlock(external, midi);
        EXPECT_EQ(left[5], 0.25f);
        AudioUnitStandInFormat::releaseHeldCreations();
    }
}

TEST_F(WrapperProcessorTest, TheHostsPreparationBeforeReadyReachesTheInstrument)
{
    auto wrapper = makeLoadingWrapper();
    wrapper->prepareToPlay(48000.0, 256);
    AudioUnitStandInFormat::releaseHeldCreations();
    // The release completes the creation within the call, so the state can be checked without
    // pumping.
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    EXPECT_EQ(instrumentOf(*wrapper).getSampleRate(), 48000.0);
    EXPECT_EQ(instrumentOf(*wrapper).getBlockSize(), 256);

    // Unprepared: the defaults.
    AudioUnitStandInFormat::setCreationMode(Mode::complete);
    // The mode is put back first, because with creations still held this wrapper would never
    // become ready.
    auto unprepared = makeReadyWrapper();
    EXPECT_EQ(instrumentOf(*unprepared).getSampleRate(), 44100.0);
    EXPECT_EQ(instrumentOf(*unprepared).getBlockSize(), 512);

    // Ready: straight through.
    unprepared->prepareToPlay(96000.0, 128);
    EXPECT_EQ(instrumentOf(*unprepared).getSampleRate(), 96000.0);
}

TEST_F(WrapperProcessorTest, BusesAndLayoutsFollowTheClient)
{
    using Set = juce::AudioChannelSet;
    const auto layout = [](std::initializer_list<Set> inputs, std::initializer_list<Set> outputs)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.addArray(inputs);
        l.outputBuses.addArray(outputs);
        return l;
    };
    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool acceptedUnderVst3;
    };
    // Under VST3 a layout needs two input buses with the main one disabled, and a mono or stereo
    // output. The sidechain may be mono, stereo or disabled.
    const Case cases[] = {
        {"one in, one out", layout({Set::stereo()}, {Set::stereo()}), false},
        {"disabled main, mono sidechain, stereo out", layout({Set::disabled(), Set::mono()}, {Set::stereo()}), true},
        {"disabled main, stereo sidechain, mono out", layout({Set::disabled(), Set::stereo()}, {Set::mono()}), true},
        {"disabled main and sidechain", layout({Set::disabled(), Set::disabled()}, {Set::stereo()}), true},
        {"three-channel output", layout({Set::disabled(), Set::mono()}, {Set::createLCR()}), false},
        {"enabled main input", layout({Set::stereo(), Set::mono()}, {Set::stereo()}), false},
    };
    auto vst3 = makeWrapper(Client::wrapperType_VST3);
    auto standalone = makeWrapper(Client::wrapperType_Standalone);
    for (const auto& c : cases)
    {
        EXPECT_EQ(vst3->isBusesLayoutSupported(c.layout), c.acceptedUnderVst3) << c.name;
        // The standalone client accepts all six, even the three-channel output that VST3 refuses.
        EXPECT_TRUE(standalone->isBusesLayoutSupported(c.layout)) << c.name;
    }

    // The VST3 client's set is one its check accepts, the output active.
    ASSERT_EQ(vst3->getBusCount(true), 2);
    ASSERT_EQ(vst3->getBusCount(false), 1);
    EXPECT_EQ(vst3->getBus(true, 0)->getName(), "Main Input");
    EXPECT_FALSE(vst3->getBus(true, 0)->isEnabled());
    EXPECT_EQ(vst3->getBus(true, 1)->getName(), "Sidechain");
    EXPECT_TRUE(vst3->getBus(true, 1)->isEnabled());
    EXPECT_TRUE(vst3->getBus(false, 0)->isEnabled());
    EXPECT_TRUE(vst3->checkBusesLayoutSupported(vst3->getBusesLayout()));

    ASSERT_EQ(standalone->getBusCount(true), 1);
    EXPECT_EQ(standalone->getBus(true, 0)->getName(), "Input");
    EXPECT_FALSE(standalone->getBus(false, 0)->isEnabled());
    // Outside VST3 the completion takes the instrument's stereo buses.
    ASSERT_TRUE(waitUntilLoaded(*standalone));
    EXPECT_EQ(standalone->getChannelLayoutOfBus(true, 0), Set::stereo());
    EXPECT_EQ(standalone->getChannelLayoutOfBus(false, 0), Set::stereo());
    waitUntilLoaded(*vst3);
}

TEST_F(WrapperProcessorTest, NotesWithBreathPlayTheInstrumentAtTheirPitch)
{
    auto wrapper = makeReadyWrapper();
    wrapper->prepareToPlay(48000.0, 512);
    auto& engine = instrumentOf(*wrapper).getEngine();
    // Done before the note starts, so that the pitch measured below holds still.
    vlm::test::steadyPitch(engine);
    const auto played = vlm::test::playHeldNote(*wrapper, 62, 48000.0, 512);
    // The level comes first, since a pitch measured on near silence would mean nothing. The pitch
    // may then be off by less than a quarter of a semitone from what the engine itself gives for
    // note 62.
    EXPECT_GT(SignalMeasure::rms(played), 0.01);
    EXPECT_LT(std::abs(vlm::test::centsOff(played, 48000.0, vlm::test::expectedFrequency(engine, 62))), 25.0);
}

TEST_F(WrapperProcessorTest, ProcessBlockAllocatesNothingWhileTheRelayAndTheInstrumentRun)
{
    auto wrapper = makeReadyWrapper();
    wrapper->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    // One block runs before counting, so whatever is set up on first use is not charged to the
    // blocks under test.
    wrapper->processBlock(buffer, midi);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 110), 0);
    // The 200 changes go to parameters 9 to 68 and fit the relay's queue of 1023, so they all wait
    // for the first counted block.
    for (int i = 0; i < 200; ++i)
        wrapper->getParameters()[9 + i % 60]->setValueNotifyingHost(static_cast<float>(i % 7) / 7.0f);

    // Counting starts after the host's changes, whose own allocations do not matter here.
    const AllocationCounter counter;
    for (int block = 0; block < 10; ++block)
    {
        wrapper->processBlock(buffer, midi);
        // The note and the breath controller go in with the first block alone. Clearing keeps the
        // buffer's storage, and the nine blocks that follow run without new events.
        midi.clear();
    }
    EXPECT_EQ(counter.count(), 0);
}
