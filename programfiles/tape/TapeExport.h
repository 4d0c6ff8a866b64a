#pragma once

#include "programfiles/ExportStaging.h"
#include "programfiles/tape/RerBankImage.h"
#include "programfiles/tape/TapeEncoder.h"

#include <memory>

class ZefManager;

/** The tape export around the encoder, on the message thread:
    1. prepareTapeExport, once the user chose the half: the staging folder,
       the WAV's name and a snapshot of the programs;
    2. encodeTapeWav with the image, on its worker;
    3. finishTapeExport with the worker's result: the WAV into the staged file;
    4. after the save chooser, moveStagedExport to the chosen target, or
       discardStagedExport when the user chose none. */
namespace vlm::tape
{
/** "0-63" for the half that starts at program 0, "64-127" for the other. */
juce::String bankHalfLabel(int first);

/** "RER2000 0-63 5 Mar 2026 9-07-03.wav" at 09:07:03 on 5 March 2026. */
juce::String proposedTapeFileName(int first, juce::Time time);

struct TapeExportStart
{
    /** Where the WAV will be written (not yet), or the alert when the staging
        folder could not be made. */
    programfiles::StagedExport staged;
    /** The half as it is now, the current program with its unsaved edits;
        null when staging failed. */
    std::shared_ptr<const RerBankImage> image;
};

TapeExportStart prepareTapeExport(const ZefManager& engine, int first,
                                  juce::Time now = juce::Time::getCurrentTime(),
                                  const juce::File& stagingRoot = programfiles::defaultStagingRoot());

/** Writes a finished run into the staged file (saveEncodedTape). A cancelled
    or failed run leaves no file and no staging folder behind. */
TapeExportOutcome finishTapeExport(const TapeEncodeResult& result, const programfiles::StagedExport& staged);
} // namespace vlm::tape
