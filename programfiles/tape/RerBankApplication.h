#pragma once

#include "programfiles/tape/RerBankImage.h"

namespace vlm::tape
{
/** The programs that a decoded tape puts into one half of the bank, and what
    storing them must do.

    Applying it to the instrument, in this order:
    1. storeInto the engine's 128 stored programs, with the engine's memory
       protection (while it is set nothing is stored);
    2. make the current program current again (`ZefManager::setCurrentProgram`
       with the unchanged number), so the edit buffer, the blocks and the
       listeners see the new programs;
    3. save the user bank and, in the standalone application, the holder's
       state, whether or not memory protection kept the slots.
    SoundFont assignments are not touched. applyTapeImport does all three. */
struct RerBankApplication
{
    /** 0 or 64: programs first .. first + 63 receive the patches in order. */
    int first = 0;
    std::array<ProgramRecord, RerBankImage::numPatches> programs{};

    /** Replaces programs first .. first + 63 of the bank unless memory
        protection is set. Returns whether it stored them. */
    bool storeInto(ProgramBank& bank, bool memoryProtect) const;
};

/** Converts the 64 patches of a decoded image into programs for the bank half
    that starts at first (0 or 64). */
RerBankApplication applyRerBank(const RerBankImage& image, int first);
} // namespace vlm::tape
