#pragma once

#include "programfiles/tape/RerBankImage.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vlm::tape
{
/** What one encoder run produced. */
struct TapeEncodeResult
{
    /** Every step ran and the WAV bytes are complete. */
    bool success = false;
    /** The cancel flag was found set; nothing is to be written or shown. */
    bool cancelled = false;
    /** The whole WAV file; empty unless the run succeeded. */
    std::shared_ptr<const juce::MemoryBlock> wav;
};

/** The encoder's whole run on the calling thread: the leader, the image, the
    trailer and the tail, then the WAV bytes. The cancel flag is read before
    every leader chunk of 200 cycles, every byte frame and the tail, and once
    more at the end. progress (may be empty) is called on this thread with
    values from 0 to 1: after each leader chunk, after every 32nd byte of the
    image and its last byte, after the trailer and after the tail. */
TapeEncodeResult encodeTapeWavBlocking(const RerBankImage& image, const std::atomic<bool>& cancel,
                                       const std::function<void(double)>& progress);

/** Starts the encoder on a detached worker thread and returns at once.

    onProgress (may be empty) and onFinished are posted to the message thread;
    onFinished is the last call. The worker keeps only the image, the cancel
    flag and its own buffers; whoever started it may go away while it runs, so
    the callbacks should reach their owners through weak references. When the
    message manager is gone (the application is quitting) nothing is posted
    and the worker just ends. */
void encodeTapeWav(std::shared_ptr<const RerBankImage> image, std::shared_ptr<std::atomic<bool>> cancel,
                   std::function<void(double)> onProgress, std::function<void(TapeEncodeResult)> onFinished);

/** What the export shows after a run, and whether it has a file to offer. */
struct TapeExportOutcome
{
    enum class Kind
    {
        cancelled, // nothing written, nothing to show
        failed,    // title and message say why
        written    // the WAV is in the target file
    };
    Kind kind = Kind::cancelled;
    juce::String title;
    juce::String message;
};

/** The end of an export on the message thread: a cancelled run ends quietly, a
    failed one or a WAV that cannot be written gives the error to show, and a
    finished one is written to target through a temporary file beside it. */
TapeExportOutcome saveEncodedTape(const TapeEncodeResult& result, const juce::File& target);
} // namespace vlm::tape
