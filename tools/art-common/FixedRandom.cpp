/*
 * Steps a 32-bit state and scales its top 24 bits.
 */
#include "tools/art-common/FixedRandom.h"

float FixedRandom::next()
{
    state = state * 1664525u + 1013904223u;
    return (float)(state >> 8) / 8388608.0f - 1.0f;
}
