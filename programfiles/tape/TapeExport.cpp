/*
 * Wraps the encoder run with its staging: prepareTapeExport stages the file and takes the snapshot
 * the worker will encode, and finishTapeExport writes the result there or clears the staging away.
 */
#include "programfiles/tape/TapeExport.h"

#include "engine/ZefManager.h"

namespace vlm::tape
{
juce::String bankHalfLabel(int first)
{
    return firstProgramOfHalf(first) == 0 ? "0-63" : "64-127";
}

juce::String proposedTapeFileName(int first, juce::Time time)
{
    return "RER2000 " + bankHalfLabel(first) + " " + programfiles::exportTimestamp(time) + ".wav";
}

TapeExportStart prepareTapeExport(const ZefManager& engine, int first, juce::Time now,
                                  const juce::File& stagingRoot)
{
    TapeExportStart start;
    start.staged = programfiles::stageExport(programfiles::ExportKind::tape, proposedTapeFileName(first, now),
                                             stagingRoot);
    // The image is built only once staging is ready, so a null image tells the caller not to start
    // the encoder.
    if (start.staged.isReady())
        start.image = std::make_shared<const RerBankImage>(
            buildRerBankImage(engine.getBank(), engine.getEditBuffer(), engine.getCurrentProgram(), first));
    return start;
}

TapeExportOutcome finishTapeExport(const TapeEncodeResult& result, const programfiles::StagedExport& staged)
{
    auto outcome = saveEncodedTape(result, staged.file);
    // Cancelled and failed runs both end here, because the staging was made before the encoder
    // started.
    if (outcome.kind != TapeExportOutcome::Kind::written)
        programfiles::discardStagedExport(staged);
    return outcome;
}
} // namespace vlm::tape
