/*
 * Adapts JUCE's MIDI inputs and outputs to the port interfaces. A wrapper is handed out only when
 * its system device opened, which is why the wrappers' other methods use the device without a null
 * check. Received messages go on to the callback given at opening; outgoing ones reach the device
 * through the base class's sendMessageNow, which holds the lock around send.
 */
#include "processor/device/JuceMidiPorts.h"

namespace vlm
{
namespace
{
/** Forwards the framework input's messages with itself as the source. The
    framework deletes its port under the lock its callbacks run in, so a
    stopped or destroyed input has no call running. */
class JuceInput : public MidiPortInput, private juce::MidiInputCallback
{
public:
    explicit JuceInput(MidiPortInputCallback& target) : callback(target) {}

    // A step apart from the constructor, because the device is opened with this object as its
    // callback and the caller has to learn whether that worked. Until it returns true, the other
    // methods have no device to call.
    bool open(const juce::String& identifier)
    {
        input = juce::MidiInput::openDevice(identifier, this);
        return input != nullptr;
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return input->getDeviceInfo(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        callback.handleIncomingMidiMessage(this, message);
    }

    MidiPortInputCallback& callback;
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutput : public MidiPortOutput
{
public:
    explicit JuceOutput(std::unique_ptr<juce::MidiOutput> opened) : output(std::move(opened)) {}

    juce::MidiDeviceInfo getDeviceInfo() const override { return output->getDeviceInfo(); }

private:
    // Reached through sendMessageNow of the base class, so the lock is already held here.
    void send(const juce::MidiMessage& message) override { output->sendMessageNow(message); }

    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiPorts::getInputs()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiPorts::getOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiPortInput> JuceMidiPorts::openInput(const juce::String& identifier,
                                                        MidiPortInputCallback& callback)
{
    auto input = std::make_unique<JuceInput>(callback);
    if (!input->open(identifier))
        return nullptr;
    return input;
}

std::unique_ptr<MidiPortOutput> JuceMidiPorts::openOutput(const juce::String& identifier)
{
    auto output = juce::MidiOutput::openDevice(identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutput>(std::move(output));
}
} // namespace vlm
