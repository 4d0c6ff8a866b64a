/*
 * Aims every input of both sources at one shared zero; the pointers have no initialisers, so frame
 * could not dereference them before the voice connects them.
 */
#include "engine/voice/ZefVco.h"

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
