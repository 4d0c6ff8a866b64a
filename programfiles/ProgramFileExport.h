#pragma once

#include "programfiles/ExportStaging.h"
#include "programfiles/ProgramFileHost.h"

/** The program list's two file exports, up to the save chooser: each writes
    its file into a staging folder (ExportStaging) and returns it, or the
    alert to show. The list then proposes the staged file's name in the
    chooser and hands the chosen target to moveStagedExport. */
namespace vlm::programfiles
{
/** "<program name>.vlmraprog"; "Program.vlmraprog" when the name leaves
    nothing usable. */
juce::String proposedProgramFileName(const juce::String& programName);

/** "VELMORA Bank 5 Mar 2026 9-07-03.vlmrabank" at 09:07:03 on 5 March 2026. */
juce::String proposedBankFileName(juce::Time time);

/** The bank file's content: the header, the 128 stored programs (not the edit
    buffer) and the SoundFont chunk. The user bank is written the same way. */
bool writeBankFile(ProgramFileHost& host, juce::OutputStream& out);

/** The current program as the edit buffer holds it (unsaved edits and name
    included) with its SoundFont assignment, named after the program. */
StagedExport stageProgramExport(ProgramFileHost& host, const juce::File& stagingRoot = defaultStagingRoot());

/** The bank file, named with the local time. */
StagedExport stageBankExport(ProgramFileHost& host, juce::Time now = juce::Time::getCurrentTime(),
                             const juce::File& stagingRoot = defaultStagingRoot());
} // namespace vlm::programfiles
