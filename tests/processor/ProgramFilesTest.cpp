/*
 * Takes program files, bank files and decoded tape halves through a real processor and checks what
 * reaches the bank, the edit buffer, the SoundFont assignments and the files on disk. An export is
 * staged in a scratch folder and then moved to the chosen file; an import goes through the
 * processor's program file host to the engine and the library. A single program lands in the
 * current slot, so tests select that slot before they import. Where a test builds a further
 * processor on the same temporary folders, what that one knows of the first has come through
 * files.
 */
#include "engine/voice/ZefCoreParameters.h"
#include "engine/ZefExtSource.h"
#include "engine/ZefFactoryPrograms.h"
#include "parsing/SettingsStore.h"
#include "programfiles/ProgramFile.h"
#include "programfiles/ProgramFileExport.h"
#include "programfiles/ProgramFileImport.h"
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/TapeImport.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <cstring>

using vlm::test::ProcessorTest;
using PresetRef = ZefSoundFontPresetRef;
namespace files = vlm::programfiles;

namespace
{
// Compares the raw bytes of the whole record, name included, so a difference in a single parameter
// is enough to fail.
bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(a.bytes(), b.bytes(), ProgramRecord::size) == 0;
}

// Imports into the processor's current program. A file that does not open is handed on as a null
// stream, so the importer itself has to report the failure through its outcome.
files::ImportOutcome importFile(ZEFAudioProcessor& processor, const juce::File& file)
{
    juce::FileInputStream in(file);
    return files::importProgramFile(processor.getProgramFileHost(), in.openedOk() ? &in : nullptr);
}

/** A stored program that plays a SoundFont, made current. */
void makeSoundFontProgramCurrent(ZEFAudioProcessor& processor, int program)
{
    // This is a copy of the stored record; the bank only changes once setProgram writes it back.
    auto record = processor.getEngine().getProgram(program);
    record.parameters[ZefCoreParameters::extSource] = static_cast<std::int8_t>(ZefExtSource::soundFont);
    processor.getEngine().setProgram(program, record);
    // Selecting comes last, so the program becomes current with the SoundFont source already in
    // its stored record.
    processor.setCurrentProgram(program);
}
} // namespace

TEST_F(ProcessorTest, AProgramFileBringsBackTheEditedProgramAndItsSoundFont)
{
    // Declared outside the exporter's scope because the file is all that the importer takes from
    // the export.
    const auto chosen = folders.scratch().getChildFile("chosen.vlmraprog");
    ProgramRecord edited;
    {
        auto exporter = makeProcessor();
        installSoundFont(*exporter, vlm::test::timGm6mb);
        exporter->setCurrentProgram(5);
        exporter->selectSoundFont("TimGM6mb.sf2", 3); // chosen for the edit buffer, not stored
        exporter->getEngine().setParameter(0, 4);
        exporter->changeProgramName(5, "Exported");
        edited = exporter->getEngine().getEditBuffer();
        // The edit buffer has to differ from stored program 5 here. Were they equal, the
        // comparisons below could not tell whether the export took the edited sound or the stored
        // one.
        ASSERT_FALSE(sameRecord(edited, exporter->getEngine().getProgram(5)));

        // The staged file is named after the program, hence Exported.vlmraprog, while the move
        // gives it the name the user chose. An empty result from the move means it succeeded.
        const auto staged = files::stageProgramExport(exporter->getProgramFileHost(), folders.scratch());
        ASSERT_TRUE(staged.isReady());
        EXPECT_EQ(staged.file.getFileName(), "Exported.vlmraprog");
        EXPECT_TRUE(files::moveStagedExport(staged, chosen).isEmpty());
    }

    auto importer = makeProcessor();
    // Slot 5 receives the import because it is current; the comparisons below look at both its
    // stored record and the edit buffer.
    importer->setCurrentProgram(5);
    const auto outcome = importFile(*importer, chosen);
    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(outcome.bankSaved);
    EXPECT_TRUE(sameRecord(importer->getEngine().getProgram(5), edited));
    EXPECT_TRUE(sameRecord(importer->getEngine().getEditBuffer(), edited));
    auto* library = importer->getSoundFontLibrary();
    // Preset 3 was only chosen for the exporter's edit buffer, so finding it here shows that the
    // file carries the edit assignment and that the import stores it for the program.
    EXPECT_EQ(library->getProgramAssignment(5), (PresetRef{"TimGM6mb.sf2", 3}));
    // Loading finishes while messages are pumped, so the state cannot be expected right after the
    // import. The SoundFont itself is still in the shared library folder from the exporter's
    // installation.
    EXPECT_TRUE(vlm::test::pumpUntil(
        [&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));

    // Saved with the bank: the next start has both.
    importer.reset();
    auto next = makeProcessor();
    EXPECT_TRUE(sameRecord(next->getEngine().getProgram(5), edited));
    EXPECT_EQ(next->getSoundFontLibrary()->getProgramAssignment(5), (PresetRef{"TimGM6mb.sf2", 3}));
}

TEST_F(ProcessorTest, ABankFileReplacesEveryProgramAndLeavesTheAssignmentsAlone)
{
    const auto chosen = folders.scratch().getChildFile("chosen.vlmrabank");
    ZefManager::Bank exported;
    {
        auto exporter = makeProcessor();
        auto bank = exporter->getEngine().getBank();
        // A different name in each slot makes a skipped or shifted program show up in the byte
        // comparison.
        for (int p = 0; p < ZefManager::numPrograms; ++p)
            bank[static_cast<size_t>(p)].setName(("Bank " + std::to_string(p)).c_str());
        exporter->getEngine().setBank(bank);
        exporter->getSoundFontLibrary()->setProgramAssignment(1, {"Theirs.sf2", 1});
        // Read back after setBank, so the expectation is the bank as the engine holds it, not as
        // the test built it.
        exported = exporter->getEngine().getBank();

        const auto staged = files::stageBankExport(exporter->getProgramFileHost(),
                                                   juce::Time::getCurrentTime(), folders.scratch());
        ASSERT_TRUE(staged.isReady());
        EXPECT_TRUE(files::moveStagedExport(staged, chosen).isEmpty());
    }

    auto importer = makeProcessor();
    auto* library = importer->getSoundFontLibrary();
    // Program 1 has a different assignment on each side. If the bank file carried assignments,
    // Theirs.sf2 with preset 1 would replace Mine.sf2 with preset 7.
    library->setProgramAssignment(1, {"Mine.sf2", 7});
    library->setProgramAssignment(3, {"Three.sf2", 3});
    // The text of the whole assignment table is kept, so a change to any program's entry is
    // noticed, not just to 1 and 3.
    const auto assignmentsBefore = juce::JSON::toString(library->createProgramsVar());
    importer->setCurrentProgram(2);
    importer->getEngine().memoryProtect = true; // a bank import does not ask

    juce::FileInputStream in(chosen);
    // Reading is a step of its own that does not get the processor; its programs pointer has to be
    // checked before it is dereferenced for the second step.
    const auto read = files::readBankFileImport(&in);
    ASSERT_NE(read.programs, nullptr);
    const auto outcome = files::applyBankFileImport(importer->getProgramFileHost(), *read.programs);
    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(outcome.bankSaved);

    const auto bank = importer->getEngine().getBank();
    EXPECT_EQ(std::memcmp(bank.data(), exported.data(), sizeof bank), 0);
    EXPECT_EQ(importer->getEngine().getCurrentProgram(), 2);
    // Program 2 stays selected, but its edit buffer must be refilled from the new bank. Otherwise
    // the old sound would go on playing under the new name.
    EXPECT_TRUE(sameRecord(importer->getEngine().getEditBuffer(), exported[2]));
    EXPECT_EQ(juce::JSON::toString(library->createProgramsVar()), assignmentsBefore);
}

TEST_F(ProcessorTest, UnderMemoryProtectASingleImportKeepsTheSlotButSetsAndLoadsTheAssignment)
{
    auto processor = makeProcessor();
    installSoundFont(*processor, vlm::test::timGm6mb);
    makeSoundFontProgramCurrent(*processor, 9);
    auto& engine = processor->getEngine();
    // Taken after the program was switched to the SoundFont source, so reloading this record also
    // makes the library load the assigned file.
    const auto stored = engine.getProgram(9);
    engine.setParameter(0, 6); // an edit the reload drops
    engine.memoryProtect = true;

    const auto file = folders.scratch().getChildFile("other.vlmraprog");
    {
        // The stream does not create missing folders, so the folder is made first. The enclosing
        // block closes the stream, which writes out its buffer before the import reads the file.
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(files::writeProgramFile(out, factoryProgram(12), {"TimGM6mb.sf2", 5}, {1, 0, 39}));
    }

    const auto outcome = importFile(*processor, file);
    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(sameRecord(engine.getProgram(9), stored));
    // Protection keeps factory program 12 out of slot 9, yet the slot is still reloaded: the edit
    // of parameter 0 to 6 is gone from the edit buffer.
    EXPECT_TRUE(sameRecord(engine.getEditBuffer(), stored));
    auto* library = processor->getSoundFontLibrary();
    EXPECT_EQ(library->getProgramAssignment(9), (PresetRef{"TimGM6mb.sf2", 5}));
    // The edit assignment must follow the one just stored for program 9. It is therefore valid but
    // not modified, unlike one the user picks for the edit buffer alone.
    const auto edit = library->getEditAssignment();
    EXPECT_EQ(edit.program, 9);
    EXPECT_TRUE(edit.valid);
    EXPECT_FALSE(edit.modified);
    EXPECT_TRUE(vlm::test::pumpUntil(
        [&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));
    EXPECT_TRUE(library->getStatusText().isNotEmpty());
}

TEST_F(ProcessorTest, TheStandaloneApplicationWritesItsStateAfterAnImport)
{
    auto processor = makeProcessor();
    const auto settingsFile = folders.scratch().getChildFile("VELMORA.settings");
    vlm::SettingsStore::Options options;
    vlm::SettingsStore settings(settingsFile, options);
    int saves = 0;
    // What the standalone application does: the holder's state into its
    // settings, and the settings to disk at once.
    processor->setStandaloneStateSave(
        [&]
        {
            ++saves;
            juce::MemoryBlock state;
            processor->getStateInformation(state);
            settings.setValue("filterState", state.toBase64Encoding());
            settings.saveIfNeeded();
        });

    processor->setCurrentProgram(20);
    const auto file = folders.scratch().getChildFile("p.vlmraprog");
    auto record = factoryProgram(12);
    record.setName("Saved");
    {
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(files::writeProgramFile(out, record, {}, {1, 0, 26}));
    }
    ASSERT_TRUE(importFile(*processor, file).imported);
    // Selecting program 20 after the callback was set must not save, so the import accounts for
    // the only call.
    EXPECT_EQ(saves, 1);

    // A second store on the same file sees only what was really written to disk.
    const vlm::SettingsStore reread(settingsFile, options);
    juce::MemoryBlock state;
    ASSERT_TRUE(state.fromBase64Encoding(reread.getValue("filterState")));
    juce::MemoryBlock now;
    processor->getStateInformation(now);
    // Equality shows that the callback ran after the import had finished; a state captured earlier
    // would still hold the old program.
    EXPECT_EQ(state, now);
    // Guards the comparison below, which reads a whole record starting 10 bytes into the state.
    ASSERT_GE(state.getSize(), static_cast<size_t>(ZefManager::programChunkSize));
    EXPECT_EQ(std::memcmp(static_cast<const char*>(state.getData()) + 10,
                          processor->getEngine().getEditBuffer().bytes(), ProgramRecord::size),
              0);
    EXPECT_EQ(processor->getEngine().getProgramName(20), "Saved");

    // The bank and tape imports save it the same way.
    files::applyBankFileImport(processor->getProgramFileHost(), processor->getEngine().getBank());
    vlm::tape::applyTapeImport(processor->getProgramFileHost(),
                               vlm::tape::buildRerBankImage(factoryBank(), factoryProgram(0), 0, 0), 0);
    // One save from the program file, one from the bank and one from the tape make three.
    EXPECT_EQ(saves, 3);

    // Under a plug-in host nothing is set, and an import still works.
    auto plugIn = makeProcessor(juce::AudioProcessor::wrapperType_VST3);
    EXPECT_TRUE(importFile(*plugIn, file).imported);
}

TEST_F(ProcessorTest, ADecodedTapeHalfIsStoredAndSavedWithTheBank)
{
    auto processor = makeProcessor();
    // Program 70 lies in the half that starts at 64, so this import replaces the sound being
    // played.
    processor->setCurrentProgram(70);
    processor->getSoundFontLibrary()->setProgramAssignment(70, {"Seventy.sf2", 7});
    auto source = factoryBank();
    for (auto& record : source)
        record.setName("TAPE NAME");
    const auto image = vlm::tape::buildRerBankImage(source, source[0], 200, 0);

    const auto outcome = vlm::tape::applyTapeImport(processor->getProgramFileHost(), image, 64);
    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(outcome.bankSaved);

    // Decodes the same image with the same start slot to get the expected programs, without
    // touching the processor.
    const auto decoded = vlm::tape::applyRerBank(image, 64);
    juce::FileInputStream in(processor->getBankFile());
    vlm::bankfile::Version version;
    const auto saved = vlm::bankfile::readBank(in, version);
    ASSERT_TRUE(saved.has_value());
    for (int p = 0; p < 64; ++p)
    {
        // Entry p of the decoded half belongs in slot 64 + p, so 0 goes to 64 and 63 to 127. The
        // engine and the bank file on disk are both checked.
        EXPECT_TRUE(
            sameRecord(processor->getEngine().getProgram(64 + p), decoded.programs[static_cast<size_t>(p)]));
        EXPECT_TRUE(
            sameRecord((*saved)[static_cast<size_t>(64 + p)], decoded.programs[static_cast<size_t>(p)]));
    }
    // Current program 70 is entry 6 of the half, 70 - 64, and the edit buffer must have been
    // refilled from it.
    EXPECT_TRUE(sameRecord(processor->getEngine().getEditBuffer(), decoded.programs[6]));
    EXPECT_EQ(processor->getSoundFontLibrary()->getProgramAssignment(70), (PresetRef{"Seventy.sf2", 7}));
}
