#pragma once

#include <cstddef>
#include <cstdint>

/** The instrument's readers of outside bytes that the fuzz targets feed. */
namespace OutsideInput
{
enum Kind
{
    settings = 1,
    state,
    programFile,
    bankFile,
    userBank,
    sideFiles,
    midi,
    wrapperState,
    audioComponent,
    tutorial
};
} // namespace OutsideInput

/** Reads one input of the given kind as the instrument does, then plays a
    short note whose output must be finite; aborts on a broken promise. */
int fuzzOutsideInput(int kind, const uint8_t* data, size_t size);
