#pragma once

#include <array>
#include <cstdint>

namespace vlm::rer
{

/** The front panel's settings as the processor state stores them: 72 bytes,
    version byte first. */
using PanelRecord = std::array<std::uint8_t, 72>;

/** The persistent part of the front-panel model: MIDI settings, the chord
    memories and the transposition key and switch. */
struct PanelSettings
{
    static constexpr int numChords = 16;
    static constexpr int notesPerChord = 4;
    static constexpr std::uint8_t recordVersion = 1;

    /** Chord note codes: 12 = no note, 0..11 = -12..-1 semitones,
        13..25 = 0..+12 semitones. */
    static constexpr int noNote = 12;
    static constexpr int maxNoteCode = 25;

    using Chord = std::array<int, notesPerChord>;

    int midiChannel = 0;          // 0..15
    int midiThreshold = 0;        // 0..100
    int midiControl = 0;          // 0..3: off, after touch, breath, volume
    int programChangeEnabled = 0; // 0..1
    int cpt = 0;                  // 0..10
    std::array<Chord, numChords> chords = defaultChords();
    int transposeKey = 9; // 0..12, semitones = key - 9
    bool transposeOn = false;

    static constexpr std::array<Chord, numChords> defaultChords()
    {
        std::array<Chord, numChords> result{};
        for (auto& chord : result)
            chord = {13, 17, 20, 18}; // a major chord with its sixth: 0, +4, +7, +5
        return result;
    }

    /** The record of these settings; each field is stored as its low 8 bits. */
    PanelRecord toRecord() const;

    /** Reads a record. Returns false and leaves settings untouched when the
        version byte or any field is out of range. */
    static bool fromRecord(const PanelRecord& record, PanelSettings& settings);
};

} // namespace vlm::rer
