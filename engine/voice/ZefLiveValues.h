#pragma once

/** The voice's playing state as the editing views show it: the controllers
    it last received and its smoothed vibrato. */
struct ZefLiveValues
{
    /** 0 to 1, from the breath controller or channel pressure. */
    float breath = 0.0f;
    /** 0 to 1. */
    float glideController = 0.0f;
    /** -1 to 1, from the 14-bit pitch bend. */
    float pitchBend = 0.0f;
    /** About -1 to 1. */
    float vibratoSmoothed = 0.0f;
};
