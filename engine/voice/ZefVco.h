#pragma once

#include "engine/dsp/ZefInline.h"
#include "engine/dsp/ZefLanes.h"

#include <algorithm>
#include <cmath>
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

    /** A source's wave mix as one output sample of the voice sees it: read
        from the inputs once and used by every oversampled step. */
    struct Frame
    {
        Gains gains;
        /** Pulse width limited to 0..1. */
        float pulseWidth = 0.0f;
        /** Waveform phases at which the pulse rises and falls. */
        float risingEdge = 0.0f;
        float fallingEdge = 0.0f;
        /** Pulse phases of the edges relative to pulsePhaseOffset. */
        float pulseLow = 0.0f;
        float pulseHigh = 0.0f;
        /** Whether the pulse has edges at all (none at width 0 or 1). */
        bool pulseEdges = false;
    };

    ZefVco() noexcept;

    /** Reads a source's inputs into a frame. */
    ZEF_ALWAYS_INLINE Frame frame(int source) const noexcept
    {
        Frame f;
        f.gains = {*sawGainInput[source], *triangleGainInput[source], *pulseGainInput[source]};
        f.pulseWidth = std::clamp(*pulseWidthInput[source], 0.0f, 1.0f);
        f.pulseLow = (1.0f - f.pulseWidth) * 0.5f;
        f.pulseHigh = (1.0f + f.pulseWidth) * 0.5f;
        f.risingEdge = pulsePhaseOffset + f.pulseLow;
        f.fallingEdge = pulsePhaseOffset + f.pulseHigh;
        f.pulseEdges = f.pulseWidth > 0.0f && f.pulseWidth < 1.0f && f.gains.pulse != 0.0f;
        return f;
    }

    /** Next output sample of a source. increment is the phase advance per
        sample in cycles; syncNow says that the master wrapped during this
        sample, at fraction syncFraction (0 to 1) of the interval. withTriangle
        also updates triangleOut. */
    template <bool withTriangle>
    float renderSource(int source, bool syncNow, float increment, float syncFraction) noexcept
    {
        return render<withTriangle>(source, frame(source), syncNow, increment, syncFraction);
    }

    /** renderSource with the inputs already read into a frame, for loops
        that take several steps with the same inputs. quiet (from quietFor)
        skips the search for wraps, peaks and edges while none can come. */
    template <bool withTriangle>
    ZEF_ALWAYS_INLINE float render(int source, const Frame& frame, bool syncNow, float increment,
                                   float syncFraction, bool quiet = false) noexcept;

    /** Whether the next `steps` unsynchronised steps of a source at this
        increment are certain to pass no wrap, triangle peak or pulse edge
        (nor the wrap of its phase), so that they can skip the search. */
    ZEF_ALWAYS_INLINE bool quietFor(int source, float increment, int steps,
                                    const Frame& frame) const noexcept;

    /** The next `steps` (a multiple of four) samples of a source's main
        output into out, four at a time, for steps that quietFor has cleared
        and that need no triangle output: exactly what as many render<false>
        calls would give. */
    ZEF_ALWAYS_INLINE void renderQuiet(int source, const Frame& frame, float increment, int steps,
                                       float* out) noexcept;

    /** Adds the corrections for the wraps, triangle peaks and pulse edges that
        fall between fromTime and toTime of one sample, starting at waveform
        phase startPhase. */
    template <bool withTriangle>
    ZEF_ALWAYS_INLINE void naturalEvents(float startPhase, float increment, const Frame& frame,
                                         float fromTime, float toTime, Corrections& sums) const noexcept;

    /** Naive waveform value at waveform phase u in [0, 1). */
    ZEF_ALWAYS_INLINE float value(float u, const Frame& frame) const noexcept;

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

#include "engine/voice/ZefVcoRender.h"
