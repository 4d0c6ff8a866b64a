#pragma once

#include "programfiles/BankFile.h"
#include "programfiles/ExportStaging.h"
#include "programfiles/ProgramFileHost.h"

#include <memory>

/** The program list's file imports, after the chooser: reading and checking
    the chosen file, and applying it to the instrument. A rejected file
    changes nothing and comes back with the alert to show. */
namespace vlm::programfiles
{
/** What an import did. */
struct ImportOutcome
{
    /** The programs reached the instrument (memory protection may still have
        kept the stored slots). */
    bool imported = false;
    /** The user bank was written afterwards. */
    bool bankSaved = false;
    /** Why the file was rejected; empty after an import. */
    FileAlert alert;
};

/** The end of every import: the current program is made current again (edit
    buffer, blocks, listeners, SoundFont load), the user bank is saved and, in
    the standalone application, the instrument's state. */
ImportOutcome completeImport(ProgramFileHost& host);

/** Imports a program file into the current program's slot: the record is
    stored unless memory protection is on, the assignment is set whatever it
    says, then completeImport. in may be null (the file could not be opened). */
ImportOutcome importProgramFile(ProgramFileHost& host, juce::InputStream* in);

/** A bank file read and checked, waiting for the user's confirmation. */
struct BankFileImport
{
    /** Converted when old and limited; null when the file was rejected. */
    std::shared_ptr<const bankfile::Bank> programs;
    FileAlert alert;
};

/** Reads the header and the 128 records of a bank file; its SoundFont chunk
    is not read. in may be null. */
BankFileImport readBankFileImport(juce::InputStream* in);

/** Replaces all 128 stored programs whatever memory protection says, leaves
    the SoundFont assignments as they are, then completeImport. */
ImportOutcome applyBankFileImport(ProgramFileHost& host, const bankfile::Bank& programs);
} // namespace vlm::programfiles
