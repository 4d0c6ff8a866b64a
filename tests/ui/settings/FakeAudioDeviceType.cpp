/*
 * Provides an audio device that only keeps state, and a device manager that runs on it, so that
 * settings tests need no sound card. The manager asks its device type for a device through
 * createDevice, then opens it with the wanted channels, rate and buffer size, and later reads the
 * same values back. No thread or timer calls the audio callback for blocks; it hears only that the
 * device is about to start or has stopped.
 */
#include "tests/ui/settings/FakeAudioDeviceType.h"

namespace vlm::test
{
namespace
{
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice() : juce::AudioIODevice(FakeAudioDeviceType::deviceName, FakeAudioDeviceType::typeName) {}

    juce::StringArray getOutputChannelNames() override { return {"Out 1", "Out 2"}; }
    juce::StringArray getInputChannelNames() override { return {"In 1", "In 2"}; }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0, 96000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {64, 128, 256, 512}; }
    int getDefaultBufferSize() override { return 512; }

    // Keeps what was asked for without checking it against the lists above. A rate or size of zero
    // or less falls back to the default: open(..., 44100, 0) gives 44100 Hz and 512 samples. The
    // empty string returned means success.
    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double sampleRate,
                      int bufferSize) override
    {
        activeInputs = inputs;
        activeOutputs = outputs;
        rate = sampleRate > 0 ? sampleRate : 48000.0;
        size = bufferSize > 0 ? bufferSize : 512;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* newCallback) override
    {
        // The callback is prepared before it is stored, so isPlaying() turns true only after
        // audioDeviceAboutToStart has returned.
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart(this);
        callback = newCallback;
    }
    void stop() override
    {
        // The pointer is cleared before the callback is told, so isPlaying() is already false
        // inside audioDeviceStopped, and a second stop() notifies nobody.
        if (auto* old = std::exchange(callback, nullptr))
            old->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return size; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    double rate = 48000.0;
    int size = 512;
    bool opened = false;
};
} // namespace

juce::AudioIODevice* FakeAudioDeviceType::createDevice(const juce::String&, const juce::String&)
{
    // Both names are ignored because there is just one device. The caller takes ownership.
    return new FakeAudioDevice();
}

std::unique_ptr<juce::AudioDeviceManager> makeFakeDeviceManager(bool withSecondType)
{
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    // The types must be added before initialise: a manager that has none by then creates the
    // platform's own, and the tests would depend on real hardware.
    manager->addAudioDeviceType(std::make_unique<FakeAudioDeviceType>());
    if (withSecondType)
        manager->addAudioDeviceType(std::make_unique<FakeAudioDeviceType>("Other Fake"));
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = FakeAudioDeviceType::deviceName;
    setup.inputDeviceName = FakeAudioDeviceType::deviceName;
    setup.sampleRate = 48000.0;
    setup.bufferSize = 512;
    // No saved state is passed and falling back to a default device is off, so the setup above
    // decides what is opened.
    manager->initialise(2, 2, nullptr, false, {}, &setup);
    return manager;
}
} // namespace vlm::test
