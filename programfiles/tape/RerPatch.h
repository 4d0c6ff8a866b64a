#pragma once

#include "programfiles/tape/RerBankImage.h"

#include <array>

namespace vlm::tape
{
/** The flat parameter index behind each of a patch's 75 parameter bytes (the
    front panel lists its 75 values in the same order). Byte 28 carries both
    bend widths; it is listed under BEND DOWN WIDTH. */
extern const std::array<int, RerBankImage::patchParameterBytes> rerPatchOrder;

/** A program's 75 parameter bytes and ten name characters as the module stores
    them: values folded into the module's narrower ranges, and the name in
    upper case with every character the module cannot show written as a
    space. */
RerPatch rerPatchFromProgram(const ProgramRecord& program);

/** A program built from a patch: every parameter the tape does not carry at its
    default (the effect mixes at 0 and BR SMOOTH MODE at RER), the tape's values
    limited to their parameters' ranges, GLIDE MODE off for multi-triggered
    patches, and the ten name characters with unprintable ones as spaces. */
ProgramRecord programFromRerPatch(const RerPatch& patch);
} // namespace vlm::tape
