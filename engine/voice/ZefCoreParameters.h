/*
 * Names the positions of the voice's parameters, so that the control code can read parameterValues
 * without bare numbers. An Index value is both the position in that array and the row in the
 * table, so the two must stay in step. Code that loops over the two sources passes a source 1
 * index through forSource to reach the matching row of source 2. The name arrays at the end label
 * the values of some selector rows, with the value as the position in the array. Everything here
 * is constant, so no order of calls is needed.
 */
#pragma once

#include "engine/ZefParameterInfo.h"

/** The voice's 109 program parameters in program-record order, and the names
    of their values. Several names carry trailing blanks: they pad the name for
    a 12-character display and are part of it.

    Source 2 repeats source 1's rows: FREQ .. OSC-EG DEPTH (0 to 4) at +31, the
    filter, envelope, level and breath rows (10 to 30) at +26. CHORD PLAY and
    the chord table (64 to 76) and the reserved rows (88 to 108) are stored with
    the program only. */
namespace ZefCoreParameters
{
// Equals reservedLast + 1 and fixes the size of the table, so a new row means changing this number
// too.
constexpr int count = 109;

/** Indices of the voice-wide parameters and of source 1's rows. */
enum Index : int
{
    oscFreq = 0,
    oscFine = 1,
    oscWave = 2,
    pulseWidth = 3,
    oscEgDepth = 4,
    synchronize = 5,
    // Concerns source 1 only: recomputeControls sets envFmOn for input 0 when waveEnvFm is above
    // zero and clears it for input 1. The modulating signal is the filtered output of source 2.
    waveEnvFm = 6,
    extBalance = 7,
    extSource = 8,
    extGain = 9,
    vcfFreq = 10,
    // Resonance also moves the peak and the level: recomputeControls lowers the cutoff position
    // between 69 and 79 and raises the gain between 50 and 60. A resonanceValueRamped of 74 gives
    // a shift of 5 * 0.055 = 0.275 and the full gain of 1.25.
    vcfReso = 11,
    vcfOscFm = 12,
    // Tracking pivots on note 60, where it adds nothing to the cutoff. A keyTrackRamped of 0.9
    // follows the pitch one to one: note 72 adds 12 * 0.9 * 1.1111112, about 12 notes.
    vcfKeyTrack = 13,
    vcfHpf = 14,
    vcfEgAttack = 15,
    vcfEgDecay = 16,
    vcfEgSustain = 17,
    vcfEgRelease = 18,
    vcfEgDepth = 19,
    vcaEgAttack = 20,
    vcaEgDecay = 21,
    vcaEgSustain = 22,
    vcaEgRelease = 23,
    vcaEgDepth = 24,
    outLevel = 25,
    breathVco = 26,
    breathPwm = 27,
    breathVcf = 28,
    breathReso = 29,
    breathVca = 30,
    vibVco = 57,
    vibPwm = 58,
    vibVcf = 59,
    vibVca = 60,
    // Downward and upward bends have separate rows, and runControlPath picks the width by the sign
    // of pitchBend. With both widths at 2, the lowest wheel position gives exactly -2 notes, the
    // highest 8191 / 8192 * 2, just under 2.
    bendDownWidth = 61,
    egTrigger = 62,
    filterType = 63,
    chordPlay = 64,
    chordFirst = 65,
    chordLast = 76,
    bendUpWidth = 77,
    glideMode = 78,
    // A longer time means a higher glideRate and a smaller step in moveGlide. Rate 127 moves 10 /
    // 4096 of a note per glide tick before scaling, rate 1 moves 127 times as far, and rate 0
    // jumps to the target.
    glideTime = 79,
    glideMin = 80,
    transpose = 81,
    breathSmoothing = 82,
    breathSmoothingMode = 83,
    soundFontStart = 84,
    soundFontLegatoStart = 85,
    soundFontLegatoXfade = 86,
    // Applied twice: startSoundFontNote adds it to the starting note and clamps the sum to 0..127,
    // so note 120 with +24 starts as 127, while followSoundFontPitch adds it to the running pitch
    // without that clamp.
    soundFontTranspose = 87,
    reservedFirst = 88,
    reservedLast = 108
};

/** The index of source 1's row for the given source (0 or 1); voice-wide rows
    are returned unchanged. */
constexpr int forSource(int sourceOneIndex, int source)
{
    if (source == 0)
        return sourceOneIndex;
    if (sourceOneIndex >= oscFreq && sourceOneIndex <= oscEgDepth)
        return sourceOneIndex + 31;
    // Rows 5 to 9 exist once, so the distance shrinks by five: vcfHpf, 14, becomes 40.
    if (sourceOneIndex >= vcfFreq && sourceOneIndex <= breathVca)
        return sourceOneIndex + 26;
    // An index that is already one of source 2's rows also ends here, so mapping it again does not
    // shift it further.
    return sourceOneIndex;
}

inline constexpr ZefParameterInfo table[count] = {
    {"OSC-1 FREQ  ", -12, 24, 0},      // 0
    {"OSC-1 FINE  ", -100, 100, 0},    // 1
    {"OSC-1 WAVE ", 0, 3, 0},          // 2
    {"PULSE WIDTH ", 0, 100, 0},       // 3
    {"OSC-EG DEPTH", 0, 100, 0},       // 4
    {"SYNCHRONIZE ", 0, 1, 0},         // 5
    {"WAVE ENV FM ", 0, 100, 0},       // 6
    {"EXT BALANCE", -100, 100, 100},   // 7
    {"EXT SRC", 0, 2, 0},              // 8
    {"EXT GAIN    ", -96, 12, 0},      // 9
    {"S1 VCF FREQ", 0, 100, 0},        // 10
    {"S1 VCF RESO", 0, 100, 0},        // 11
    {"S1 VCF OSC FM", 0, 100, 0},      // 12
    {"S1 VCF KEY TRK", 0, 100, 38},    // 13
    {"S1 VCF HPF", 0, 100, 0},         // 14
    {"S1 VCF EG ATTACK", 0, 100, 0},   // 15
    {"S1 VCF EG DECAY", 0, 100, 50},   // 16
    {"S1 VCF EG SUSTN", 0, 100, 0},    // 17
    {"S1 VCF EG RELEAS", 0, 100, 0},   // 18
    {"S1 VCF EG DEPTH", 0, 100, 0},    // 19
    {"S1 VCA EG ATTACK", 0, 100, 0},   // 20
    {"S1 VCA EG DECAY", 0, 100, 0},    // 21
    {"S1 VCA EG SUSTN", 0, 100, 100},  // 22
    {"S1 VCA EG RELEAS", 0, 100, 10},  // 23
    {"S1 VCA EG DEPTH", 0, 100, 100},  // 24
    {"S1 OUT LEVEL", 0, 100, 100},     // 25
    {"S1 BREATH VCO", -100, 100, 0},   // 26
    {"S1 BREATH PWM", -100, 100, 0},   // 27
    {"S1 BREATH VCF", -100, 100, 72},  // 28
    {"S1 BREATH RESO", -100, 100, 0},  // 29
    {"S1 BREATH VCA", -100, 100, 100}, // 30
    {"OSC-2 FREQ  ", -12, 24, 0},      // 31
    {"OSC-2 FINE  ", -100, 100, -2},   // 32
    {"OSC-2 WAVE ", 0, 3, 0},          // 33
    {"PULSE WIDTH ", 0, 100, 20},      // 34
    {"OSC-EG DEPTH", 0, 100, 0},       // 35
    {"S2 VCF FREQ", 0, 100, 0},        // 36
    {"S2 VCF RESO", 0, 100, 0},        // 37
    {"S2 VCF OSC FM", 0, 100, 0},      // 38
    {"S2 VCF KEY TRK", 0, 100, 38},    // 39
    {"S2 VCF HPF", 0, 100, 0},         // 40
    {"S2 VCF EG ATTACK", 0, 100, 0},   // 41
    {"S2 VCF EG DECAY", 0, 100, 0},    // 42
    {"S2 VCF EG SUSTN", 0, 100, 0},    // 43
    {"S2 VCF EG RELEAS", 0, 100, 0},   // 44
    {"S2 VCF EG DEPTH", 0, 100, 0},    // 45
    {"S2 VCA EG ATTACK", 0, 100, 0},   // 46
    {"S2 VCA EG DECAY", 0, 100, 0},    // 47
    {"S2 VCA EG SUSTN", 0, 100, 100},  // 48
    {"S2 VCA EG RELEAS", 0, 100, 10},  // 49
    {"S2 VCA EG DEPTH", 0, 100, 100},  // 50
    {"S2 OUT LEVEL", 0, 100, 100},     // 51
    {"S2 BREATH VCO", -100, 100, 0},   // 52
    {"S2 BREATH PWM", -100, 100, 0},   // 53
    {"S2 BREATH VCF", -100, 100, 72},  // 54
    {"S2 BREATH RESO", -100, 100, 0},  // 55
    {"S2 BREATH VCA", -100, 100, 100}, // 56
    {"VIB VCO", -100, 100, 10},        // 57
    {"VIB PWM", -100, 100, 0},         // 58
    {"VIB VCF", -100, 100, 0},         // 59
    {"VIB VCA", -100, 100, 0},         // 60
    {"BEND DOWN WIDTH", 0, 24, 2},     // 61
    {"EG TRIGGER", 0, 1, 1},           // 62
    {"FILTER", 0, 3, 0},               // 63
    {"CHORD PLAY", 0, 1, 0},           // 64
    {"CHORD C", 0, 15, 0},             // 65
    {"CHORD C#", 0, 15, 0},            // 66
    {"CHORD D", 0, 15, 0},             // 67
    {"CHORD D#", 0, 15, 0},            // 68
    {"CHORD E", 0, 15, 0},             // 69
    {"CHORD F", 0, 15, 0},             // 70
    {"CHORD F#", 0, 15, 0},            // 71
    {"CHORD G", 0, 15, 0},             // 72
    {"CHORD G#", 0, 15, 0},            // 73
    {"CHORD A", 0, 15, 0},             // 74
    {"CHORD A#", 0, 15, 0},            // 75
    {"CHORD B", 0, 15, 0},             // 76
    {"BEND UP WIDTH", 0, 24, 2},       // 77
    {"GLIDE MODE", 0, 2, 1},           // 78
    {"GLIDE TIME", 0, 100, 50},        // 79
    {"GLIDE MIN", 0, 100, 1},          // 80
    {"TRANSPOSE", -24, 24, 0},         // 81
    {"BR SMOOTH", 0, 100, 0},          // 82
    {"BR SMOOTH MODE", 0, 3, 0},       // 83
    {"START", 0, 100, 0},              // 84
    {"LEGATO START", 0, 100, 0},       // 85
    {"LEGATO XFADE", 0, 100, 0},       // 86
    {"SF TRANSPOSE", -24, 24, 0},      // 87
    {"Reserved 11", 0, 100, 0},        // 88
    {"Reserved 12", 0, 100, 0},        // 89
    {"Reserved 13", 0, 100, 0},        // 90
    {"Reserved 14", 0, 100, 0},        // 91
    {"Reserved 15", 0, 100, 0},        // 92
    {"Reserved 16", 0, 100, 0},        // 93
    {"Reserved 17", 0, 100, 0},        // 94
    {"Reserved 18", 0, 100, 0},        // 95
    {"Reserved 19", 0, 100, 0},        // 96
    {"Reserved 20", 0, 100, 0},        // 97
    {"Reserved 21", 0, 100, 0},        // 98
    {"Reserved 22", 0, 100, 0},        // 99
    {"Reserved 23", 0, 100, 0},        // 100
    {"Reserved 24", 0, 100, 0},        // 101
    {"Reserved 25", 0, 100, 0},        // 102
    {"Reserved 26", 0, 100, 0},        // 103
    {"Reserved 27", 0, 100, 0},        // 104
    {"Reserved 28", 0, 100, 0},        // 105
    {"Reserved 29", 0, 100, 0},        // 106
    {"Reserved 30", 0, 100, 0},        // 107
    {"Reserved 31", 0, 100, 0},        // 108
};

inline constexpr const char* vcoWaveName[] = {"SAW", "TRI", "PWM", "S+T"};
inline constexpr const char* onOffName[] = {"OFF", "ON"};
inline constexpr const char* extSrcName[] = {"INPUT", "NOISE", "SOUNDFONT"};
inline constexpr const char* triggerName[] = {"SINGLE", "MULTI"};
// The order matches the tests on glideMode in recomputeControls: 0 stops gliding, 1 scales by the
// larger of glideMin and the glide controller, and 2 uses a fixed factor of 1.
inline constexpr const char* glideModeName[] = {"OFF", "VARI", "FIXED"};
// updateBreathSmoothingMode takes the global type for 0 and otherwise subtracts 1, so LINEAR, 2,
// becomes mode 1. Reordering the names would put them out of step with that and with
// breathIsLinear.
inline constexpr const char* breathSmoothingModeName[] = {"GLOBAL", "LPF", "LINEAR", "RER"};
} // namespace ZefCoreParameters
