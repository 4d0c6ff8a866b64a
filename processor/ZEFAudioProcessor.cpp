#include "processor/ZEFAudioProcessor.h"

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

juce::AudioProcessor::BusesProperties ZEFAudioProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), false)
        .withOutput("Output", juce::AudioChannelSet::stereo(), false);
}

ZEFAudioProcessor::ZEFAudioProcessor() : ZEFAudioProcessor(std::make_shared<vlm::JuceMidiPorts>()) {}

ZEFAudioProcessor::ZEFAudioProcessor(std::shared_ptr<vlm::MidiPorts> ports)
    : juce::AudioProcessor(stereoBuses()), libraryHost(std::make_unique<LibraryHost>(*this)),
      midiPorts(std::move(ports))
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

    loadUserPresets(false);
    setCurrentProgram(0);
    buildDeviceLink();
}

ZEFAudioProcessor::~ZEFAudioProcessor()
{
    closeDeviceLink();
    restoreProgramAfterTutorial();
    alive->store(false);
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
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (library != nullptr)
            library->loadForCurrentProgram();
        return;
    }
    // Host automation: one reload on the message thread serves every change
    // made before it runs.
    if (extSourceReloadPending.exchange(true))
        return;
    juce::MessageManager::callAsync(
        [this, token = alive]
        {
            if (!token->load())
                return;
            extSourceReloadPending.store(false);
            if (library != nullptr)
                library->loadForCurrentProgram();
        });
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
