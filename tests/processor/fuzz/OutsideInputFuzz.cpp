// libFuzzer targets for every reader of outside bytes that reaches the
// instrument: this code is compiled once, and each target's entry point
// (OutsideInputFuzzTarget.cpp, built once per input with VLM_FUZZ_INPUT
// naming it; tests/processor/CMakeLists.txt) hands its input over. After an
// input the instrument plays a short note, whose output must be finite.
// Built with -DVLM_FUZZ=ON and clang; tools/fuzz.sh runs them.

#include "tests/processor/fuzz/OutsideInputFuzz.h"

#include "parsing/UntrustedText.h"
#include "platform/AudioComponentRegistry.h"
#include "engine/ProgramRecordLimits.h"
#include "processor/ZEFAudioProcessor.h"
#include "programfiles/ProgramFileImport.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "ui/toolkit/tutorial/Q7TutorialScript.h"
#include "wrapper/YSK3_WrapperAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
/** A data folder of its own, made before anything reads the environment. */
juce::File dataFolder()
{
    static const juce::File folder = []
    {
        auto base = juce::File::createTempFile("vlm-fuzz");
        base.createDirectory();
        setenv("XDG_DATA_HOME", base.getFullPathName().toRawUTF8(), 1);
        setenv("HOME", base.getFullPathName().toRawUTF8(), 1);
        return base.getChildFile("VELMORA");
    }();
    return folder;
}

struct Framework
{
    Framework() { dataFolder(); }
    juce::ScopedJuceInitialiser_GUI initialiser;
};

// The framework and the shared instances stay until the process ends: the
// framework's shutdown at exit would run after other statics are gone.
Framework& framework()
{
    static auto* instance = new Framework();
    return *instance;
}

std::unique_ptr<ZEFAudioProcessor> makeProcessor()
{
    framework();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<ZEFAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails(48000.0, 256);
    processor->prepareToPlay(48000.0, 256);
    return processor;
}

/** One processor for the inputs that do not need a fresh start. */
ZEFAudioProcessor& sharedProcessor()
{
    static auto* processor = makeProcessor().release();
    return *processor;
}

void requireFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(channel, i)))
                std::abort();
}

/** A short note with breath, then its release, on a thread of its own as
    a host's audio thread; every sample finite. */
void renderNote(juce::AudioProcessor& processor, const juce::MidiBuffer& extra)
{
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.addEvents(extra, 0, -1, 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<std::uint8_t>(100)), 8);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 110), 8);
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        requireFinite(buffer);
        midi.clear();
        if (block == 2)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    }
}

void playNote(juce::AudioProcessor& processor, const juce::MidiBuffer& extra = {})
{
    std::thread audio([&] { renderNote(processor, extra); });
    audio.join();
}

/** Runs the messages the input posted (library work, state on the message
    thread) now and then, so they neither pile up nor go untested. */
void dispatchSometimes()
{
    static int runs = 0;
    if (++runs % 32 == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

void writeFile(const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(data, size);
}

/** Empties the data folder, so that files set aside do not pile up. */
void clearDataFolder()
{
    dataFolder().deleteRecursively();
    dataFolder().createDirectory();
}
} // namespace

int fuzzOutsideInput(int kind, const uint8_t* data, size_t size)
{
    switch (kind)
    {
    case OutsideInput::settings:
    {
        // "SystemSettings.xml" as the processor reads it at start-up.
        framework();
        clearDataFolder();
        writeFile(dataFolder().getChildFile("SystemSettings.xml"), data, size);
        playNote(*makeProcessor());
        break;
    }
    case OutsideInput::state:
    {
        auto& processor = sharedProcessor();
        processor.setStateInformation(data, static_cast<int>(size));
        dispatchSometimes();
        playNote(processor);
        break;
    }
    case OutsideInput::programFile:
    {
        auto& processor = sharedProcessor();
        juce::MemoryInputStream in(data, size, false);
        vlm::programfiles::importProgramFile(processor.getProgramFileHost(), &in);
        dispatchSometimes();
        playNote(processor);
        break;
    }
    case OutsideInput::bankFile:
    {
        auto& processor = sharedProcessor();
        juce::MemoryInputStream in(data, size, false);
        const auto import = vlm::programfiles::readBankFileImport(&in);
        if (import.programs != nullptr)
        {
            vlm::programfiles::applyBankFileImport(processor.getProgramFileHost(), *import.programs);
            processor.setCurrentProgram(static_cast<int>(size % 128));
        }
        dispatchSometimes();
        playNote(processor);
        break;
    }
    case OutsideInput::userBank:
    {
        // The user bank at start-up: the first byte chooses the current bank file
        // (with its SoundFont chunk) or the legacy "UserPresets.dat".
        if (size == 0)
            return 0;
        framework();
        clearDataFolder();
        writeFile(dataFolder().getChildFile(data[0] % 2 == 0 ? "UserPresets.vlmrabank" : "UserPresets.dat"), data + 1,
                  size - 1);
        playNote(*makeProcessor());
        break;
    }
    case OutsideInput::sideFiles:
    {
        // The library's side files; the first byte chooses which.
        if (size == 0)
            return 0;
        auto& processor = sharedProcessor();
        auto* library = processor.getSoundFontLibrary();
        const bool favorites = data[0] % 2 != 0;
        const auto root = library->getStorageRoot();
        writeFile(root.getChildFile(favorites ? ZefSoundFontLibrary::favoritesFileName
                                              : ZefSoundFontLibrary::programsFileName),
                  data + 1, size - 1);
        if (favorites)
            library->loadFavorites();
        else
            library->loadProgramsFile();
        library->loadForCurrentProgram();
        dispatchSometimes();
        playNote(processor);
        break;
    }
    case OutsideInput::midi:
    {
        // Events for processBlock: a sample position and a length byte before
        // each message's bytes (SysEx, NRPN, device dumps, identity replies).
        auto& processor = sharedProcessor();
        juce::MidiBuffer midi;
        for (size_t i = 0; i + 2 <= size;)
        {
            const int position = data[i] % 256;
            const size_t length = juce::jmin<size_t>(data[i + 1], size - i - 2);
            // As a host hands them over: the buffer takes the bytes as they come.
            if (length > 0)
                midi.addEvent(data + i + 2, static_cast<int>(length), position);
            i += 2 + length;
        }
        playNote(processor, midi);
        break;
    }
    case OutsideInput::wrapperState:
    {
        // The wrapper's state while its instrument is not installed: read, kept
        // and written again.
        framework();
        static auto& wrapper = *new YSK3_WrapperAudioProcessor(juce::AudioProcessor::wrapperType_VST3);
        wrapper.setStateInformation(data, static_cast<int>(size));
        juce::MemoryBlock again;
        wrapper.getStateInformation(again);
        wrapper.setStateInformation(again.getData(), static_cast<int>(again.getSize()));
        dispatchSometimes();
        wrapper.prepareToPlay(48000.0, 256);
        playNote(wrapper);
        break;
    }
    case OutsideInput::audioComponent:
    {
        framework();
        const auto file = dataFolder().getChildFile("fuzz.audiocomponent");
        writeFile(file, data, size);
        if (const auto entry = vlm::AudioComponentRegistry::readEntry(file))
            if (entry->type.isEmpty() || entry->subtype.isEmpty())
                std::abort();
        break;
    }
    case OutsideInput::tutorial:
    {
        // A tutorial script from the tutorials folder; one that reads carries
        // a program the preview could play.
        auto& processor = sharedProcessor();
        juce::String error;
        const auto script = parseTutorialScript(vlm::textFromUntrustedBytes(data, size), error);
        if (script.id.isEmpty() == error.isEmpty())
            std::abort();
        if (script.id.isNotEmpty() && script.programDump.getSize() >= ProgramRecord::size)
        {
            ProgramRecord record;
            std::memcpy(record.bytes(), script.programDump.getData(), ProgramRecord::size);
            limitProgramRecord(record);
            processor.getEngine().setProgram(5, record);
            processor.setCurrentProgram(5);
        }
        playNote(processor);
        break;
    }
    default:
        std::abort();
    }
    return 0;
}
