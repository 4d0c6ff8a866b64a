/*
 * Covers both ends of a tape transfer around the encoder and decoder, against a fake host and
 * temporary folders. An export is prepared as a staging folder plus a bank image, finished with a
 * worker's result, and then moved to the chosen file or discarded; the tests pass in ready-made
 * results instead of encoding. An import writes a decoded half into the engine's bank, and the
 * tests compare the bank, the edit buffer, the saves and the assignments afterwards.
 */
#include "programfiles/tape/RerBankApplication.h"
#include "programfiles/tape/TapeExport.h"
#include "programfiles/tape/TapeImport.h"
#include "tests/programfiles/FakeProgramFileHost.h"
#include "tests/programfiles/TapeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vlm::tape;
using programfiletest::FakeProgramFileHost;

namespace
{
// Counts direct children, folders included, so a staging folder left behind shows up.
int childCount(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*");
}

// The text becomes the WAV's bytes without its terminating zero. It need not be a real WAV, as the
// finishing step stores the bytes as they are.
TapeEncodeResult finishedRun(const char* wav)
{
    TapeEncodeResult result;
    result.success = true;
    result.wav = std::make_shared<const juce::MemoryBlock>(wav, std::strlen(wav));
    return result;
}
} // namespace

TEST(TapeExport, StagesTheHalfWithTheCurrentProgramsEditsAndMovesTheWavIntoPlace)
{
    const tapetest::TemporaryFolder root;
    FakeProgramFileHost host;
    host.engine.setBank(tapetest::makeVariedBank());
    // Program 70 lies in the half from 64 that is exported, so its edit has to show in the image.
    host.engine.setCurrentProgram(70);
    host.engine.setParameter(0, 5); // unstored edit of the current program

    // juce::Time counts months from zero, so 2 is March. The file name expected below pads the
    // minutes and seconds but not the day or the hour.
    const auto start =
        prepareTapeExport(host.engine, 64, juce::Time(2026, 2, 5, 9, 7, 3, 0, true), root.file(""));
    ASSERT_TRUE(start.staged.isReady());
    ASSERT_NE(start.image, nullptr);
    EXPECT_TRUE(start.staged.folder.getFileName().endsWith(".RER2000Tape"));
    EXPECT_EQ(start.staged.file.getFileName(), "RER2000 64-127 5 Mar 2026 9-07-03.wav");
    EXPECT_FALSE(start.staged.file.exists()); // the worker's result goes there later
    EXPECT_EQ(start.image->bytes,
              buildRerBankImage(host.engine.getBank(), host.engine.getEditBuffer(), 70, 64).bytes);
    // Shows that the edit does change the image; without this, the comparison above would also
    // pass if the stored program had been used.
    EXPECT_NE(start.image->bytes,
              buildRerBankImage(host.engine.getBank(), host.engine.getProgram(70), 70, 64).bytes);

    const auto outcome = finishTapeExport(finishedRun("RIFF...."), start.staged);
    EXPECT_EQ(outcome.kind, TapeExportOutcome::Kind::written);
    EXPECT_EQ(start.staged.file.loadFileAsString(), "RIFF....");

    const auto target = root.write("mine.wav", juce::MemoryBlock("old tape", 8));
    // An empty return means no alert. The move replaces the old target and takes the staging
    // folder with it.
    EXPECT_TRUE(vlm::programfiles::moveStagedExport(start.staged, target).isEmpty());
    EXPECT_EQ(target.loadFileAsString(), "RIFF....");
    EXPECT_FALSE(start.staged.folder.exists());

    // No room for a staging folder: the alert, and no image to encode.
    const auto blocked = prepareTapeExport(host.engine, 0, juce::Time::getCurrentTime(), target);
    EXPECT_EQ(blocked.image, nullptr);
    EXPECT_EQ(blocked.staged.alert.title, "Error");
    EXPECT_EQ(blocked.staged.alert.message, "Error happened when creating a directory for a temporary file.");
}

TEST(TapeExport, ARunThatEndsWithoutAFileLeavesNothingBehind)
{
    const tapetest::TemporaryFolder root;
    FakeProgramFileHost host;
    TapeEncodeResult cancelled;
    cancelled.cancelled = true;

    const struct
    {
        const char* what;
        TapeEncodeResult result;
        TapeExportOutcome::Kind kind;
    } cases[] = {
        {"cancelled", cancelled, TapeExportOutcome::Kind::cancelled},
        {"failed", TapeEncodeResult{}, TapeExportOutcome::Kind::failed},
    };
    // Each turn prepares a new staging folder, because finishing without a WAV removes it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto start = prepareTapeExport(host.engine, 0, juce::Time::getCurrentTime(), root.file(""));
        EXPECT_EQ(finishTapeExport(c.result, start.staged).kind, c.kind);
        EXPECT_FALSE(start.staged.folder.exists());
    }

    // The save chooser closed without a choice: the WAV goes, and its folder.
    const auto start = prepareTapeExport(host.engine, 0, juce::Time::getCurrentTime(), root.file(""));
    finishTapeExport(finishedRun("RIFF"), start.staged);
    vlm::programfiles::discardStagedExport(start.staged);
    // Also catches anything the loop above left in the same root.
    EXPECT_EQ(childCount(root.file("")), 0);
}

TEST(TapeImport, TheDecodedHalfReplacesItsSlotsUnlessMemoryIsProtected)
{
    const auto image = tapetest::variedImage();
    const auto decoded = applyRerBank(image, 64);

    // A protected import still reports success and still saves; the difference is that the 64
    // slots keep their old programs.
    for (const bool memoryProtect : {false, true})
    {
        SCOPED_TRACE(memoryProtect ? "protected" : "not protected");
        FakeProgramFileHost host;
        host.engine.setCurrentProgram(100);
        // An edit that is not stored. The import must drop it, in the protected case too, since
        // the edit buffer is compared with the bank's program 100 below.
        host.engine.setParameter(0, 5);
        host.engine.memoryProtect = memoryProtect;
        host.assignments[100] = {"Hundred.sf2", 1};
        const auto before = host.engine.getBank();

        const auto outcome = applyTapeImport(host, image, 64);
        EXPECT_TRUE(outcome.imported);
        EXPECT_TRUE(outcome.bankSaved);
        EXPECT_TRUE(outcome.alert.isEmpty());

        const auto after = host.engine.getBank();
        // The pointer steps by whole records while the length counts ProgramRecord::size bytes, so
        // the comparison relies on the two being equal.
        EXPECT_EQ(std::memcmp(after.data(), before.data(), 64 * ProgramRecord::size), 0); // the other half
        // The conditional yields a temporary vector, which the const reference keeps alive to the
        // end of the loop turn.
        const auto& expectedUpper =
            memoryProtect ? std::vector<ProgramRecord>(before.begin() + 64, before.end())
                          : std::vector<ProgramRecord>(decoded.programs.begin(), decoded.programs.end());
        EXPECT_EQ(std::memcmp(after.data() + 64, expectedUpper.data(), 64 * ProgramRecord::size), 0);

        // The current program again, the saves, and the assignments untouched.
        EXPECT_EQ(host.engine.getCurrentProgram(), 100);
        EXPECT_EQ(std::memcmp(host.engine.getEditBuffer().bytes(), after[100].bytes(), ProgramRecord::size),
                  0);
        EXPECT_EQ(host.bankSaves, 1);
        EXPECT_EQ(host.standaloneSaves, 1);
        EXPECT_EQ(host.assignments.size(), 1u);
        EXPECT_EQ(host.assignments[100], (ZefSoundFontPresetRef{"Hundred.sf2", 1}));
    }

    // The label runs from the first program to 63 above it, in the same form as in the exported
    // file's name.
    EXPECT_EQ(bankHalfLabel(0), "0-63");
    EXPECT_EQ(bankHalfLabel(64), "64-127");
}
