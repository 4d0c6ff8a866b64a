#pragma once

#include "engine/voice/ZefBiquadFilter.h"

class ZefInterpolator;

/** The voice filter selected by FILTER (0 to 3): a chain of 22 identical
    first-order all-pass stages with feedback, followed by a 10 kHz low-pass,
    and a band-pass on the input, mixed with the dry signal. Both paths always
    run, so a change of type is a 0.1 s crossfade between running paths.

    Tuned by the global parameters: allpassFreq (through
    setAllpassFrequency), feedback, allpassGain, bandPassFreq and
    bandPassWidth (then calcBpfCoefficients) and bandPassGain. */
class ZefFilter
{
public:
    static constexpr int numStages = 22;
    static constexpr int allpassTableSize = 257;

    ZefFilter() noexcept;

    /** Filters one sample in place. */
    void process(float* sample) noexcept;

    /** FILTER parameter: sets the three mix targets and ramps to them in 0.1 s. */
    void setType(int newType);

    /** Band-pass coefficients from bandPassFreq and bandPassWidth at rate. */
    void calcBpfCoefficients() noexcept;

    /** New output rate: rebuilds the all-pass table and recomputes the all-pass
        coefficient, the low-pass and the band-pass (which would otherwise keep
        the coefficients of the previous rate). */
    void setSampleRate(double newRate) noexcept;

    void setInterpolator(ZefInterpolator* newInterpolator) noexcept { interpolator = newInterpolator; }

    /** Stores the all-pass frequency control (0 to 1) and derives allpassCoef. */
    void setAllpassFrequency(float x) noexcept;

    /** allpassCoef from allpassFreq by the table: y = 256 x^4, interpolated. */
    void updateAllpassCoefficient() noexcept;

    /** Builds allpassTable for rate. */
    void buildAllpassTable() noexcept;

    /** True when every state variable is within +-limit. */
    bool allStatesWithin(float limit) const noexcept;

    /** Zeroes every state variable (chain, low-pass and band-pass memories). */
    void resetState() noexcept;

    ZefInterpolator* interpolator = nullptr;
    double rate = 44100.0;
    int type = 0;
    /** Stage whose previous output is fed back to the chain input. */
    int feedbackTap = numStages;

    /** [0]: chain input memory; [k]: output of stage k (1 to 22). */
    float chain[numStages + 1] = {};

    float feedback = 0.5f;
    float allpassCoef = 0.0f;
    float allpassFreq = 0.674f;
    float allpassTable[allpassTableSize] = {};
    float allpassGain = 1.0f;

    float bandPassFreq = 500.0f;
    /** Octaves. */
    float bandPassWidth = 0.5f;
    float bandPassGain = 1.0f;

    /** Mix targets set by the type, and the ramped twins the output uses. */
    float allpassMix = 0.0f, bandPassMix = 0.0f, dryMix = 1.0f;
    float allpassMixRamped = 0.0f, bandPassMixRamped = 0.0f, dryMixRamped = 1.0f;

    float lowPassFreq = 10000.0f;
    float lowPassReso = 0.0f;
    /** Low-pass on the chain output (coefficients and state). */
    ZefBiquadFilter lowPass;

    /** Band-pass on the input: B = b0 x + b1 x1 + b2 x2 + c1 B1 + c2 B2. */
    float bpB0 = 0.0f, bpB1 = 0.0f, bpB2 = 0.0f, bpC1 = 0.0f, bpC2 = 0.0f;
    float bpX1 = 0.0f, bpX2 = 0.0f, bpY1 = 0.0f, bpY2 = 0.0f;

private:
    void updateLowPass() noexcept;

    /** The all-pass path is switched off with its state cleared. */
    bool allpassAtRest = false;
};
