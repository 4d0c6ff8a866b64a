#pragma once

#include "engine/effects/ZefEchoEffect.h"

/** A short echo for a doubled-voice effect: 0 to 100 ms ("DB:TIME", counted
    at 44.1 kHz), DC-blocked and gently low-passed. "DB:MIX" raises the echo
    to half the output at 50 and from there adds feedback up to 0.99; the
    feedback takes the unfiltered echo. */
class ZefDoubling : public ZefEchoEffect
{
public:
    static constexpr int lineLength = 8192;
    static constexpr double dcBlockerCorner = 1.0;
    static constexpr double lowPassCorner = 20000.0;

    ZefDoubling();

    void setSampleRate(double rate) override;

protected:
    void applyParameter(int index, int value) override;
};
