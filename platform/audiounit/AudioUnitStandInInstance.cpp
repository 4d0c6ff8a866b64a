#include "platform/audiounit/AudioUnitStandInInstance.h"

#include "platform/audiounit/AudioUnitStandInFormat.h"
#include "platform/audiounit/AudioUnitStandInParameter.h"
#include "VlmVersion.h"

#include <algorithm>

namespace
{
/** Room for one span's events when a narrow host buffer is rendered in
    spans; more grows the buffer. */
constexpr int spanMidiReserveBytes = 16384;
} // namespace

std::unique_ptr<AudioUnitStandInInstance> AudioUnitStandInInstance::create(
    const vlm::AudioComponentEntry& entry, const vlm::InProcessAudioComponents::Factory& factory)
{
    // The framework reads the wrapper type when a processor is constructed,
    // from a setting of the constructing thread.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_AudioUnit);
    auto instrument = factory();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    if (instrument == nullptr)
        return nullptr;

    // An Audio Unit host enables both buses in stereo.
    instrument->enableAllBuses();
    return std::unique_ptr<AudioUnitStandInInstance>(new AudioUnitStandInInstance(std::move(instrument), entry));
}

AudioUnitStandInInstance::AudioUnitStandInInstance(std::unique_ptr<juce::AudioProcessor> made,
                                                   vlm::AudioComponentEntry componentEntry)
    : juce::AudioPluginInstance(BusesProperties()
                                    .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      instrument(std::move(made)), entry(std::move(componentEntry))
{
    for (auto* parameter : instrument->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // The parameters here keep the instrument's indices: one that is not
        // ranged ends the list.
        jassert(ranged != nullptr);
        if (ranged == nullptr)
            break;
        instrumentParameters.add(ranged);
        addHostedParameter(std::make_unique<AudioUnitStandInParameter>(*ranged));
        ranged->addListener(this);
    }
}

AudioUnitStandInInstance::~AudioUnitStandInInstance()
{
    for (auto* parameter : instrumentParameters)
        parameter->removeListener(this);
}

void AudioUnitStandInInstance::fillInPluginDescription(juce::PluginDescription& description) const
{
    description = AudioUnitStandInFormat::describeInstrument();
    description.name = description.descriptiveName = getName();
    description.version = vlm::version::text;
}

const juce::String AudioUnitStandInInstance::getName() const { return instrument->getName(); }

void AudioUnitStandInInstance::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    const int blockSize = std::max(maximumBlockSize, 1);
    stereoScratch.setSize(2, blockSize);
    spanMidi.ensureSize(spanMidiReserveBytes);
    instrument->setRateAndBufferSizeDetails(sampleRate, blockSize);
    instrument->prepareToPlay(sampleRate, blockSize);
}

void AudioUnitStandInInstance::releaseResources() { instrument->releaseResources(); }
void AudioUnitStandInInstance::reset() { instrument->reset(); }

void AudioUnitStandInInstance::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumChannels() >= 2)
        instrument->processBlock(buffer, midi);
    else
        processNarrowBuffer(buffer, midi);
}

void AudioUnitStandInInstance::processNarrowBuffer(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int span = stereoScratch.getNumSamples();
    if (span == 0)
    {
        // Never prepared: nothing to render into.
        buffer.clear();
        return;
    }
    const bool mono = buffer.getNumChannels() == 1;

    for (int start = 0; start < numSamples; start += span)
    {
        const int length = std::min(span, numSamples - start);
        // A view of the scratch's first samples; an AudioBuffer of two
        // channels keeps its channel pointers inside itself.
        juce::AudioBuffer<float> stereo(stereoScratch.getArrayOfWritePointers(), 2, length);
        for (int channel = 0; channel < 2; ++channel)
        {
            if (mono)
                stereo.copyFrom(channel, 0, buffer, 0, start, length);
            else
                stereo.clear(channel, 0, length);
        }

        const bool wholeBlock = start == 0 && length == numSamples;
        if (!wholeBlock)
        {
            spanMidi.clear();
            spanMidi.addEvents(midi, start, length, -start);
        }
        instrument->processBlock(stereo, wholeBlock ? midi : spanMidi);

        // Folded: the mean of both sides, so a centred sound keeps its level.
        if (mono)
        {
            buffer.copyFrom(0, start, stereo.getReadPointer(0), length, 0.5f);
            buffer.addFrom(0, start, stereo, 1, 0, length, 0.5f);
        }
    }
}

double AudioUnitStandInInstance::getTailLengthSeconds() const { return instrument->getTailLengthSeconds(); }
bool AudioUnitStandInInstance::acceptsMidi() const { return instrument->acceptsMidi(); }
bool AudioUnitStandInInstance::producesMidi() const { return instrument->producesMidi(); }
bool AudioUnitStandInInstance::isMidiEffect() const { return instrument->isMidiEffect(); }

juce::AudioProcessorEditor* AudioUnitStandInInstance::createEditor()
{
    // Active in the instrument as well, which refreshes its open editor
    // after a state load; the editor lets the instrument forget it as it
    // goes, while the host tells this instance.
    return instrument->createEditorIfNeeded();
}

int AudioUnitStandInInstance::getNumPrograms() { return instrument->getNumPrograms(); }
int AudioUnitStandInInstance::getCurrentProgram() { return instrument->getCurrentProgram(); }
void AudioUnitStandInInstance::setCurrentProgram(int index) { instrument->setCurrentProgram(index); }
const juce::String AudioUnitStandInInstance::getProgramName(int index) { return instrument->getProgramName(index); }

void AudioUnitStandInInstance::changeProgramName(int index, const juce::String& newName)
{
    instrument->changeProgramName(index, newName);
}

void AudioUnitStandInInstance::getStateInformation(juce::MemoryBlock& destination)
{
    instrument->getStateInformation(destination);
}

void AudioUnitStandInInstance::setStateInformation(const void* data, int sizeInBytes)
{
    instrument->setStateInformation(data, sizeInBytes);
}

void AudioUnitStandInInstance::parameterValueChanged(int parameterIndex, float)
{
    // The value the instrument's parameter holds (snapped to its steps).
    if (auto* parameter = getParameters()[parameterIndex])
        parameter->sendValueChangedMessageToListeners(parameter->getValue());
}

void AudioUnitStandInInstance::parameterGestureChanged(int parameterIndex, bool gestureIsStarting)
{
    if (auto* parameter = getParameters()[parameterIndex])
    {
        if (gestureIsStarting)
            parameter->beginChangeGesture();
        else
            parameter->endChangeGesture();
    }
}
