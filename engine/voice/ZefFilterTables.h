#pragma once

#include <array>

/** Tables that tune the two source filters of the voice.

    filterFreqTable: entry j (0 to 172) is the equal-tempered frequency of MIDI
    note j - 24 (A4 = 440 Hz at j = 93); entries 173 to 175 are 0.

    filterNoteKnobTable: VCF FREQ value v (0 to 100) to a cutoff note number;
    entry 101 is padding and never read. */
constexpr int filterFreqTableSize = 176;
constexpr int filterNoteKnobTableSize = 102;

/** Length of ladderPole and ladderPhaseComp: one entry per table note 0 to 172
    plus a copy of the last, so that interpolation at 172 stays inside. */
constexpr int ladderTableSize = 174;

extern const std::array<float, filterFreqTableSize> filterFreqTable;
extern const std::array<float, filterNoteKnobTableSize> filterNoteKnobTable;

/** Rebuilds the source-filter cutoff tables for the output rate and the
    oversampled rate the ladders run at: the pole of each of the four one-pole
    stages (-3 dB at the note's frequency) and the all-pass coefficient that
    keeps the resonance peak at the cutoff. Frequencies are first limited to
    just below the output Nyquist frequency. */
void buildLadderTables(float* ladderPole, float* ladderPhaseComp, double rate, double oversampledRate);

/** The smallest pole buildLadderTables ever writes (3 - 2 sqrt 2, the pole
    whose -3 dB point is at the oversampled Nyquist frequency). */
constexpr float ladderPoleFloor = 0.171574f;
