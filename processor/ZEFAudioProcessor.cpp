#include "processor/ZEFAudioProcessor.h"

#include "processor/MessageThreadCall.h"

#include "ProcessorBinaryData.h"
#include "engine/voice/ZefCore.h"
#include "engine/voice/ZefCoreParameters.h"
#include "platform/PreferredLanguage.h"
#include "processor/device/JuceMidiPorts.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "ui/toolkit/Q7CloudManager.h"

/** What the SoundFont library asks of the instrument. A member object rather
    than a base: the library's getCurrentProgram and the framework's would
    share one name. */
class ZEFAudioProcessor::LibraryHost : public ZefSoundFontLibraryHost
{
public:
    explicit LibraryHost(ZEFAudioProcessor& owner) : processor(owner) {}

    int getCurrentProgram() const override { return processor.engine.getCurrentProgram(); }
    int getExtSourceValue() const override { return processor.engine.getParameter(ZefCoreParameters::extSource); }
    vlm::WrapperKind getWrapperType() const override { return processor.getWrapperKind(); }
    vlm::PresetSaveLocation getPresetSaveLocation() const override { return processor.presetSaveLocation; }
    bool isICloudSyncEnabled() const override { return processor.iCloudSyncEnabled; }

private:
    ZEFAudioProcessor& processor;
};

/** Picks up on the message thread what host threads left for it. */
class ZEFAudioProcessor::PendingWorkTimer : public juce::Timer
{
public:
    explicit PendingWorkTimer(ZEFAudioProcessor& owner) : processor(owner) {}
    void timerCallback() override { processor.runPendingWork(); }

private:
    ZEFAudioProcessor& processor;
};

juce::AudioProcessor::BusesProperties ZEFAudioProcessor::stereoBuses(OutputBus output)
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), false)
        .withOutput("Output", juce::AudioChannelSet::stereo(), output == OutputBus::activeByDefault);
}

ZEFAudioProcessor::ZEFAudioProcessor() : ZEFAudioProcessor(OutputBus::inactiveByDefault) {}

ZEFAudioProcessor::ZEFAudioProcessor(OutputBus output)
    : ZEFAudioProcessor(std::make_shared<vlm::JuceMidiPorts>(), output)
{
}

ZEFAudioProcessor::ZEFAudioProcessor(std::shared_ptr<vlm::MidiPorts> ports, OutputBus output)
    : juce::AudioProcessor(stereoBuses(output)), libraryHost(std::make_unique<LibraryHost>(*this)),
      midiPorts(std::move(ports))
{
    // A plug-in host may build the instrument on a thread of its own.
    vlm::callOnMessageThread([this] { buildParts(); });
}

void ZEFAudioProcessor::buildParts()
{
    addParameters();
    lastBankLoadTime = initialBankLoadTime();
    iCloudSyncEnabled = true;

    cloudManager = std::make_unique<q7juce::Q7CloudManager>();
    loadSystemSettings();

    installTextTable(vlm::preferredLanguage());
    juce::Desktop::getInstance().setDefaultLookAndFeel(&lookAndFeel);

    library = std::make_unique<ZefSoundFontLibrary>(*libraryHost);
    engine.getCore().attachSoundFontOsc(&library->getSoundFontOsc());
    engine.addListener(this);
    pendingWork = std::make_unique<PendingWorkTimer>(*this);
    pendingWork->startTimer(pendingWorkIntervalMs);

    loadUserPresets(false);
    setCurrentProgram(0);
    buildDeviceLink();
}

ZEFAudioProcessor::~ZEFAudioProcessor()
{
    vlm::callOnMessageThread([this] { tearDownParts(); });
}

void ZEFAudioProcessor::tearDownParts()
{
    closeDeviceLink();
    restoreProgramAfterTutorial();
    alive->store(false);
    // Stopped before it is deleted, in case this runs off the message thread
    // (a client whose message thread has already stopped).
    pendingWork->stopTimer();
    pendingWork.reset();
    engine.removeListener(this);
    engine.getCore().attachSoundFontOsc(nullptr);
    library.reset();
}

//==============================================================================
double ZEFAudioProcessor::getDisplayedProcessingLoad() const
{
    return standaloneDeviceLoad ? standaloneDeviceLoad() : getProcessingLoad();
}

void ZEFAudioProcessor::setStandaloneDeviceLoad(std::function<double()> load)
{
    standaloneDeviceLoad = std::move(load);
}

//==============================================================================
void ZEFAudioProcessor::installTextTable(const juce::String& languageCode)
{
    const bool japanese = vlm::isJapanese(languageCode);
    juce::String text;
#ifdef VLM_LOCALISED_STRINGS_DIR
    // Developers may edit the tables beside the source without rebuilding.
    const auto file = juce::File(VLM_LOCALISED_STRINGS_DIR).getChildFile(japanese ? "ja_JP.txt" : "en_US.txt");
    if (file.existsAsFile())
        text = file.loadFileAsString();
#endif
    if (text.isEmpty())
    {
        int size = 0;
        const char* data = ProcessorBinaryData::getNamedResource(japanese ? "ja_JP_txt" : "en_US_txt", size);
        if (data != nullptr)
            text = juce::String::fromUTF8(data, size);
    }
    if (text.isNotEmpty())
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(text, false));
}

//==============================================================================
void ZEFAudioProcessor::programChanged()
{
    programChangeCount.fetch_add(1);
    if (library != nullptr)
        library->currentProgramChanged();
}

void ZEFAudioProcessor::programStored(int program)
{
    if (library != nullptr)
        library->copyProgramAssignment(engine.getCurrentProgram(), program);
}

void ZEFAudioProcessor::requestExtSourceReload()
{
    // The audio thread asks first: the framework's message-thread test takes
    // a lock.
    if (!engine.isAudioThread() && juce::MessageManager::existsAndIsCurrentThread())
    {
        if (library != nullptr)
            library->loadForCurrentProgram();
        return;
    }
    // Host automation, which VST3 hosts deliver on their audio thread while
    // playing: raising the flag neither allocates nor locks, and one reload
    // on the message thread serves every change made before it.
    extSourceReloadPending.store(true);
}

void ZEFAudioProcessor::pendingWorkRunByView()
{
    if (++viewsRunningPendingWork == 1 && pendingWork != nullptr)
        pendingWork->stopTimer();
}

void ZEFAudioProcessor::pendingWorkNoLongerRunByView()
{
    if (--viewsRunningPendingWork == 0 && pendingWork != nullptr)
        pendingWork->startTimer(pendingWorkIntervalMs);
}

void ZEFAudioProcessor::runPendingWork()
{
    if (extSourceReloadPending.exchange(false) && library != nullptr)
        library->loadForCurrentProgram();
    endUnacknowledgedProgramSend();
    // Without an editing view (no editor, or the play view, which has no
    // pump) nobody runs the change pump, yet a program chosen by the host or
    // by MIDI must still bring its SoundFont: the processor pumps until a
    // view's pump takes over. Never as the engine's audio thread, which a
    // message thread that renders blocks itself (as tests do) would be.
    if (runningChangePumps == 0 && !engine.isAudioThread())
        engine.deliverPendingChanges();
}

//==============================================================================
int ZEFAudioProcessor::getCurrentProgram()
{
    return engine.getCurrentProgram();
}

void ZEFAudioProcessor::setCurrentProgram(int index)
{
    if (index < 0 || index >= ZefManager::numPrograms)
        return;
    engine.setCurrentProgram(index);
}

const juce::String ZEFAudioProcessor::getProgramName(int index)
{
    if (index < 0 || index >= ZefManager::numPrograms)
        return {};
    return juce::String::fromUTF8(engine.getProgramName(index).c_str());
}
