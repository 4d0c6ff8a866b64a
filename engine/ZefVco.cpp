/*
 * Sets up the oscillators' inputs and takes a per-call snapshot of the wave mix and pulse shape.
 * Inputs are read through pointers without a null check, so each starts out aimed at a shared
 * constant zero.
 */
#include "engine/ZefVco.h"

#include <algorithm>
#include <cmath>

const float ZefVco::zeroInput = 0.0f;

ZefVco::ZefVco() noexcept
{
    disconnectInputs();
}

void ZefVco::disconnectInputs() noexcept
{
    for (int c = 0; c < numSources; ++c)
    {
        pulseWidthInput[c] = sawGainInput[c] = triangleGainInput[c] = pulseGainInput[c] = &zeroInput;
        pitchInput[c] = pitchOffsetInput[c] = fineTuneInput[c] = &zeroInput;
        vcoModInput[c] = pwmModInput[c] = fmInput[c] = &zeroInput;
    }
}

ZefVco::Frame ZefVco::frame(int source) const noexcept
{
    Frame f;
    f.gains = {*sawGainInput[source], *triangleGainInput[source], *pulseGainInput[source]};
    f.pulseWidth = std::clamp(*pulseWidthInput[source], 0.0f, 1.0f);
    // Width 0.5 gives edges at 0.25 and 0.75, before the phase offset is added.
    f.pulseLow = (1.0f - f.pulseWidth) * 0.5f;
    f.pulseHigh = (1.0f + f.pulseWidth) * 0.5f;
    f.risingEdge = pulsePhaseOffset + f.pulseLow;
    f.fallingEdge = pulsePhaseOffset + f.pulseHigh;
    f.pulseEdges = f.pulseWidth > 0.0f && f.pulseWidth < 1.0f && f.gains.pulse != 0.0f;
    return f;
}
