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

    /** velocity 0 to 1 becomes 0 to 127, cut towards zero; a note-on keeps
        at least 1, since a note-on of velocity 0 is a note-off (the
        framework's keyboard gives 0 at a key's top edge). */
    static void play(ZEFAudioProcessor& processor, bool noteOn, int channel, int note, float velocity);

    /** The velocity byte of a key press or release. */
    static std::uint8_t velocityByte(bool noteOn, float velocity);
};
