#pragma once

#include "programfiles/ProgramFileImport.h"
#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeJobControl.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vlm::tape
{
/** The outcome of decoding a chosen tape file, with the alert to show when it
    failed. */
struct TapeDumpDecode
{
    bool decoded = false;
    /** The cancel flag was found set: nothing is to be shown. */
    bool cancelled = false;
    RerBankImage image;
    juce::String title;
    juce::String message;
};

/** Decodes a chosen file from a stream as readTapeAudio takes it, with the
    import's fixed settings: the file is read a block at a time, so the
    decode holds a few blocks whatever the file's size. An empty file gives
    "Could not read the selected file."; any other failure "The file could
    not be decoded as an RER2000 tape dump." followed by the reason in
    parentheses on a new line (when the samples find no room in memory: "not
    enough memory for the audio"). The control's cancel flag is read
    regularly while the audio is read and scanned; a cancelled decode comes
    back cancelled. Its progress runs from 0 to 1 over the whole decode. Any
    thread. */
TapeDumpDecode decodeTapeDump(juce::InputStream& in, const TapeJobControl& control = {});

/** The same for a file's content held in memory. */
TapeDumpDecode decodeTapeDump(const void* data, size_t size, const TapeJobControl& control = {});

/** Opens a chosen item for decodeTapeDump: a local file as itself; any
    other item (a URL that is no local file) is first copied through its
    stream into a file of the temporary folder that has no name there, a
    block at a time, because the audio readers go back in what they read.
    The copy goes with the stream, or with the process, however it ends.
    Null when the item cannot be opened or copied, is a folder, or holds
    more than largestBytes (a local file is refused by its size before a
    byte is read), and when the control's cancel flag is found set while
    the item is copied. Blocks while it copies: call it on the worker. */
std::unique_ptr<juce::InputStream> openTapeItem(const juce::URL& item, juce::int64 largestBytes,
                                                const TapeJobControl& control = {});

/** The import's whole work on a detached worker thread, so that the message
    thread never waits for it: open gives the chosen file's stream as
    decodeTapeDump takes it, given the job's control (null: it could not,
    which gives "Could not read the selected file.", or it was cancelled),
    then decodeTapeDump with the cancel flag. The stream goes as soon as the
    decode is done, on the worker. onProgress (may be empty) and onFinished
    run on the message thread as encodeTapeWav's do, onFinished last; a
    worker that runs out of memory finishes with the decoder's message for
    it. */
void decodeTapeDumpInBackground(std::function<std::unique_ptr<juce::InputStream>(const TapeJobControl&)> open,
                                std::shared_ptr<std::atomic<bool>> cancel, std::function<void(double)> onProgress,
                                std::function<void(TapeDumpDecode)> onFinished);

/** Puts the 64 programs of a decoded image into the bank half that starts at
    first (0 or 64), once the user confirmed it: the slots are replaced unless
    memory protection is on, then programfiles::completeImport (the current
    program again, the bank save, the standalone state). SoundFont
    assignments stay as they are. */
programfiles::ImportOutcome applyTapeImport(programfiles::ProgramFileHost& host, const RerBankImage& image,
                                            int first);
} // namespace vlm::tape
