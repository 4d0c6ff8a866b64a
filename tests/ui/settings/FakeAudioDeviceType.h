#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vlm::test
{
/** An audio device type of one device, "Fake Device", that plays nothing:
    two inputs and two outputs, the sample rates 44100, 48000 and 96000 and
    the buffer sizes 64 to 512. It stands in for a sound card, which the test
    machines lack, in a device manager the tests own. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Fake";
    static constexpr const char* deviceName = "Fake Device";

    explicit FakeAudioDeviceType(const juce::String& name = typeName) : juce::AudioIODeviceType(name) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool) const override { return {deviceName}; }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override;
};

/** A device manager on the fake device, opened at 48000 Hz and 512 samples.
    With a second type ("Other Fake") it offers a choice of types, as the
    application offers ALSA and JACK. */
std::unique_ptr<juce::AudioDeviceManager> makeFakeDeviceManager(bool withSecondType = false);
} // namespace vlm::test
