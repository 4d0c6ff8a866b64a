#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <mutex>

namespace vlm
{
/** An open MIDI output. Sending does not report errors: a message to a port
    that has gone is lost.

    Several threads send through one output (a transfer from a MIDI-input
    thread, edits from the message thread), while the system's drivers keep
    one parser and one handle per client without a lock of their own: every
    send holds the output's lock, so one message is out whole before the
    next begins. The lock may wait, so the audio thread never sends. */
class MidiPortOutput
{
public:
    virtual ~MidiPortOutput() = default;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;

    /** Sends the message at once, on the calling thread. */
    void sendMessageNow(const juce::MidiMessage& message)
    {
        const std::lock_guard<std::mutex> lock(sendLock);
        send(message);
    }

protected:
    /** The port's own send; never runs twice at once on one output. */
    virtual void send(const juce::MidiMessage& message) = 0;

private:
    std::mutex sendLock;
};
} // namespace vlm
