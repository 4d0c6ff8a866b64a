#pragma once

#include "processor/device/MidiPorts.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace vlm
{
/** Notices when MIDI devices come or go. The framework version here offers no
    notification of its own, so the lists of input and output identifiers are
    compared once a second on the message thread. */
class MidiDeviceListWatcher : private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 1000;

    /** Starts watching at once, taking the present lists as the known ones. */
    MidiDeviceListWatcher(std::shared_ptr<MidiPorts> ports, std::function<void()> onChange);
    ~MidiDeviceListWatcher() override;

private:
    void timerCallback() override;
    juce::StringArray currentIdentifiers() const;

    std::shared_ptr<MidiPorts> ports;
    std::function<void()> onChange;
    juce::StringArray known;
};
} // namespace vlm
