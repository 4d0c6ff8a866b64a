#pragma once

#include "engine/ProgramRecord.h"

/** The 31 built-in programs, in the record format before version 1.0.27:
    convert them (convertLegacyProgram) before use. Index 0 to 30; any other
    index gives program 0. */
ProgramRecord factoryProgram(int index);
