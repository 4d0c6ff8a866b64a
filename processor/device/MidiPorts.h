#pragma once

#include "processor/device/MidiPortInput.h"
#include "processor/device/MidiPortInputCallback.h"
#include "processor/device/MidiPortOutput.h"

#include <memory>

namespace vlm
{
/** The MIDI devices the instrument may talk to: their lists, and inputs and
    outputs opened by identifier. One implementation holds the system's
    devices (JuceMidiPorts); the tests put in-process ports in its place. */
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;

    /** The input with that identifier, stopped, delivering to the callback
        once started; null when it cannot be opened. The callback must outlive
        the input. */
    virtual std::unique_ptr<MidiPortInput> openInput(const juce::String& identifier,
                                                     MidiPortInputCallback& callback) = 0;
    /** The output with that identifier; null when it cannot be opened. */
    virtual std::unique_ptr<MidiPortOutput> openOutput(const juce::String& identifier) = 0;
};
} // namespace vlm
