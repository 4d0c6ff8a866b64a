/*
 * Checks how the library keeps two layers of SoundFont assignments: the stored entry of a program,
 * and an edit assignment that can stand in front of the entry for one program. The tests change
 * either layer through the library's calls or through JSON, then read back the visible result with
 * getProgramAssignment and the stored one with createProgramsVar. The last two load the programs
 * file from disk or the cloud container, where a file that is missing, unreadable or still to be
 * downloaded must be told apart. Each test starts from the four entries made in SetUp.
 */
#include "tests/soundfont/library/LibraryTestSupport.h"

#include <string>

using namespace vlm::test;
using PresetRef = ZefSoundFontLibrary::PresetRef;
using EditAssignment = ZefSoundFontLibrary::EditAssignment;

namespace
{
juce::var parse(const char* json)
{
    return juce::JSON::parse(juce::String(json));
}

class AssignmentsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        host.extSource = 0; // no loads while assignments change
        makeLibrary();
        // File name and preset number both match the program, so an entry that ends up in the
        // wrong slot shows in either value. Programs outside 3 to 6 start without an assignment.
        library->restoreProgramsVar(parse(R"({"programs": {"3": {"file": "Three.sf2", "preset": 3},
                                                            "4": {"file": "Four.sf2", "preset": 4},
                                                            "5": {"file": "Five.sf2", "preset": 5},
                                                            "6": {"file": "Six.sf2", "preset": 6}}})"));
    }

    void chooseForEditBuffer(int program, const juce::String& file, int preset)
    {
        // The two flags are valid and modified: a choice not yet written to a program, which later
        // writes to the stored entry must leave alone.
        library->setEditAssignment({program, file, preset, true, true});
    }
};
} // namespace

TEST_F(AssignmentsTest, EditAssignmentStandsInForItsOwnProgramOnly)
{
    chooseForEditBuffer(5, "Other.sf2", 9);

    EXPECT_EQ(library->getProgramAssignment(5), (PresetRef{"Other.sf2", 9}));
    // Program 6 still answers from its stored entry, and 7, which has neither layer, gives a
    // default PresetRef.
    EXPECT_EQ(library->getProgramAssignment(6), (PresetRef{"Six.sf2", 6}));
    EXPECT_EQ(library->getProgramAssignment(7), PresetRef{});
}

TEST_F(AssignmentsTest, WritingTheEditBufferStoresItsAssignment)
{
    chooseForEditBuffer(5, "Other.sf2", 9);

    // Into its own slot: stored, no longer modified.
    library->copyProgramAssignment(5, 5);
    auto edit = library->getEditAssignment();
    EXPECT_EQ(library->getProgramAssignment(5), (PresetRef{"Other.sf2", 9}));
    EXPECT_TRUE(edit.valid);
    EXPECT_FALSE(edit.modified);

    // Into another slot: that slot gets the source's assignment.
    library->copyProgramAssignment(5, 10);
    EXPECT_EQ(library->getProgramAssignment(10), (PresetRef{"Other.sf2", 9}));

    // A program without assignment erases the target's.
    library->copyProgramAssignment(20, 6);
    EXPECT_EQ(library->getProgramAssignment(6), PresetRef{});
    // The written form shows that the entry itself is gone, which a default PresetRef alone would
    // not prove.
    EXPECT_FALSE(library->createProgramsVar()["programs"].hasProperty("6"));
}

TEST_F(AssignmentsTest, SettingAnAssignmentStoresItAsItComesAndLoadsNothing)
{
    // SetUp's setting of 0 would keep loads from happening at all, so the counter check at the end
    // would prove nothing.
    host.extSource = 2; // SOUNDFONT: a load would show in the status counter
    const auto statusBefore = library->getStatusCounter();

    library->setProgramAssignment(20, {"New.sf2", 2}); // no entry yet
    library->setProgramAssignment(3, {"", 5});         // an empty file name is kept, not erased
    EXPECT_EQ(library->getProgramAssignment(20), (PresetRef{"New.sf2", 2}));
    EXPECT_EQ(library->getProgramAssignment(3), (PresetRef{"", 5}));
    // The empty name stays readable in memory but is left out of the written form.
    EXPECT_FALSE(library->createProgramsVar()["programs"].hasProperty("3"));

    // An edit assignment follows the stored entry when it belongs to the same program and is
    // unmodified, even if it was not valid before. The other two rows expect exactly what was set.
    const struct
    {
        const char* what;
        EditAssignment edit;
        EditAssignment expected;
    } cases[] = {
        {"unmodified, of the program", {5, "Old.sf2", 1, false, false}, {5, "Set.sf2", 7, true, false}},
        {"chosen for the edit buffer", {5, "Chosen.sf2", 1, true, true}, {5, "Chosen.sf2", 1, true, true}},
        {"of another program", {6, "Six.sf2", 6, true, false}, {6, "Six.sf2", 6, true, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        library->setEditAssignment(c.edit);
        library->setProgramAssignment(5, {"Set.sf2", 7});

        const auto edit = library->getEditAssignment();
        EXPECT_EQ(edit.program, c.expected.program);
        EXPECT_EQ(edit.file, c.expected.file);
        EXPECT_EQ(edit.preset, c.expected.preset);
        EXPECT_EQ(edit.valid, c.expected.valid);
        EXPECT_EQ(edit.modified, c.expected.modified);
        // Read from the written form because getProgramAssignment(5) would answer with Chosen.sf2
        // in the second case, hiding the stored entry.
        EXPECT_EQ(library->createProgramsVar()["programs"]["5"]["file"].toString(), "Set.sf2");
    }

    // Lets messages already posted run first, so that a load started by them would still show in
    // the counter.
    flushMessages();
    EXPECT_EQ(library->getStatusCounter(), statusBefore);
    EXPECT_EQ(library->getLoadState(), ZefSoundFontLibrary::LoadState::None);
}

TEST_F(AssignmentsTest, SwappingTheCurrentProgramRebuildsTheEditAssignment)
{
    // Makes 3 the current program, which is what causes the swap to rebuild the edit assignment.
    host.currentProgram = 3;
    chooseForEditBuffer(3, "Unwritten.sf2", 1);

    library->swapProgramAssignments(3, 4);

    EXPECT_EQ(library->getProgramAssignment(3), (PresetRef{"Four.sf2", 4}));
    // Program 4 receives the stored Three.sf2, not Unwritten.sf2: the swap works on stored entries
    // and drops the unwritten choice.
    EXPECT_EQ(library->getProgramAssignment(4), (PresetRef{"Three.sf2", 3}));
    EXPECT_FALSE(library->getEditAssignment().modified);

    // Two other programs: the edit assignment is left alone.
    chooseForEditBuffer(3, "Unwritten.sf2", 1);
    // Program 7 has no entry, so the swap moves Five.sf2 there and leaves 5 without one.
    library->swapProgramAssignments(5, 7);

    EXPECT_EQ(library->getProgramAssignment(7), (PresetRef{"Five.sf2", 5}));
    EXPECT_EQ(library->getProgramAssignment(5), PresetRef{});
    EXPECT_EQ(library->getProgramAssignment(3), (PresetRef{"Unwritten.sf2", 1}));
}

TEST_F(AssignmentsTest, ProgramsFormIsWrittenInProgramOrder)
{
    // The input names 17 before 0, so output in input order would fail the comparison.
    library->restoreProgramsVar(parse(R"({"programs": {"17": {"file": "Organ.dls", "preset": 0},
                                                        "0": {"file": "Strings.sf2", "preset": 3}}})"));

    EXPECT_EQ(juce::JSON::toString(library->createProgramsVar(), true),
              R"({"version": 1, "programs": {"0": {"file": "Strings.sf2", "preset": 3}, )"
              R"("17": {"file": "Organ.dls", "preset": 0}}})");

    library->clearAssignments();
    EXPECT_EQ(juce::JSON::toString(library->createProgramsVar(), true), R"({"version": 1, "programs": {}})");
}

TEST_F(AssignmentsTest, ReadersTakeTheLeadingNumberOfAMemberName)
{
    // "007" and "7" both read as 7, so the later member wins, and its missing preset becomes 0.
    // "piano" has no leading digits and reads as 0. An empty file name or a value that is not an
    // object yields no assignment, and the unknown version 99 does not stop the reading.
    library->restoreProgramsVar(parse(R"({"version": 99, "programs": {
        "007": {"file": "First.sf2", "preset": 1},
        "7": {"file": "Second.sf2"},
        "piano": {"file": "Zero.sf2", "preset": 2},
        "9": {"file": "", "preset": 4},
        "10": "not an object"}})"));

    EXPECT_EQ(library->getProgramAssignment(7), (PresetRef{"Second.sf2", 0}));
    EXPECT_EQ(library->getProgramAssignment(0), (PresetRef{"Zero.sf2", 2}));
    EXPECT_EQ(library->getProgramAssignment(9), PresetRef{});
    EXPECT_EQ(library->getProgramAssignment(10), PresetRef{});
    EXPECT_EQ(library->getProgramAssignment(3), PresetRef{}); // replaced wholesale
}

TEST_F(AssignmentsTest, StateFormRestoresWhetherTheEditBufferWasModified)
{
    // The modified flag is not in the text; it comes from comparing edit with the stored entry.
    // Preset 2 equals the entry of program 2, preset 7 differs from it, and program 8 has no entry
    // to match.
    const struct
    {
        const char* edit;
        bool modified;
    } cases[] = {
        {R"({"program": 2, "file": "Two.sf2", "preset": 2})", false},
        {R"({"program": 2, "file": "Two.sf2", "preset": 7})", true},
        {R"({"program": 8, "file": "Eight.sf2", "preset": 0})", true},
    };

    for (const auto& c : cases)
    {
        library->restoreStateVar(
            R"({"version": 2, "programs": {"2": {"file": "Two.sf2", "preset": 2}}, "edit": )" +
            juce::String(c.edit) + "}");

        const auto edit = library->getEditAssignment();
        EXPECT_TRUE(edit.valid) << c.edit;
        EXPECT_EQ(edit.modified, c.modified) << c.edit;
    }

    // The state written back carries the edit object after version 2.
    const auto state = library->createStateVar();
    EXPECT_EQ((int)state["version"], 2);
    // Program 8 is left over from the last case of the loop, so this check depends on the order of
    // the table.
    EXPECT_EQ(state["edit"]["program"].toString(), "8");
    EXPECT_TRUE(juce::JSON::toString(state, true).startsWith(R"({"version": 2, "programs")"));

    // Without "edit" the edit assignment is not valid; broken text changes nothing.
    library->restoreStateVar(R"({"programs": {"1": {"file": "One.sf2", "preset": 1}}})");
    EXPECT_FALSE(library->getEditAssignment().valid);
    EXPECT_FALSE(library->createStateVar().hasProperty("edit"));

    library->restoreStateVar("{\"programs\": ");
    EXPECT_EQ(library->getProgramAssignment(1), (PresetRef{"One.sf2", 1}));
}

TEST_F(AssignmentsTest, ProgramsFileIsClearedOnlyWhenItIsTrulyAbsent)
{
    const auto file = localRoot().getChildFile(ZefSoundFontLibrary::programsFileName);
    // iCloud marks a file that is not yet on the device with a hidden placeholder: a dot before
    // the name and .icloud after it.
    const auto placeholder = localRoot().getChildFile(".UserPresets.soundfonts.json.icloud");

    file.replaceWithText(R"({"version": 1, "programs": {"12": {"file": "Twelve.sf2", "preset": 1}}})");
    library->setEditAssignment({12, "Edited.sf2", 3, true, true});
    library->loadProgramsFile();
    EXPECT_EQ(library->getProgramAssignment(12), (PresetRef{"Twelve.sf2", 1}));
    // The edit assignment for 12 was modified, yet loading the file discards it; otherwise
    // Edited.sf2 would still hide the loaded entry.
    EXPECT_FALSE(library->getEditAssignment().valid);

    // Cannot be parsed, or nested deeper than the reader takes: kept.
    for (const auto& text : {std::string("{\"programs\": {"),
                             "{\"programs\": " + std::string(10000, '[') + std::string(10000, ']') + "}"})
    {
        // Twelve.sf2 from the first load serves as the witness from here on: it must survive each
        // failed read and vanish only in the last step.
        file.replaceWithText(juce::String(text));
        library->loadProgramsFile();
        EXPECT_EQ(library->getProgramAssignment(12), (PresetRef{"Twelve.sf2", 1}));
    }

    // Not downloaded yet: kept.
    file.deleteFile();
    placeholder.replaceWithText("placeholder");
    library->loadProgramsFile();
    EXPECT_EQ(library->getProgramAssignment(12), (PresetRef{"Twelve.sf2", 1}));

    // Absent: cleared.
    placeholder.deleteFile();
    library->loadProgramsFile();
    EXPECT_EQ(library->getProgramAssignment(12), PresetRef{});
}

TEST_F(AssignmentsTest, ProgramsFileInICloudWaitsForItsDownload)
{
    host.presetSaveLocation = vlm::PresetSaveLocation::iCloud;
    const auto content = folders.scratch().getChildFile("programs.json");
    content.getParentDirectory().createDirectory();
    content.replaceWithText(R"({"programs": {"40": {"file": "Forty.sf2", "preset": 4}}})");

    // A delay of one minute keeps the download pending during the first load, so the entries from
    // SetUp must still be there afterwards.
    vlm::test::CloudStandInFolders::setDownloadDelay(60000);
    folders.addCloudOnlyFile(ZefSoundFontLibrary::programsFileName, content);
    library->loadProgramsFile();
    EXPECT_EQ(library->getProgramAssignment(3), (PresetRef{"Three.sf2", 3}));

    // The slow download has to be dropped before the delay is set to 0, so that the next load
    // starts a new one that finishes at once.
    vlm::CloudContainerStandIn::cancelPendingDownloads();
    vlm::test::CloudStandInFolders::setDownloadDelay(0);
    library->loadProgramsFile(); // asks again; the download completes at once
    // The load before this one only fetched the file; this one finds it in place and reads program
    // 40 from it.
    library->loadProgramsFile();
    EXPECT_EQ(library->getProgramAssignment(40), (PresetRef{"Forty.sf2", 4}));
}
