#pragma once

#include <cstdint>

/** The voice's two analogue-style oscillators (source 0 = OSC-1, 1 = OSC-2):
    a mix of sawtooth, triangle and pulse, with two-sample polynomial
    band-limiting corrections at every discontinuity and slope change, hard
    sync of OSC-1 to OSC-2, and an optional band-limited triangle side output
    for the source filter's FM.

    Every call reads its wave mix through input pointers, which the voice aims
    at its own members; an input that is not connected reads a constant 0. */
class ZefVco
{
public:
    static constexpr int numSources = 2;

    /** The wave mix copied from the inputs at the start of a call. */
    struct Gains
    {
        float saw = 0.0f;      // S
        float triangle = 0.0f; // T
        float pulse = 0.0f;    // P
    };

    /** Band-limiting corrections owed to this output sample and to the next
        one, for the main output and for the triangle side output. */
    struct Corrections
    {
        float now = 0.0f;
        float next = 0.0f;
        float triNow = 0.0f;
        float triNext = 0.0f;
    };

    ZefVco() noexcept;

    /** Next output sample of a source. increment is the phase advance per
        sample in cycles; syncNow says that the master wrapped during this
        sample, at fraction syncFraction (0 to 1) of the interval. withTriangle
        also updates triangleOut. */
    template <bool withTriangle>
    float renderSource(int source, bool syncNow, float increment, float syncFraction) noexcept;

    /** Adds the corrections for the wraps, triangle peaks and pulse edges that
        fall between fromTime and toTime of one sample, starting at waveform
        phase startPhase. */
    template <bool withTriangle>
    void naturalEvents(float startPhase, float increment, const Gains& gains, float pulseWidth,
                       float fromTime, float toTime, Corrections& sums) const noexcept;

    /** Naive waveform value at waveform phase u in [0, 1). */
    float value(float u, const Gains& gains, float pulseWidth) const noexcept;

    /** Points every input of both sources at the constant zero. */
    void disconnectInputs() noexcept;

    /** Phase shift of the pulse against the saw and triangle, shared by both
        sources. */
    float pulsePhaseOffset = 0.0f;

    float phase[numSources] = {0.0f, 0.0f};
    float carry[numSources] = {0.0f, 0.0f};
    float triangleCarry[numSources] = {0.0f, 0.0f};
    float triangleOut[numSources] = {0.0f, 0.0f};
    /** Added to phase to form the waveform phase. */
    float phaseOffset[numSources] = {0.0f, 0.22f};

    /** The oscillator's copy of SYNCHRONIZE. */
    std::uint8_t syncEnabled = 0;

    // Inputs read at every call.
    const float* pulseWidthInput[numSources];
    const float* sawGainInput[numSources];
    const float* triangleGainInput[numSources];
    const float* pulseGainInput[numSources];

    // Inputs kept for the per-sample loop's use (pitch, modulation and FM).
    const float* pitchInput[numSources];
    const float* pitchOffsetInput[numSources];
    const float* fineTuneInput[numSources];
    const float* vcoModInput[numSources];
    const float* pwmModInput[numSources];
    const float* fmInput[numSources];

    static const float zeroInput;
};

extern template float ZefVco::renderSource<false>(int, bool, float, float) noexcept;
extern template float ZefVco::renderSource<true>(int, bool, float, float) noexcept;
