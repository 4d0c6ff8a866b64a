#pragma once

#include "engine/ProgramRecord.h"

#include <array>
#include <cstdint>

namespace vlm::tape
{
/** The bank as the program list holds it: programs 0 to 127. */
using ProgramBank = std::array<ProgramRecord, 128>;

/** The 85 bytes of one patch on tape: 75 parameter bytes, then ten name
    characters. */
using RerPatch = std::array<std::uint8_t, 85>;

/** One half of the bank as an RER2000 tape dump carries it: a marker byte, 64
    patches one after another, and 64 spare bytes that are written as 0 and
    never read. */
struct RerBankImage
{
    static constexpr int size = 5505;
    static constexpr std::uint8_t marker = 0xAA;
    static constexpr int numPatches = 64;
    static constexpr int patchParameterBytes = 75;
    static constexpr int patchNameBytes = 10;
    static constexpr int patchSize = patchParameterBytes + patchNameBytes;
    static constexpr int firstPatchOffset = 1;

    /** Where patch p starts, and where its name starts. */
    static constexpr int patchOffset(int p) noexcept { return firstPatchOffset + patchSize * p; }
    static constexpr int nameOffset(int p) noexcept { return patchOffset(p) + patchParameterBytes; }

    std::array<std::uint8_t, size> bytes{};

    RerPatch getPatch(int p) const noexcept;
    void setPatch(int p, const RerPatch& patch) noexcept;
};

static_assert(RerBankImage::patchOffset(RerBankImage::numPatches) + 64 == RerBankImage::size,
              "64 spare bytes follow the last patch");

/** The first program of a bank half: 0 for "0-63", 64 for "64-127". Any other
    value is taken as 0. */
int firstProgramOfHalf(int first) noexcept;

/** The image of programs first .. first + 63. The current program, when it lies
    in that half, is taken from the edit buffer (its values and its name), so
    edits not yet stored go on tape as well. */
RerBankImage buildRerBankImage(const ProgramBank& bank, const ProgramRecord& editBuffer, int currentProgram,
                               int first);
} // namespace vlm::tape
