#pragma once

#include "ui/toolkit/ZefKnob.h"

/** The four SoundFont option knobs that both source panels show: START,
    LEGATO START, X-FADE and TRANSPOSE, the knobs of parameters 84 to 87.
    Each panel places, styles and captions them its own way. */
struct ZefExtInOptionKnobs
{
    /** The knob of an option parameter (84 to 87), or null. */
    juce::Slider* forParameter(int parameterIndex);

    ZefKnob start{{}}, legatoStart{{}}, crossfade{{}}, transpose{{}};
};
