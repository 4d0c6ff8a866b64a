#pragma once

#include <cstdint>

/** Rewrites a program record saved before version 1.0.27 into the current
    scales of its envelope, depth, pitch and cutoff bytes, so that it sounds as
    it did. Not an identity on current records: convert only records whose
    stored version is older. */
void convertLegacyProgram(std::uint8_t* record);
