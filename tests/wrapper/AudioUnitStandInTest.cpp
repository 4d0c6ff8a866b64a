// The hosting layer's "AudioUnit" format and the instrument it creates, as
// the wrapper plug-in uses them.
#include "processor/ZEFAudioProcessor.h"
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/wrapper/PlayedNotes.h"
#include "tests/wrapper/StandInTestSupport.h"

#include <thread>

using vlm::test::InstalledInstrument;
using vlm::test::pumpFor;
using vlm::test::pumpUntil;
using Mode = AudioUnitStandInFormat::CreationMode;

namespace
{
// Adds nothing to the base fixture; it groups the tests of the format itself, apart from those of
// a created instrument.
class StandInFormatTest : public vlm::test::StandInTest
{
};

class StandInInstanceTest : public vlm::test::StandInTest
{
};
} // namespace

// Three ways of asking must agree for each state of the installation: an actual creation request,
// the search by identifier and the check whether the plug-in still exists.
TEST_F(StandInFormatTest, RegistrationDecidesWhetherTheInstrumentIsCreated)
{
    struct Case
    {
        const char* name;
        std::function<void(InstalledInstrument&)> arrange;
        bool created;
        const char* error;
    };
    const Case cases[] = {
        {"no component folder", [](InstalledInstrument& c) { c.folder().deleteRecursively(); }, false,
         "Audio Unit aumu Vlm2 Qsn7 is not installed"},
        {"an empty folder", [](InstalledInstrument& c) { c.uninstall(); }, false,
         "Audio Unit aumu Vlm2 Qsn7 is not installed"},
        {"another subtype",
         [](InstalledInstrument& c)
         {
             // The valid entry has to go first, so that the only one left differs in nothing but
             // its subtype. That counts as not installed, because the match needs all three codes.
             c.uninstall();
             auto entry = InstalledInstrument::instrumentEntry(c.application());
             entry.subtype = "Vlm1";
             c.writeEntry("Other", entry);
         },
         false, "Audio Unit aumu Vlm2 Qsn7 is not installed"},
        {"application removed", [](InstalledInstrument& c) { c.removeApplication(); }, false,
         "The application of Audio Unit aumu Vlm2 Qsn7 has been removed"},
        {"a valid entry", [](InstalledInstrument&) {}, true, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts from a new installation, so what one row removes is not missing in the
        // next.
        InstalledInstrument installed;
        c.arrange(installed);
        auto manager = makeManager();
        auto outcome = request(*manager);
        // The outcome is filled in by a later callback, so its fields mean nothing until completed
        // is set.
        ASSERT_TRUE(pumpUntil([&] { return outcome->completed; }));
        EXPECT_EQ(outcome->instance != nullptr, c.created);
        EXPECT_EQ(outcome->error, c.error);

        AudioUnitStandInFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, AudioUnitStandInFormat::instrumentIdentifier);
        EXPECT_EQ(found.size(), c.created ? 1 : 0);
        EXPECT_EQ(format.doesPluginStillExist(AudioUnitStandInFormat::describeInstrument()), c.created);
    }
}

TEST_F(StandInFormatTest, AnInstalledInstrumentIsCreatedOnlyThroughItsRegisteredFactory)
{
    const auto component = AudioUnitStandInFormat::instrumentComponent();
    // A factory can fail in two ways: the function object is empty and must not be called, or it
    // is called and returns null. Both must end in an error for the requester.
    const std::pair<const char*, vlm::InProcessAudioComponents::Factory> missing[] = {
        {"no factory", {}},
        {"a factory that makes none", [] { return std::unique_ptr<juce::AudioProcessor>(); }},
    };
    auto manager = makeManager();
    for (const auto& [name, factory] : missing)
    {
        SCOPED_TRACE(name);
        vlm::InProcessAudioComponents::registerFactory(component, factory);
        auto outcome = request(*manager);
        const bool completed = pumpUntil([&] { return outcome->completed; });
        // The real factory goes back before the assertion, because a failing ASSERT leaves the
        // test at once and the broken factory would stay registered for the tests after it.
        vlm::registerInstrumentAudioComponent();
        ASSERT_TRUE(completed);
        EXPECT_EQ(outcome->instance, nullptr);
        EXPECT_EQ(outcome->error, "The Audio Unit ORIVANTE: VELMORA cannot be made in this process");
    }

    // The same manager that was refused twice now succeeds, so a failed creation leaves nothing
    // behind that blocks a later one.
    auto outcome = request(*manager);
    ASSERT_TRUE(pumpUntil([&] { return outcome->completed; }));
    ASSERT_NE(outcome->instance, nullptr) << outcome->error;
    // The reference cast throws if the instance is of another class, while the pointer cast gives
    // null if the instrument inside it is.
    EXPECT_NE(dynamic_cast<ZEFAudioProcessor*>(
                  &dynamic_cast<AudioUnitStandInInstance&>(*outcome->instance).getInstrument()),
              nullptr);
}

TEST_F(StandInFormatTest, EntriesAreReadStrictlyAndWrittenWhole)
{
    const auto file = component.folder().getChildFile("Broken.audiocomponent");
    // Each text fails for its own reason. The fourth has the right attributes on a wrong root
    // element, and the fifth names its application by a relative path.
    for (const char* text : {"", "<AudioComponent type=\"aumu\"/>", "not xml at all",
                             "<Other type=\"aumu\" subtype=\"Vlm2\" manufacturer=\"Qsn7\" application=\"/bin/sh\"/>",
                             "<AudioComponent type=\"aumu\" subtype=\"Vlm2\" manufacturer=\"Qsn7\" "
                             "application=\"relative/path\"/>"})
    {
        ASSERT_TRUE(file.replaceWithText(text));
        EXPECT_FALSE(vlm::AudioComponentRegistry::readEntry(file).has_value()) << text;
    }
    // What the framework's parser cannot read safely is never handed to it.
    const std::string valid =
        "<AudioComponent type=\"aumu\" subtype=\"Vlm2\" manufacturer=\"Qsn7\" application=\"/bin/sh\" name=\"";
    // The first text ends inside a character: E3 announces three bytes and only two follow. The
    // second has an entity that expands to itself twice, and the third nests 5001 elements, which
    // would take a recursive parser just as deep. They are written as raw bytes so that the
    // incomplete character reaches the file unchanged.
    for (const auto& bytes : {valid + "\xE3\x82", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]>" + valid + "&e;\"/>",
                              "<x>" + juce::String::repeatedString("<x>", 5000).toStdString() + valid + "\"/>"})
    {
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        EXPECT_FALSE(vlm::AudioComponentRegistry::readEntry(file).has_value()) << bytes.substr(0, 40);
    }
    // The counter-check: the same entry, properly closed, is accepted, so the texts above were
    // refused for what was added to them.
    ASSERT_TRUE(file.replaceWithText(valid + "\"/>"));
    EXPECT_TRUE(vlm::AudioComponentRegistry::readEntry(file).has_value());
    // The file has to be broken again, since findInstalled() below must meet an unreadable entry
    // next to the valid one.
    ASSERT_TRUE(file.replaceWithText("not xml at all"));

    const auto entry = vlm::AudioComponentRegistry::readEntry(component.folder().getChildFile("VELMORA.audiocomponent"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "ORIVANTE: VELMORA");
    EXPECT_EQ(entry->application, component.application());
    // A broken entry beside the valid one does not hide it.
    juce::String error;
    EXPECT_TRUE(vlm::AudioComponentRegistry::findInstalled("aumu", "Vlm2", "Qsn7", error).has_value()) << error;
}

TEST_F(StandInFormatTest, WithoutTheVariableTheFoldersAreTheXdgDataFolders)
{
    unsetenv(vlm::AudioComponentRegistry::foldersVariable);
    // The relative path in the middle must be skipped, so two system folders remain in their given
    // order. The user's own data folder comes before them, which makes three.
    setenv("XDG_DATA_DIRS", "/opt/share:relative:/usr/share", 1);
    const auto folders = vlm::AudioComponentRegistry::componentFolders();
    // Unset before the first assertion, so that a failure cannot leave the variable set for later
    // tests.
    unsetenv("XDG_DATA_DIRS");
    ASSERT_EQ(folders.size(), 3);
    // The local list hides the fixture's member of the same name, hence this->.
    EXPECT_EQ(folders[0], this->folders.data().getChildFile("audio-components"));
    EXPECT_EQ(folders[1], juce::File("/opt/share/audio-components"));
    EXPECT_EQ(folders[2], juce::File("/usr/share/audio-components"));
}

TEST_F(StandInFormatTest, TheCompletionRunsOnlyFromTheMessageLoopAndTheHooksControlIt)
{
    auto manager = makeManager();
    auto outcome = request(*manager);
    EXPECT_FALSE(outcome->completed) << "the completion ran inside the request";
    ASSERT_TRUE(pumpUntil([&] { return outcome->completed; }));
    EXPECT_NE(outcome->instance, nullptr);

    AudioUnitStandInFormat::setCreationMode(Mode::hold);
    auto held = request(*manager, 48000.0, 256);
    // Pumping gives the completion every chance to run, so a false flag afterwards means it is
    // really held and not just late.
    pumpFor(100);
    EXPECT_FALSE(held->completed);
    EXPECT_EQ(AudioUnitStandInFormat::countHeldCreations(), 1);
    // Releasing runs the completion within the call: the next check follows without any pumping.
    // The return value is the number released.
    EXPECT_EQ(AudioUnitStandInFormat::releaseHeldCreations(), 1);
    ASSERT_TRUE(held->completed);
    ASSERT_NE(held->instance, nullptr);
    // The rate and block size of the request are already set on the new instance, without a call
    // to prepareToPlay().
    EXPECT_EQ(held->instance->getSampleRate(), 48000.0);
    EXPECT_EQ(held->instance->getBlockSize(), 256);

    AudioUnitStandInFormat::setCreationMode(Mode::fail);
    auto failed = request(*manager);
    ASSERT_TRUE(pumpUntil([&] { return failed->completed; }));
    EXPECT_EQ(failed->instance, nullptr);
    EXPECT_TRUE(failed->error.isNotEmpty());
}

TEST_F(StandInFormatTest, AFormatDestroyedWithACreationPostedOrHeldCompletesNothing)
{
    for (const auto mode : {Mode::complete, Mode::hold})
    {
        AudioUnitStandInFormat::setCreationMode(mode);
        auto manager = makeManager();
        auto outcome = request(*manager);
        // In complete mode nothing is pumped here, so the creation is still a posted message when
        // the manager goes. In hold mode the loop must run first, because the creation counts as
        // held only once its message has been handled.
        if (mode == Mode::hold)
        {
            pumpUntil([] { return AudioUnitStandInFormat::countHeldCreations() == 1; });
            EXPECT_EQ(AudioUnitStandInFormat::countHeldCreations(), 1);
        }
        manager.reset();
        EXPECT_EQ(AudioUnitStandInFormat::countHeldCreations(), 0);
        EXPECT_EQ(AudioUnitStandInFormat::releaseHeldCreations(), 0);
        // A message that outlived the format would run here and set the flag.
        vlm::test::flushMessages();
        EXPECT_FALSE(outcome->completed);
        // The completion went with the format: nothing holds the outcome now.
        EXPECT_EQ(outcome.use_count(), 1);
    }
}

TEST_F(StandInInstanceTest, TheInstrumentRunsAsAnAudioUnitWithStereoBuses)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    auto& instrument = instrumentIn(*instance);
    EXPECT_EQ(instrument.getVersionText(), "VER. 1.0.39 AU");
    EXPECT_EQ(instrument.getWrapperKind(), vlm::WrapperKind::audioUnit);
    // The hosted instance and the instrument inside it are separate processors, so both must
    // report one stereo bus each way. The casts give the list a single element type.
    for (auto* processor : {static_cast<juce::AudioProcessor*>(instance.get()),
                            static_cast<juce::AudioProcessor*>(&instrument)})
    {
        ASSERT_EQ(processor->getBusCount(true), 1);
        ASSERT_EQ(processor->getBusCount(false), 1);
        EXPECT_EQ(processor->getChannelLayoutOfBus(true, 0), juce::AudioChannelSet::stereo());
        EXPECT_EQ(processor->getChannelLayoutOfBus(false, 0), juce::AudioChannelSet::stereo());
    }
    EXPECT_EQ(instance->getPluginDescription().fileOrIdentifier, AudioUnitStandInFormat::instrumentIdentifier);
    EXPECT_EQ(instance->getPluginDescription().pluginFormatName, "AudioUnit");
    EXPECT_EQ(instance->getParameters().size(), ZefManager::numParameters);
    EXPECT_TRUE(instance->acceptsMidi());
}

TEST_F(StandInInstanceTest, NotesWithBreathSoundAtTheirPitchOnStereoAndMonoBuffers)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    // The values are read back from the inner instrument, which shows that the instance passes
    // prepareToPlay() on.
    instance->prepareToPlay(48000.0, 256);
    EXPECT_EQ(instrumentIn(*instance).getSampleRate(), 48000.0);
    EXPECT_EQ(instrumentIn(*instance).getBlockSize(), 256);
    vlm::test::steadyPitch(instrumentIn(*instance).getEngine());
    const double expected = vlm::test::expectedFrequency(instrumentIn(*instance).getEngine(), 57);

    for (const int channels : {2, 1})
    {
        // With 256 samples prepared, 600 cannot fit in two spans, so the mono pass crosses span
        // borders inside every block.
        SCOPED_TRACE(channels);
        // The mono buffer's blocks are longer than prepared: rendered in spans.
        const int blockSize = channels == 2 ? 256 : 600;
        const auto played = vlm::test::playHeldNote(*instance, 57, 48000.0, blockSize, channels);
        // The level comes first because silence has no pitch to measure. The pitch may then be off
        // by 25 cents, a quarter of a semitone.
        EXPECT_GT(SignalMeasure::rms(played), 0.01);
        EXPECT_LT(std::abs(vlm::test::centsOff(played, 48000.0, expected)), 25.0);
        // One instance serves both passes, so the note is released before the next one starts. The
        // output of this block is not looked at.
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::noteOff(1, 57), 0);
        juce::AudioBuffer<float> buffer(channels, blockSize);
        instance->processBlock(buffer, off);
    }
}

TEST_F(StandInInstanceTest, AMonoBufferGetsTheMeanOfBothSides)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    auto twin = createInstrument();
    ASSERT_NE(twin, nullptr);
    twin->prepareToPlay(48000.0, 256);

    juce::AudioBuffer<float> stereo(2, 256), mono(1, 256);
    for (int block = 0; block < 40; ++block)
    {
        // Each instrument gets its own events, because processBlock() takes the MIDI buffer by
        // reference and may change it.
        juce::MidiBuffer first, second;
        if (block == 0)
            for (auto* midi : {&first, &second})
            {
                midi->addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
                midi->addEvent(juce::MidiMessage::controllerEvent(1, 2, 110), 0);
            }
        // A new AudioBuffer is not zeroed, and later it still holds the previous block's output,
        // which would otherwise go in as input.
        stereo.clear();
        mono.clear();
        instance->processBlock(stereo, first);
        twin->processBlock(mono, second);
    }
    // Both instruments run the same course; only the stereo one's random
    // drift could differ, so compare levels rather than samples.
    const double stereoMeanRms = std::sqrt((std::pow(stereo.getRMSLevel(0, 0, 256), 2.0) +
                                            std::pow(stereo.getRMSLevel(1, 0, 256), 2.0)) / 2.0);
    EXPECT_GT(mono.getRMSLevel(0, 0, 256), 0.3 * stereoMeanRms);
    EXPECT_LT(mono.getRMSLevel(0, 0, 256), 1.5 * stereoMeanRms);
}

TEST_F(StandInInstanceTest, ProgramsNamesAndStatePassThrough)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    auto& instrument = instrumentIn(*instance);
    EXPECT_EQ(instance->getNumPrograms(), 128);
    instance->setCurrentProgram(5);
    EXPECT_EQ(instance->getCurrentProgram(), 5);
    EXPECT_EQ(instrument.getCurrentProgram(), 5);
    EXPECT_EQ(instance->getProgramName(5), instrument.getProgramName(5));
    instance->changeProgramName(5, "Renamed");
    EXPECT_EQ(instance->getProgramName(5), "Renamed");
    // Programs run from 0 to 127, so 200 is ignored and the selection stays at 5.
    instance->setCurrentProgram(200);
    EXPECT_EQ(instance->getCurrentProgram(), 5);

    // These edits are made after the program was chosen, so restoring the program number alone
    // would not pass: the state has to carry the edited parameters and the globals as well.
    instance->getParameters()[8]->setValue(0.25f);
    instrument.getEngine().setGlobalParameter(ZefGlobals::vibratoDepth, 3.0f);
    juce::MemoryBlock state;
    instance->getStateInformation(state);

    auto second = createInstrument();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    auto& restored = instrumentIn(*second).getEngine();
    EXPECT_EQ(restored.getCurrentProgram(), 5);
    EXPECT_EQ(restored.getEditBuffer().parameters, instrument.getEngine().getEditBuffer().parameters);
    // All globals are compared, not just the changed one, so a value restored to the wrong place
    // shows up.
    for (int g = 0; g < ZefGlobals::count; ++g)
        EXPECT_EQ(restored.getGlobalParameter(g), instrument.getEngine().getGlobalParameter(g)) << g;
    EXPECT_FLOAT_EQ(second->getParameters()[8]->getValue(), instance->getParameters()[8]->getValue());
}

TEST_F(StandInInstanceTest, TheEditorIsTheInstrumentsOwnAsAPlainChildComponent)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    // The caller owns the editor it gets, while the instance only remembers it as the active one.
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(dynamic_cast<ZEFAudioProcessorEditor*>(editor.get()), nullptr);
    // The editor refers to the inner instrument and not to the instance that handed it out, so the
    // instance does not learn of its deletion by itself.
    EXPECT_EQ(&editor->processor, &instrumentIn(*instance));
    EXPECT_EQ(instance->getActiveEditor(), editor.get());
    EXPECT_FALSE(editor->isOnDesktop());

    juce::Component parent;
    parent.addAndMakeVisible(*editor);
    EXPECT_EQ(editor->getParentComponent(), &parent);
    parent.removeChildComponent(editor.get());
    // This must come before the editor is destroyed; the instance would otherwise keep a pointer
    // to a deleted component as its active editor.
    instance->editorBeingDeleted(editor.get());
    editor.reset();
    EXPECT_EQ(instance->getActiveEditor(), nullptr);
}

TEST_F(StandInInstanceTest, ProcessBlockAllocatesNothing)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 512);
    for (const int channels : {2, 1})
    {
        juce::AudioBuffer<float> buffer(channels, 512);
        juce::MidiBuffer midi;
        // Room is reserved up front so that the buffer does not have to grow while blocks are
        // counted.
        midi.ensureSize(4096);
        buffer.clear();
        // One block runs before the counting starts, so that allocations made once on first use
        // are left out.
        instance->processBlock(buffer, midi);
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 110), 0);
        // Counting starts after all setup. The first counted block carries the note and the breath
        // controller and the other nineteen are empty, so both event handling and plain rendering
        // are covered. Clearing a MidiBuffer keeps its memory and adds nothing to the count.
        const AllocationCounter counter;
        for (int block = 0; block < 20; ++block)
        {
            instance->processBlock(buffer, midi);
            midi.clear();
        }
        EXPECT_EQ(counter.count(), 0) << channels << " channels";
    }
}
