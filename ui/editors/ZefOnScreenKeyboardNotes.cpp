/*
 * Turns one key press or release into a note message followed by a breath controller message,
 * queues both for the instrument and, when a remote output exists, sends the same pair to the
 * device in one of two channel encodings.
 */
#include "ui/editors/ZefOnScreenKeyboardNotes.h"

#include "processor/ZEFAudioProcessor.h"

#include <algorithm>

std::uint8_t ZefOnScreenKeyboardNotes::velocityByte(bool noteOn, float velocity)
{
    // A velocity of 0.5 gives 63.5, cut to 63; the clamp keeps values beyond 0 to 1 within a MIDI
    // data byte.
    const int value = std::clamp(static_cast<int>(velocity * 127.0f), 0, 127);
    return static_cast<std::uint8_t>(noteOn ? std::max(value, 1) : value);
}

void ZefOnScreenKeyboardNotes::play(ZEFAudioProcessor& processor, bool noteOn, int channel, int note,
                                    float velocity, DeviceStatus deviceStatus)
{
    const auto key = static_cast<std::uint8_t>(std::clamp(note, 0, 127));
    const auto v = velocityByte(noteOn, velocity);
    const auto breath = static_cast<std::uint8_t>(noteOn ? breathWithNote : 0);
    processor.injectMidiMessage(noteOn ? 0x90 : 0x80, key, v);
    processor.injectMidiMessage(0xb0, breathController, breath);
    auto* output = processor.getRemoteMidiOutput();
    if (output != nullptr && deviceStatus == DeviceStatus::statusOrChannel)
    {
        // The mask keeps the channel out of the status byte's upper half: channel 16 becomes 0 and
        // goes out as 0x90.
        const auto low = static_cast<std::uint8_t>(channel & 0x0f);
        output->sendMessageNow(juce::MidiMessage(noteOn ? 0x90 | low : 0x80 | low, key, v));
        output->sendMessageNow(juce::MidiMessage(0xb0 | low, breathController, breath));
    }
    else if (output != nullptr)
    {
        const int deviceChannel = std::clamp(channel, 1, 16);
        output->sendMessageNow(noteOn ? juce::MidiMessage::noteOn(deviceChannel, key, v)
                                      : juce::MidiMessage::noteOff(deviceChannel, key, v));
        output->sendMessageNow(juce::MidiMessage::controllerEvent(deviceChannel, breathController, breath));
    }
}
