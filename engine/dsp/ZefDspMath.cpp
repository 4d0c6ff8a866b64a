/*
 * Fills the lookup tables once, during static initialisation, so other static initialisers must
 * not count on them.
 */
#include "engine/dsp/ZefDspMath.h"

ZefDspMath::Tables::Tables() noexcept
{
    const double twoPi = 6.283185307179586476925286766559;
    for (int i = 0; i < powerSize; ++i)
    {
        // Entry 0 lies one step before the range, entry 1 at x = 0.
        const double x = (i - 1) / 1024.0;
        power[i] = std::exp2(x);
        logarithm[i] = std::log2(1.0 + x);
        powerF[i] = static_cast<float>(power[i]);
        logarithmF[i] = static_cast<float>(logarithm[i]);
    }
    for (int i = 0; i < sineSize; ++i)
    {
        sine[i] = std::sin(twoPi * (i - 1) / 4096.0);
        sineF[i] = static_cast<float>(sine[i]);
    }
}

const ZefDspMath::Tables ZefDspMath::tables;
