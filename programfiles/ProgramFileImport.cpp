/*
 * Reads program and bank files and puts their contents into the engine. A program file is read,
 * checked and applied in one call, while a bank file is first read into memory and applied by a
 * second call. Both ways end in completeImport, which needs the new data already stored.
 */
#include "programfiles/ProgramFileImport.h"

#include "engine/ZefManager.h"
#include "programfiles/ProgramFile.h"

namespace vlm::programfiles
{
ImportOutcome completeImport(ProgramFileHost& host)
{
    auto& engine = host.getEngine();
    engine.setCurrentProgram(engine.getCurrentProgram());
    ImportOutcome outcome;
    outcome.imported = true;
    outcome.bankSaved = host.saveUserPresets();
    host.saveStandaloneState();
    return outcome;
}

ImportOutcome importProgramFile(ProgramFileHost& host, juce::InputStream* in)
{
    auto content = in != nullptr ? readProgramFile(*in) : std::nullopt;
    if (!content.has_value())
    {
        ImportOutcome rejected;
        rejected.alert = {"Failed to load a program",
                          "The specified file is unable to load or not a VELMORA program file."};
        return rejected;
    }
    // Converting and limiting happen before the engine sees the record, using the version from the
    // file's header.
    bankfile::prepareRecord(content->record, content->version.number());

    auto& engine = host.getEngine();
    const int program = engine.getCurrentProgram();
    if (!engine.memoryProtect.load())
        engine.setProgram(program, content->record);
    // Has to come before completeImport: the SoundFont is loaded when the program is made current
    // again.
    host.setProgramAssignment(program, content->assignment);
    return completeImport(host);
}

BankFileImport readBankFileImport(juce::InputStream* in)
{
    BankFileImport result;
    bankfile::Version version;
    auto programs = in != nullptr ? bankfile::readBank(*in, version) : std::nullopt;
    if (!programs.has_value())
    {
        result.alert = {"Failed to load all programs",
                        "The specified file is unable to load or not a VELMORA all programs file."};
        return result;
    }
    for (auto& record : *programs)
        bankfile::prepareRecord(record, version.number());
    // The shared copy outlives this call while the user decides.
    result.programs = std::make_shared<const bankfile::Bank>(*programs);
    return result;
}

ImportOutcome applyBankFileImport(ProgramFileHost& host, const bankfile::Bank& programs)
{
    host.getEngine().setBank(programs);
    return completeImport(host);
}
} // namespace vlm::programfiles
