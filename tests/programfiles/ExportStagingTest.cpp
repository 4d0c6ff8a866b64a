/*
 * Checks how an export reaches the user: content is first written to a file in a fresh folder of
 * its own, and the staged file is then moved over the chosen target. The tests run the real
 * functions inside a temporary folder and look at file contents, entry counts and alert texts.
 * What stageExport() returns goes on to moveStagedExport() or discardStagedExport(). The last test
 * covers writeFileThroughTemporary(), which replaces a file directly and keeps the old one when
 * its writer reports failure.
 */
#include "programfiles/ExportStaging.h"
#include "programfiles/ProgramFileExport.h"
#include "programfiles/SafeFileReplacement.h"
#include "programfiles/tape/TapeExport.h"
#include "tests/programfiles/TapeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vlm::programfiles;

namespace
{
juce::MemoryBlock bytesOf(const char* text)
{
    return juce::MemoryBlock(text, std::strlen(text));
}

// Counts direct children only, but folders and hidden entries too, so a leftover temporary file or
// an empty staging folder shows up in the number.
int childCount(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*");
}

// juce::Time counts months from 0, so 2 is March. The last argument reads the fields as local
// time.
const juce::Time fifthOfMarch = juce::Time(2026, 2, 5, 9, 7, 3, 0, true);
} // namespace

TEST(ExportStaging, ProposedNamesAreOneLegalFileName)
{
    // Leading dots and spaces are dropped, then each character that is not allowed becomes one
    // underscore: "../x" loses its dots and the slash turns into "_", giving "_x". When nothing is
    // left, as with "..", the name falls back to "Program".
    const struct
    {
        const char* name;
        const char* proposed;
    } cases[] = {
        {"Flute 2", "Flute 2.vlmraprog"},
        {"../x", "_x.vlmraprog"},
        {"a/b\\c", "a_b_c.vlmraprog"},
        {"A:B*?\"<>|", "A_B______.vlmraprog"},
        {"  .hidden ", "hidden.vlmraprog"},
        {". .x", "x.vlmraprog"},
        {"..", "Program.vlmraprog"},
        {"", "Program.vlmraprog"},
        {"   ", "Program.vlmraprog"},
        {"tab\there", "tab_here.vlmraprog"},
        {"100\xc2\xa5 Sax", "100\xc2\xa5 Sax.vlmraprog"}, // the yen sign is a legal character
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposedProgramFileName(juce::String::fromUTF8(c.name)), juce::String::fromUTF8(c.proposed))
            << c.name;

    EXPECT_EQ(exportTimestamp(fifthOfMarch), "5 Mar 2026 9-07-03");
    EXPECT_EQ(exportTimestamp(juce::Time(2025, 11, 31, 23, 59, 59, 0, true)), "31 Dec 2025 23-59-59");
    // Midnight on the first shows that day and hour get no leading zero, while minutes and seconds
    // keep two digits.
    EXPECT_EQ(exportTimestamp(juce::Time(2026, 0, 1, 0, 0, 0, 0, true)), "1 Jan 2026 0-00-00");
    EXPECT_EQ(proposedBankFileName(fifthOfMarch), "VELMORA Bank 5 Mar 2026 9-07-03.vlmrabank");
    // The first argument is the first program on the tape and the name spans 64 programs, so 64
    // gives "64-127".
    EXPECT_EQ(vlm::tape::proposedTapeFileName(0, fifthOfMarch), "RER2000 0-63 5 Mar 2026 9-07-03.wav");
    EXPECT_EQ(vlm::tape::proposedTapeFileName(64, fifthOfMarch), "RER2000 64-127 5 Mar 2026 9-07-03.wav");
}

TEST(ExportStaging, EachExportWritesIntoANewFolderOfItsOwn)
{
    const tapetest::TemporaryFolder root;
    const struct
    {
        ExportKind kind;
        const char* suffix;
        const char* folderFailureTitle;
    } cases[] = {{ExportKind::program, ".VLMRAProg", "Error"},
                 {ExportKind::bank, ".VLMRABank", "Unexpected Error"},
                 {ExportKind::tape, ".RER2000Tape", "Error"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.suffix);
        const auto write = [](juce::OutputStream& out)
        { return out.writeText("content", false, false, nullptr); };
        // The same kind and name are staged twice to show that the folders do not collide. In
        // "../../escape" the leading dots go and both slashes become underscores, while the inner
        // dots stay as plain characters.
        const auto first = stageExport(c.kind, "../../escape", write, root.file(""));
        const auto second = stageExport(c.kind, "../../escape", write, root.file(""));
        ASSERT_TRUE(first.isReady());
        ASSERT_TRUE(second.isReady());
        EXPECT_TRUE(first.alert.isEmpty());
        EXPECT_NE(first.folder, second.folder);
        EXPECT_EQ(first.folder.getParentDirectory(), root.file(""));
        EXPECT_TRUE(first.folder.getFileName().endsWith(c.suffix)) << first.folder.getFileName();
        EXPECT_EQ(first.file.getParentDirectory(), first.folder);
        EXPECT_EQ(first.file.getFileName(), "_.._escape"); // one name, no way out of the folder
        EXPECT_EQ(first.file.loadFileAsString(), "content");
        EXPECT_EQ(childCount(first.folder), 1); // no temporary file left beside it

        // A folder that cannot be made: the kind's own title.
        const auto blocker = root.write("a file", bytesOf("x"));
        // A plain file stands where the parent folder should be, so no folder can be created under
        // it.
        const auto failed = stageExport(c.kind, "name", write, blocker);
        EXPECT_FALSE(failed.isReady());
        EXPECT_EQ(failed.alert.title, c.folderFailureTitle);
        EXPECT_EQ(failed.alert.message, "Error happened when creating a directory for a temporary file.");
    }
}

TEST(ExportStaging, AFailedWriteLeavesNoFile)
{
    const tapetest::TemporaryFolder root;
    for (const auto kind : {ExportKind::program, ExportKind::bank})
    {
        const auto staged = stageExport(
            kind, "Broken",
            [](juce::OutputStream& out)
            {
                // Some bytes are written before the failure is reported, so there is a partial
                // file to clear away.
                out.writeText("half", false, false, nullptr);
                return false;
            },
            root.file(""));
        EXPECT_FALSE(staged.isReady());
        EXPECT_EQ(staged.alert.title, "Error");
        EXPECT_EQ(staged.alert.message, "Could not prepare a file to save, please try again. If the problem "
                                        "persists, please reboot your device.");
    }
    // Zero entries means that the folders made for the failed exports are gone as well, not just
    // the files in them.
    EXPECT_EQ(childCount(root.file("")), 0);
}

TEST(ExportStaging, TheMoveReplacesAnExistingTargetOnlyWithAWholeFile)
{
    const tapetest::TemporaryFolder root;
    const auto target = root.write("chosen.vlmraprog", bytesOf("the user's old file"));
    // The staging root lies inside the same temporary folder, so it counts as one entry in the
    // checks below.
    const auto stage = [&](ExportKind kind)
    {
        return stageExport(
            kind, "new",
            [](juce::OutputStream& out) { return out.writeText("new content", false, false, nullptr); },
            root.file("staging"));
    };

    const auto staged = stage(ExportKind::program);
    EXPECT_TRUE(moveStagedExport(staged, target).isEmpty());
    EXPECT_EQ(target.loadFileAsString(), "new content");
    EXPECT_FALSE(staged.folder.exists()); // emptied, then removed
    EXPECT_EQ(childCount(root.file("")),
              2); // the target and the staging root, nothing left beside the target

    // Failures leave the target as it was and return the kind's texts. The
    // staged file stays for another try when it is still there.
    const struct
    {
        ExportKind kind;
        const char* title;
        const char* message;
    } cases[] = {
        {ExportKind::program, "Error",
         "Could not save a file, please try again. If the problem persists, please reboot your device."},
        {ExportKind::bank, "Failed to save file", "Failed to create presets backup."},
        {ExportKind::tape, "Failed to save file", "Failed to write the RER tape WAV."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Puts the old text back, because the successful move above left "new content" in the
        // target.
        target.replaceWithText("the user's old file");

        // First way to fail: the source is gone before the move starts, so there is nothing to put
        // in place of the target.
        const auto vanished = stage(c.kind);
        vanished.file.deleteFile();
        const auto alert = moveStagedExport(vanished, target);
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.message, c.message);
        EXPECT_EQ(target.loadFileAsString(), "the user's old file");

        const auto kept = stage(c.kind);
        const auto folderTarget = root.file("a folder");
        folderTarget.createDirectory();
        // Two more ways to fail, an existing folder as target and a target whose parent does not
        // exist. Both use the same staged export, so the first failure must not use it up.
        EXPECT_EQ(moveStagedExport(kept, folderTarget).title, c.title);
        EXPECT_TRUE(folderTarget.isDirectory());
        EXPECT_EQ(moveStagedExport(kept, root.file("missing").getChildFile("x")).title, c.title);
        EXPECT_EQ(kept.file.loadFileAsString(), "new content");

        discardStagedExport(kept);
        EXPECT_FALSE(kept.folder.exists());
    }
    EXPECT_EQ(childCount(root.file("")), 3); // the target, the staging root and the folder target
}

TEST(SafeFileReplacement, AWriteThatFailsKeepsTheOldFile)
{
    const tapetest::TemporaryFolder root;
    const auto target = root.write("bank.vlmrabank", bytesOf("old bank"));

    // The text really is written; "&& false" only turns the reported result into a failure.
    EXPECT_FALSE(writeFileThroughTemporary(target, [](juce::OutputStream& out)
                                           { return out.writeText("new", false, false, nullptr) && false; }));
    EXPECT_EQ(target.loadFileAsString(), "old bank");
    EXPECT_EQ(childCount(root.file("")), 1);

    // An empty block is valid content: the target ends up with 0 bytes and the call still
    // succeeds.
    EXPECT_TRUE(writeFileThroughTemporary(target, juce::MemoryBlock()));
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_EQ(target.getSize(), 0);
}
