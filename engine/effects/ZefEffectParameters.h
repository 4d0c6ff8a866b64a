#pragma once

#include "engine/ZefParameterInfo.h"

/** The parameter tables of the five effects, in each block's parameter order.
    No effect parameter has value names. */
namespace ZefEffectParameters
{
inline constexpr ZefParameterInfo exciter[] = {
    {"EX:FREQ", 0, 100, 0},
    {"EX:MIX", -100, 100, 0},
};

inline constexpr ZefParameterInfo doubling[] = {
    {"DB:TIME", 0, 100, 30},
    {"DB:MIX", 0, 100, 0},
};

inline constexpr ZefParameterInfo delay[] = {
    {"DL:TIME", 0, 100, 50},
    {"DL:DAMP", 0, 100, 0},
    {"DL:FEEDBACK", 0, 100, 0},
    {"DL:MIX", 0, 100, 0},
};

inline constexpr ZefParameterInfo verb[] = {
    {"RV:TIME", 0, 100, 70},
    {"RV:DAMP", 0, 100, 50},
    {"RV:WIDTH", 0, 100, 100},
    {"RV:MIX", 0, 100, 20},
};

inline constexpr ZefParameterInfo masterEQ[] = {
    {"EQ:LOW", -18, 18, 0},
    {"EQ:HIGH", -18, 18, 0},
    {"EQ:GAIN", -18, 18, 0},
};
} // namespace ZefEffectParameters
