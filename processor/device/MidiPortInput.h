#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vlm
{
/** An open MIDI input. It delivers messages to the callback it was opened
    with, on a thread of its own, between start and stop. Once stop has
    returned, or the input has been destroyed, no call of the callback is
    running or will begin. */
class MidiPortInput
{
public:
    virtual ~MidiPortInput() = default;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};
} // namespace vlm
