#pragma once

#include <algorithm>
#include <cmath>

/** Range, default and transport scale of one global parameter. Wherever a
    global travels as an integer (saved state, device and NRPN messages) it is
    multiplied by scale, so that fractional values survive. */
struct GlobalParameterInfo
{
    float min;
    float max;
    float defaultValue;
    float scale;
};

namespace ZefGlobals
{
inline constexpr int count = 31;

/** Global parameter numbers, by role. */
enum Index
{
    outputLevel = 0,
    tuningA4 = 1,
    breathController = 2,
    glideController = 3,
    vibratoController = 4,
    receiveProgramChange = 5,
    knobDragMode = 6,
    breathSmoothingType = 7,
    breathSmoothingTime = 8,
    testAllpassFrequency = 9,
    testAllpassResonance = 10,
    testAllpassGain = 11,
    testBandpassFrequency = 12,
    testBandpassBandwidth = 13,
    testBandpassGain = 14,
    reserved15 = 15,
    globalTranspose = 16,
    bypassExciter = 17,
    bypassDoubling = 18,
    bypassDelay = 19,
    bypassReverb = 20,
    vibratoReturnSpeed = 21,
    vibratoSmoothingTime = 22,
    pitchBendAsVibrato = 23,
    vibratoDepth = 24,
    glideAmount = 25,
    reserved26 = 26,
    accuracy = 27,
    analogDrift = 28,
    noiseLevel = 29,
    breathCurve = 30,
};

/** Controller number that stands for channel pressure in globals 2 to 4. */
inline constexpr int channelPressureController = 96;

inline constexpr GlobalParameterInfo info[count] = {
    {0, 100, 100, 1},     // 0 output level
    {435, 445, 440, 10},  // 1 A4 tuning in Hz
    {0, 96, 2, 1},        // 2 breath controller number
    {0, 96, 5, 1},        // 3 glide controller number
    {0, 96, 1, 1},        // 4 vibrato controller number
    {0, 1, 1, 1},         // 5 receive MIDI program change
    {0, 1, 0, 1},         // 6 knob drag mode
    {0, 2, 0, 1},         // 7 breath smoothing type: LPF, LINEAR, RER
    {0, 100, 55, 1},      // 8 breath smoothing time
    {0, 1, 0.675f, 1000}, // 9 test all-pass frequency
    {0, 1, 0.5f, 1000},   // 10 test all-pass resonance
    {-30, 30, 0, 10},     // 11 test all-pass gain in dB
    {100, 1000, 500, 1},  // 12 test band-pass frequency in Hz
    {0.1f, 30, 0.5f, 10}, // 13 test band-pass bandwidth
    {-30, 30, 0, 10},     // 14 test band-pass gain in dB
    {100, 400, 200, 1},   // 15 reserved
    {-24, 24, 0, 1},      // 16 global transpose in semitones
    {0, 1, 0, 1},         // 17 bypass exciter
    {0, 1, 0, 1},         // 18 bypass doubling
    {0, 1, 0, 1},         // 19 bypass delay
    {0, 1, 0, 1},         // 20 bypass reverb
    {0.1f, 10, 1.4f, 10}, // 21 vibrato return speed
    {1, 200, 110, 1},     // 22 vibrato smoothing time in ms
    {0, 1, 1, 1},         // 23 use pitch bend as vibrato
    {0, 100, 50, 1},      // 24 vibrato depth
    {0, 100, 50, 1},      // 25 glide amount
    {0, 100, 0, 1},       // 26 reserved
    {0, 2, 0, 1},         // 27 accuracy: MEDIUM, HIGH, MAX
    {0, 100, 10, 1},      // 28 analog drift
    {0, 100, 0, 1},       // 29 noise level
    {-100, 100, 0, 1},    // 30 breath curve
};

/** The integer a global travels as (saved state, device and NRPN messages):
    value x scale, rounded to the nearest integer so that a value survives a
    save and load (1.4 x 10 is 13.99999 in single precision). */
inline int toTransport(int index, float value) noexcept
{
    const double scaled = static_cast<double>(value) * static_cast<double>(info[index].scale);
    const double rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    return static_cast<int>(std::clamp(rounded, -32768.0, 32767.0));
}

/** The value of a global from its transported integer. */
inline float fromTransport(int index, int raw) noexcept
{
    return static_cast<float>(raw) / info[index].scale;
}

/** A value outside its range, or not a number, becomes the default; a value
    out of range is never clamped to the nearer limit. */
inline float validated(int index, float value) noexcept
{
    const auto& entry = info[index];
    if (!(value >= entry.min && value <= entry.max))
        return entry.defaultValue;
    return value;
}
} // namespace ZefGlobals
