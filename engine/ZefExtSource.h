#pragma once

/** The values of program parameter 8, EXT SRC: what the voice's external
    source plays. */
enum class ZefExtSource
{
    input = 0,
    noise = 1,
    soundFont = 2,
};
