#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vlm
{
class MidiPortInput;

/** Receives what an open MIDI input delivers. Called on the input's own
    thread, never on the message thread: an implementation posts anything
    that touches listeners or the user interface. */
class MidiPortInputCallback
{
public:
    virtual ~MidiPortInputCallback() = default;

    virtual void handleIncomingMidiMessage(MidiPortInput* source, const juce::MidiMessage& message) = 0;
};
} // namespace vlm
