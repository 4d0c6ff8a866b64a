#pragma once

#include "programfiles/ProgramFileImport.h"
#include "programfiles/tape/RerBankImage.h"

#include <juce_core/juce_core.h>

namespace vlm::tape
{
/** The outcome of decoding a chosen tape file, with the alert to show when it
    failed. */
struct TapeDumpDecode
{
    bool decoded = false;
    RerBankImage image;
    juce::String title;
    juce::String message;
};

/** Decodes the whole content of a chosen file (read by the caller) with the
    import's fixed settings. An empty file gives "Could not read the selected
    file."; any other failure "The file could not be decoded as an RER2000
    tape dump." followed by the reason in parentheses on a new line. Runs on
    the message thread: a dump takes well under a second. */
TapeDumpDecode decodeTapeDump(const void* data, size_t size);

/** Puts the 64 programs of a decoded image into the bank half that starts at
    first (0 or 64), once the user confirmed it: the slots are replaced unless
    memory protection is on, then programfiles::completeImport (the current
    program again, the bank save, the standalone state). SoundFont
    assignments stay as they are. */
programfiles::ImportOutcome applyTapeImport(programfiles::ProgramFileHost& host, const RerBankImage& image,
                                            int first);
} // namespace vlm::tape
