#pragma once

#include "engine/voice/ZefSoundFontSlot.h"
#include "soundfont/SoundFont.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

/** The voice's SoundFont player: one preset of a loaded SoundFont 2 or DLS
    file as the voice's external source.

    It is monophonic, with four voice blocks so that a new note can fade in
    while the previous ones fade out. A block holds the preset's zones that
    match its note (at most 16), plays their samples with linear
    interpolation and sample loops, and while it is the current block it
    follows the voice's pitch.

    The SoundFont library publishes into it (setSoundFont, presetIndex,
    pending: the slot's side, message thread). The voice attaches it,
    calls noteOn from its MIDI input and setNote and render once per sample
    from its audio path (audio thread). The audio thread never allocates,
    locks or releases a SoundFont here.

    resetVoices may be called on the message thread while audio runs: it only
    raises a request, and the audio thread puts the blocks back to their
    reset state before its next note or sample. */
class ZefSoundFontOsc : public ZefSoundFontSlot
{
public:
    static constexpr int numBlocks = 4;
    static constexpr int maxZoneVoices = 16;

    /** One zone of the preset playing in a block. */
    struct ZoneVoice
    {
        /** Read position in sample frames. Double precision: a float this far
            into a long sample would round every step by a noticeable amount,
            a pitch error of several cents. */
        double position = 0.0;
        float attenuationGain = 1.0f;
        float panGain = 1.0f;
        float sampleRate = 44100.0f; // the zone's sample rate
        int sampleIndex = -1;
        int rootKey = 60;
        int coarseTune = 0;      // semitones
        int fineTune = 0;        // cents
        int scaleTuning = 100;   // cents per key
        int fixedKey = -1;       // -1: none
        int pitchCorrection = 0; // cents
        int attenuation = 0;     // centibels
        int pan = 0;             // 0.1 % units
        int sampleModes = 0;     // bit 0: loops
        std::uint8_t active = 0;

        // The step last computed and what it was computed from: a held note
        // then costs no exponential per sample.
        float cachedKey = std::numeric_limits<float>::quiet_NaN();
        float cachedTuning = 0.0f;
        float cachedOutputRate = 0.0f;
        float cachedStep = 0.0f;
    };

    /** The zones of one note, with the fade that moves between notes. */
    struct VoiceBlock
    {
        std::array<ZoneVoice, maxZoneVoices> voices{};
        float setupNote = 60.0f;    // the note the zones were chosen for
        float playNote = 60.0f;     // the note that sets the playback pitch
        float fadePosition = 1.0f;  // 0 .. 1
        float fadeIncrement = 0.0f; // per sample; 0: steady
        int voiceCount = 0;         // chosen zones; -1: not set up yet
        float gain = 1.0f;          // normalisation of the block
        float startOffsetMs = 0.0f; // START or LEGATO START at the time of the note
        std::uint8_t followsPitch = 1;
        std::uint8_t active = 0;
    };

    ZefSoundFontOsc();

    //==============================================================================
    // Settings: message thread, or the audio thread through the voice's set-up.

    /** START, LEGATO START and LEGATO XFADE in milliseconds, each clamped to 0..100. */
    void setStartTimes(float startMs, float legatoStartMs, float legatoXfadeMs) noexcept;

    /** A4 frequency / 440. */
    void setTuningRatio(float ratio) noexcept;

    /** The output sample rate; 44100 when not positive. */
    void setSampleRate(float rate) noexcept;

    /** Asks the audio thread to put every block back to its reset state
        before its next note or sample. Safe while audio runs. */
    void resetVoices() override;

    //==============================================================================
    // Audio thread

    /** Starts a note (already transposed and clamped to 0..127). legato: a
        retrigger inside a phrase, which takes LEGATO START and fades over
        LEGATO XFADE; otherwise START and a 1 ms fade-in. Does nothing without
        a SoundFont or when the preset has no zone for the note. */
    void noteOn(float note, bool legato) noexcept;

    /** The voice's SoundFont pitch for this sample; the current block follows
        it while it is active and still follows the pitch. */
    void setNote(float note) noexcept;

    /** The oscillator's sample (the voice doubles it); 0 while a load is
        pending or nothing is published. */
    float render() noexcept;

    float getNote() const noexcept { return note; }
    int getCurrentBlock() const noexcept { return currentBlock; }
    const VoiceBlock& getBlock(int index) const noexcept { return blocks[static_cast<size_t>(index)]; }

    //==============================================================================
    // The two steps of playing, open for tests and the benchmark.

    /** Chooses the preset's zones for the block's setupNote at velocity 127
        (the first 16 in file order) and prepares their voices from the
        block's startOffsetMs. False when the preset index is out of range or
        no zone can sound. */
    static bool setupVoiceBlock(const vlm::SoundFont& soundFont, int presetIndex, VoiceBlock& block) noexcept;

    /** One output value of a zone voice, advancing it; sets anyActive when
        the voice sounded. An inactive voice gives 0. */
    static float renderSoundFontVoice(const std::vector<vlm::SoundFont::Sample>& samples, ZoneVoice& voice,
                                      bool& anyActive, float outputRate, float tuningRatio,
                                      float note) noexcept;

private:
    static void resetBlock(VoiceBlock& block, float note) noexcept;
    /** The SoundFont this call plays from, with the blocks reset first when
        a reset was asked for or the SoundFont has changed. */
    const vlm::SoundFont* beginRead(const ReadScope& read) noexcept;

    float note = 60.0f;
    int currentBlock = 0;
    std::array<VoiceBlock, numBlocks> blocks{};
    const vlm::SoundFont* blocksSoundFont = nullptr; // compared only, never read through

    std::atomic<bool> resetRequested{false};
};
