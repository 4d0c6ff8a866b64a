#pragma once

#include "platform/AudioComponentRegistry.h"
#include "platform/audiounit/InProcessAudioComponents.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The instrument as the system's Audio Unit service would hand it to a
    host: it owns the processor its component's factory makes, made as an
    Audio Unit (so the instrument's version text ends in "AU" and it keeps
    its data where that wrapper type does), with both buses enabled in
    stereo, and passes preparation, rendering, programs, state, parameters
    and editor to it. Every parameter of the processor is a ranged one.

    Parameters: a set from the host reaches the instrument's own parameter;
    every change of an instrument parameter, whoever made it (the host, the
    instrument's editor, its front panel), is reported exactly once to the
    listeners of the matching parameter here, on the thread where it
    happened, and so are gestures.

    processBlock allocates nothing: a host buffer narrower than stereo is
    rendered through a stereo buffer made in prepareToPlay and folded into
    the host's channel. Message thread for everything but processBlock,
    parameter sets and the state and program calls. */
class AudioUnitStandInInstance : public juce::AudioPluginInstance,
                                 private juce::AudioProcessorParameter::Listener
{
public:
    /** Makes the instrument as an Audio Unit through the factory; null when
        the factory makes none. Message thread. */
    static std::unique_ptr<AudioUnitStandInInstance> create(const vlm::AudioComponentEntry& entry,
                                                            const vlm::InProcessAudioComponents::Factory& factory);
    ~AudioUnitStandInInstance() override;

    juce::AudioProcessor& getInstrument() noexcept { return *instrument; }

    void fillInPluginDescription(juce::PluginDescription& description) const override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void reset() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioPluginInstance::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    bool hasEditor() const override { return true; }
    /** The instrument's own editor. */
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

private:
    AudioUnitStandInInstance(std::unique_ptr<juce::AudioProcessor> instrument, vlm::AudioComponentEntry entry);

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    /** A host buffer with fewer than two channels: rendered in stereo in
        spans the scratch buffer holds, then folded to the host's channel. */
    void processNarrowBuffer(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

    std::unique_ptr<juce::AudioProcessor> instrument;
    /** The instrument's parameters, in its order. */
    juce::Array<juce::RangedAudioParameter*> instrumentParameters;
    const vlm::AudioComponentEntry entry;
    juce::AudioBuffer<float> stereoScratch;
    juce::MidiBuffer spanMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioUnitStandInInstance)
};
