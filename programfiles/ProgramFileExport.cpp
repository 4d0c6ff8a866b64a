/*
 * Proposes export file names and writes a program or the whole bank through stageExport. Each
 * stage function takes what it needs from the host and passes on a name plus a callback that
 * writes the content. Failures come back inside the StagedExport.
 */
#include "programfiles/ProgramFileExport.h"

#include "engine/ZefManager.h"
#include "programfiles/BankFile.h"
#include "programfiles/ProgramFile.h"

namespace vlm::programfiles
{
juce::String proposedProgramFileName(const juce::String& programName)
{
    return legalFileName(programName, "Program") + ".vlmraprog";
}

juce::String proposedBankFileName(juce::Time time)
{
    return "VELMORA Bank " + exportTimestamp(time) + ".vlmrabank";
}

bool writeBankFile(ProgramFileHost& host, juce::OutputStream& out)
{
    // The chunk is appended only when the bank was written, and a false from either half fails the
    // export.
    return bankfile::writeBank(out, host.getEngine().getBank(), bankfile::Version::current()) &&
           host.writeSoundFontChunk(out);
}

StagedExport stageProgramExport(ProgramFileHost& host, const juce::File& stagingRoot)
{
    auto& engine = host.getEngine();
    const int program = engine.getCurrentProgram();
    const auto name = juce::String::fromUTF8(engine.getProgramName(program).c_str());
    const auto record = engine.getEditBuffer();
    const auto assignment = host.getProgramAssignment(program);
    // The callback captures these locals by reference, so stageExport has to run it before it
    // returns.
    return stageExport(
        ExportKind::program, proposedProgramFileName(name),
        [&](juce::OutputStream& out)
        { return writeProgramFile(out, record, assignment, bankfile::Version::current()); },
        stagingRoot);
}

StagedExport stageBankExport(ProgramFileHost& host, juce::Time now, const juce::File& stagingRoot)
{
    return stageExport(
        ExportKind::bank, proposedBankFileName(now),
        [&](juce::OutputStream& out) { return writeBankFile(host, out); }, stagingRoot);
}
} // namespace vlm::programfiles
