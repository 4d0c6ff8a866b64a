#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vlm
{
/** An open MIDI output. Sending does not report errors: a message to a port
    that has gone is lost. */
class MidiPortOutput
{
public:
    virtual ~MidiPortOutput() = default;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
    /** Sends the message at once, on the calling thread. */
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
};
} // namespace vlm
