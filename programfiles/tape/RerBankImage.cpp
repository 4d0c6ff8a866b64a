/*
 * Copies patches in and out of the tape image's byte array and fills an image from one bank half.
 */
#include "programfiles/tape/RerBankImage.h"

#include "programfiles/tape/RerPatch.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace vlm::tape
{
RerPatch RerBankImage::getPatch(int p) const noexcept
{
    RerPatch patch;
    // p must be 0 to 63, as nothing here checks it; patch 1 starts at 1 + 85 = 86 and patch 63 at
    // 5356.
    const auto* start = bytes.data() + patchOffset(p);
    std::copy(start, start + patchSize, patch.begin());
    return patch;
}

void RerBankImage::setPatch(int p, const RerPatch& patch) noexcept
{
    std::copy(patch.begin(), patch.end(), bytes.data() + patchOffset(p));
}

int firstProgramOfHalf(int first) noexcept
{
    jassert(first == 0 || first == RerBankImage::numPatches);
    return first == RerBankImage::numPatches ? RerBankImage::numPatches : 0;
}

RerBankImage buildRerBankImage(const ProgramBank& bank, const ProgramRecord& editBuffer, int currentProgram,
                               int first)
{
    first = firstProgramOfHalf(first);

    RerBankImage image;
    image.bytes[0] = RerBankImage::marker;
    for (int p = 0; p < RerBankImage::numPatches; ++p)
    {
        // With first 64 and p 6 this is program 70; if that is the current one, the edit buffer is
        // used.
        const int program = first + p;
        const auto& record = program == currentProgram ? editBuffer : bank[static_cast<size_t>(program)];
        image.setPatch(p, rerPatchFromProgram(record));
    }
    return image;
}
} // namespace vlm::tape
