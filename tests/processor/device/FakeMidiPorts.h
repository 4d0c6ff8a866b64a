#pragma once

#include "processor/device/MidiPorts.h"

#include <functional>
#include <memory>

namespace vlm::test
{
/** MIDI ports inside the test process, in place of the system's. The world's
    side adds and removes ports, listens to what is sent to an output and
    sends through an input; the instrument's side lists and opens them as it
    would real ones. Each open input delivers on a thread of its own what
    arrives while it is started; a port that has gone delivers and receives
    nothing more. Any thread may use either side. */
class FakeMidiPorts : public vlm::MidiPorts
{
public:
    using Receiver = std::function<void(const juce::MidiMessage&)>;

    FakeMidiPorts();
    ~FakeMidiPorts() override;

    // --- the world's side ---
    void addInput(const juce::String& identifier, const juce::String& name);
    void addOutput(const juce::String& identifier, const juce::String& name);
    /** The port disappears from the lists; open ones go quiet. */
    void removeInput(const juce::String& identifier);
    void removeOutput(const juce::String& identifier);
    /** Opening the port fails while set. */
    void setFailsToOpen(const juce::String& identifier, bool fails);
    /** Hears every message sent to the output, on the sender's thread. More
        than one may listen, as devices on a MIDI thru chain do. */
    void listen(const juce::String& outputIdentifier, Receiver receiver);
    /** Queues the message on every open, started instance of the input. */
    void sendFromInput(const juce::String& identifier, const juce::MidiMessage& message);
    /** Open instances of the input (any input when the identifier is empty). */
    int getNumOpenInputs(const juce::String& identifier = {}) const;
    /** Open instances of the output (any output when the identifier is empty). */
    int getNumOpenOutputs(const juce::String& identifier = {}) const;
    /** While on, each send to an open output behaves as the system's drivers
        do, which share their state without a lock: it takes a moment, and a
        send that begins while another to the same open output is under way
        is counted as overlapping. */
    void setDetectsOverlappingSends(bool detects);
    /** The overlapping sends counted since the ports were made. */
    int getNumOverlappingSends() const;

    // --- the instrument's side ---
    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<vlm::MidiPortInput> openInput(const juce::String& identifier,
                                                  vlm::MidiPortInputCallback& callback) override;
    std::unique_ptr<vlm::MidiPortOutput> openOutput(const juce::String& identifier) override;

    struct State;

private:
    std::shared_ptr<State> state;
};
} // namespace vlm::test
