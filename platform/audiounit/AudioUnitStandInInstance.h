#pragma once

#include "platform/AudioComponentRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZEFAudioProcessor;

/** The instrument as the system's Audio Unit service would hand it to a
    host: it owns a ZEFAudioProcessor made as an Audio Unit (so its version
    text ends in "AU" and it keeps its data where that wrapper type does),
    with both buses enabled in stereo, and passes preparation, rendering,
    programs, state, parameters and editor to it.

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
    /** Makes the instrument as an Audio Unit. Message thread. */
    static std::unique_ptr<AudioUnitStandInInstance> create(const vlm::AudioComponentEntry& entry);
    ~AudioUnitStandInInstance() override;

    ZEFAudioProcessor& getInstrument() noexcept { return *instrument; }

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
    AudioUnitStandInInstance(std::unique_ptr<ZEFAudioProcessor> instrument, vlm::AudioComponentEntry entry);

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    /** A host buffer with fewer than two channels: rendered in stereo in
        spans the scratch buffer holds, then folded to the host's channel. */
    void processNarrowBuffer(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

    std::unique_ptr<ZEFAudioProcessor> instrument;
    const vlm::AudioComponentEntry entry;
    juce::AudioBuffer<float> stereoScratch;
    juce::MidiBuffer spanMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioUnitStandInInstance)
};
