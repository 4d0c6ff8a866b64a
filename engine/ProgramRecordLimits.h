#pragma once

#include "engine/ProgramRecord.h"
#include "engine/ZefParameterInfo.h"

/** The name, range and default of every program parameter by flat index
    (0..123), taken from the voice's and the effects' own parameter tables, so
    records can be checked and built without a running engine.

    Records that come from outside (files, saved states, device dumps, tapes)
    pass through limitProgramRecord before they reach the bank or the edit
    buffer, so that what is stored and saved again holds values within range.
    (The engine limits every value on its way into the blocks as well; that
    keeps the sound within range whatever a record holds.) */
namespace ProgramRecordLimits
{
/** Flat index 0..123 to its parameter's table entry; an index outside that
    range gives an entry with an empty name and the range 0..0. */
const ZefParameterInfo& parameterInfo(int flatIndex) noexcept;

/** The value limited to the parameter's minimum and maximum. */
int limitValue(int flatIndex, int value) noexcept;

/** A record whose 124 values are the parameters' defaults, with an empty name. */
ProgramRecord defaultRecord() noexcept;
} // namespace ProgramRecordLimits

/** Limits each of the 124 values to its parameter's range, sets the record's
    last byte (after the name) to 0 and stores the name again through
    ProgramRecord::setName, so it holds whole UTF-8 characters only (a byte
    that begins no character is dropped). */
void limitProgramRecord(ProgramRecord& record) noexcept;
