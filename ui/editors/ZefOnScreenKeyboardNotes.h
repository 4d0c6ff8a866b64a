#pragma once

#include <cstdint>

class ZEFAudioProcessor;

/** What a key of an on-screen keyboard plays: the note and the breath
    controller (100 with the note, 0 at its release, so that the note sounds
    without a breath controller) into the instrument's injected-MIDI queue on
    MIDI channel 1, and the same two messages on the keyboard's channel to the
    device while its output is open. Every view's keyboard plays through
    this. Message thread only. */
class ZefOnScreenKeyboardNotes
{
public:
    static constexpr std::uint8_t breathController = 2, breathWithNote = 100;

    /** How the keyboard's channel reaches the device: as the MIDI channel
        (channel 1 is status 0x90), or OR-ed into the status byte as it stands
        (channel 1 is status 0x91), which the desktop source panel's keyboard
        sends. The instrument always hears channel 1. */
    enum class DeviceStatus
    {
        midiChannel,
        statusOrChannel
    };

    /** velocity 0 to 1 becomes 0 to 127, cut towards zero; a note-on keeps
        at least 1, since a note-on of velocity 0 is a note-off (the
        framework's keyboard gives 0 at a key's top edge). */
    static void play(ZEFAudioProcessor& processor, bool noteOn, int channel, int note, float velocity,
                     DeviceStatus deviceStatus = DeviceStatus::midiChannel);

    /** The velocity byte of a key press or release. */
    static std::uint8_t velocityByte(bool noteOn, float velocity);
};
