#pragma once

#include <cstdint>

/** One queued parameter change between the wrapper's host and the hosted
    instrument. */
struct ParameterUpdate
{
    /** The flat parameter index, 0 to 123. */
    std::int32_t index = 0;
    /** The parameter's normalised value, 0 to 1. */
    float value = 0.0f;
    /** Instead of the value: the one the host's parameter holds when the
        change reaches the instrument. (A value read first and queued after
        could overtake a newer change and leave the two sides apart.) */
    bool valueWhenRelayed = false;
};
