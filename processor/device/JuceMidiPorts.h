#pragma once

#include "processor/device/MidiPorts.h"

namespace vlm
{
/** The system's MIDI devices, through the framework's MidiInput and
    MidiOutput. */
class JuceMidiPorts : public MidiPorts
{
public:
    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<MidiPortInput> openInput(const juce::String& identifier,
                                             MidiPortInputCallback& callback) override;
    std::unique_ptr<MidiPortOutput> openOutput(const juce::String& identifier) override;
};
} // namespace vlm
