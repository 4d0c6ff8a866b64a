/*
 * Converts a tape image's 64 patches into programs and copies them over one half of the bank.
 */
#include "programfiles/tape/RerBankApplication.h"

#include "programfiles/tape/RerPatch.h"

#include <algorithm>

namespace vlm::tape
{
bool RerBankApplication::storeInto(ProgramBank& bank, bool memoryProtect) const
{
    if (memoryProtect)
        return false;
    // Stays inside the 128 programs because first is 0 or 64: with 64 it fills 64 to 127.
    std::copy(programs.begin(), programs.end(), bank.begin() + first);
    return true;
}

RerBankApplication applyRerBank(const RerBankImage& image, int first)
{
    RerBankApplication application;
    application.first = firstProgramOfHalf(first);
    for (int p = 0; p < RerBankImage::numPatches; ++p)
        application.programs[static_cast<size_t>(p)] = programFromRerPatch(image.getPatch(p));
    return application;
}
} // namespace vlm::tape
