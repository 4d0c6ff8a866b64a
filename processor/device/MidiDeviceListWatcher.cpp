#include "processor/device/MidiDeviceListWatcher.h"

namespace vlm
{
MidiDeviceListWatcher::MidiDeviceListWatcher(std::shared_ptr<MidiPorts> watched,
                                             std::function<void()> changed)
    : ports(std::move(watched)), onChange(std::move(changed)), known(currentIdentifiers())
{
    startTimer(pollIntervalMs);
}

MidiDeviceListWatcher::~MidiDeviceListWatcher()
{
    stopTimer();
}

juce::StringArray MidiDeviceListWatcher::currentIdentifiers() const
{
    // Inputs and outputs apart: the same identifier may name one of each.
    juce::StringArray identifiers;
    for (const auto& input : ports->getInputs())
        identifiers.add("in:" + input.identifier);
    for (const auto& output : ports->getOutputs())
        identifiers.add("out:" + output.identifier);
    // The system may list the same devices in another order.
    identifiers.sort(false);
    return identifiers;
}

void MidiDeviceListWatcher::timerCallback()
{
    auto now = currentIdentifiers();
    if (now == known)
        return;
    known = std::move(now);
    if (onChange)
        onChange();
}
} // namespace vlm
