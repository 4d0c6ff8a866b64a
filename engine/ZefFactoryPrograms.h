#pragma once

#include "engine/ProgramRecord.h"

#include <array>

/** The 31 built-in programs, in the record format before version 1.0.27:
    convert them (convertLegacyProgram) before use. Index 0 to 30; any other
    index gives program 0. */
ProgramRecord factoryProgram(int index);

/** The built-in bank in the current record format: the 31 built-in programs,
    then copies of the first one up to 128. The engine starts with it and a
    reset to the factory bank loads it. */
std::array<ProgramRecord, 128> factoryBank();
