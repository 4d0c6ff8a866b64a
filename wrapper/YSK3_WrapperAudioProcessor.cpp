#include "wrapper/YSK3_WrapperAudioProcessor.h"

#include "platform/audiounit/AudioUnitStandInFormat.h"
#include "processor/InstrumentAudioComponent.h"
#include "wrapper/YSK3_WrapperAudioProcessorEditor.h"

YSK3_WrapperAudioProcessor::BusesProperties YSK3_WrapperAudioProcessor::busesFor(WrapperType client)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    // The VST3 client gets the three-bus set its layout check accepts, with
    // the output active: a VST3 host may leave an inactive output off, and
    // refuses the set the check does not accept. The sidechain is then the
    // instrument's audio input.
    if (client == wrapperType_VST || client == wrapperType_VST3)
        return BusesProperties()
            .withInput("Main Input", stereo, false)
            .withInput("Sidechain", stereo, true)
            .withOutput("Output", stereo, true);
    return BusesProperties().withInput("Input", stereo, false).withOutput("Output", stereo, false);
}

YSK3_WrapperAudioProcessor::YSK3_WrapperAudioProcessor(WrapperType client)
    : juce::AudioProcessor(busesFor(client)),
      echoFlags(new std::atomic<bool>[ZefManager::numParameters]),
      parametersChangedWhileLoading(new std::atomic<bool>[ZefManager::numParameters])
{
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        echoFlags[i] = false;
        parametersChangedWhileLoading[i] = false;
    }
    registerParameters();

    // The instrument travels in this plug-in's bundle: the stand-in creates
    // it in process. One format of this name; the manager would take a
    // second one.
    vlm::registerInstrumentAudioComponent();
    formatManager.addFormat(new AudioUnitStandInFormat());

    juce::MessageManager::callAsync(
        [this, token = lifeToken]
        {
            const std::lock_guard<std::mutex> lock(token->lock);
            if (token->alive)
                requestHostedInstance();
        });
}

YSK3_WrapperAudioProcessor::~YSK3_WrapperAudioProcessor()
{
    {
        // Waits for a posted call that is running; later ones do nothing.
        const std::lock_guard<std::mutex> lock(lifeToken->lock);
        lifeToken->alive = false;
    }
    cancelPendingUpdate();
    for (auto* parameter : getParameters())
        parameter->removeListener(this);
    if (hostedInstance != nullptr)
        for (auto* parameter : hostedInstance->getParameters())
            parameter->removeListener(&observer);
    hostedInstance.reset();
}

juce::PluginDescription YSK3_WrapperAudioProcessor::describeHostedInstrument()
{
    juce::PluginDescription description;
    description.pluginFormatName = AudioUnitStandInFormat::formatName;
    description.fileOrIdentifier = AudioUnitStandInFormat::instrumentIdentifier;
    return description;
}

void YSK3_WrapperAudioProcessor::requestHostedInstance()
{
    double rate;
    int blockSize;
    {
        const std::lock_guard<std::mutex> lock(keptValuesLock);
        rate = lastSampleRate;
        blockSize = lastBlockSize;
    }
    formatManager.createPluginInstanceAsync(
        describeHostedInstrument(), rate, blockSize,
        [this, token = lifeToken](std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String&)
        {
            const std::lock_guard<std::mutex> lock(token->lock);
            // An instance for a processor that is gone is deleted here.
            if (token->alive)
                completeCreation(std::move(instance));
        });
}

void YSK3_WrapperAudioProcessor::completeCreation(std::unique_ptr<juce::AudioPluginInstance> instance)
{
    if (instance == nullptr)
    {
        loadState.store(failed, std::memory_order_release);
        return;
    }
    hostedInstance = std::move(instance);

    if (wrapperType != wrapperType_VST3)
    {
        auto layout = getBusesLayout();
        const auto instanceLayout = hostedInstance->getBusesLayout();
        if (!layout.inputBuses.isEmpty() && !instanceLayout.inputBuses.isEmpty())
            layout.inputBuses.getReference(0) = instanceLayout.inputBuses[0];
        if (!layout.outputBuses.isEmpty() && !instanceLayout.outputBuses.isEmpty())
            layout.outputBuses.getReference(0) = instanceLayout.outputBuses[0];
        setBusesLayout(layout);
    }

    {
        // The host's calls wait here and then go to the instance: nothing
        // set during the hand-over is kept without being handed over.
        const std::lock_guard<std::mutex> lock(keptValuesLock);
        hostedInstance->setRateAndBufferSizeDetails(lastSampleRate, lastBlockSize);
        hostedInstance->prepareToPlay(lastSampleRate, lastBlockSize);
        hostedInstance->setCurrentProgram(pendingProgram);
        if (!pendingState.isEmpty())
        {
            hostedInstance->setStateInformation(pendingState.getData(), static_cast<int>(pendingState.getSize()));
            pendingState.reset();
        }

        const auto& ownParameters = getParameters();
        const auto& hostedParameters = hostedInstance->getParameters();
        for (int i = 0; i < hostedParameters.size(); ++i)
        {
            auto* hosted = hostedParameters[i];
            if (i < ZefManager::numParameters && parametersChangedWhileLoading[i].exchange(false))
                if (auto* own = ownParameters[i])
                    hosted->setValue(own->getValue());
            hosted->addListener(&observer);
        }
        loadState.store(ready, std::memory_order_release);
    }
    // Told after the lock is let go: a host may ask for the program or the
    // state while it hears of a change, on this thread. The values first, so
    // that a host that reads them again when it hears of the rest reads the
    // instrument's. A parameter the host sets meanwhile, on any thread,
    // keeps its value and is relayed once they have been told.
    tellHostOfInstrumentValues();
    relayingHostChanges.store(true);
    relayLateLoadingChanges();
    updateHostDisplay(ChangeDetails()
                          .withLatencyChanged(true)
                          .withParameterInfoChanged(true)
                          .withProgramChanged(true)
                          .withNonParameterStateChanged(false));
}

void YSK3_WrapperAudioProcessor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    const std::lock_guard<std::mutex> lock(keptValuesLock);
    lastSampleRate = sampleRate;
    lastBlockSize = maximumBlockSize;
    if (getLoadState() == ready)
    {
        hostedInstance->setRateAndBufferSizeDetails(sampleRate, maximumBlockSize);
        hostedInstance->prepareToPlay(sampleRate, maximumBlockSize);
    }
}

void YSK3_WrapperAudioProcessor::releaseResources()
{
    const std::lock_guard<std::mutex> lock(keptValuesLock);
    if (getLoadState() == ready)
        hostedInstance->releaseResources();
}

void YSK3_WrapperAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (getLoadState() != ready)
    {
        // Silence: a buffer already marked clear is left alone.
        buffer.clear();
        midi.clear();
        return;
    }
    relayHostChanges();
    hostedInstance->processBlock(buffer, midi);
}

bool YSK3_WrapperAudioProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    if (wrapperType != wrapperType_VST3)
        return true;
    if (layout.inputBuses.size() != 2 || layout.outputBuses.size() != 1)
        return false;
    const auto output = layout.outputBuses[0];
    const auto sidechain = layout.inputBuses[1];
    return (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo()) &&
           layout.inputBuses[0].isDisabled() &&
           (sidechain.isDisabled() || sidechain == juce::AudioChannelSet::mono() ||
            sidechain == juce::AudioChannelSet::stereo());
}

juce::AudioProcessorEditor* YSK3_WrapperAudioProcessor::createEditor()
{
    return new YSK3_WrapperAudioProcessorEditor(*this);
}
