/*
 * Drives the program list's MOVE UP, MOVE DOWN and WRITE commands with simulated clicks and
 * typing, then reads the outcome from the engine's bank, the SoundFont assignments, the state-save
 * callback and the count of close requests. A test prepares the processor first and then opens a
 * list over it. For a write it types the name, and writeInto selects the row, clicks WRITE and
 * answers the question. Two tests destroy the processor and make another one to see what outlives
 * it.
 */
#include "tests/ui/programs/ProgramListFixture.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/programs/ZefProgramListLS.h"

using namespace vlm::test;
using toolkittest::pump;

namespace
{
// The alert's text is compared whole, so a new wording has to be entered here and in the copy that
// ProgramListFileCommandsTest.cpp keeps.
const char* const saveFailedMessage =
    "Could not save a file, please try again. If the problem persists, please reboot your device.";

juce::MemoryBlock fileBytes(const juce::File& file)
{
    // A file that cannot be read leaves this block empty, because the result of the load is not
    // looked at.
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}
} // namespace

class ProgramListCommandsTest : public ProgramListTest
{
protected:
    /** Gives the program a SoundFont preset of its own and stores it. */
    ZefSoundFontPresetRef assign(int program, const juce::File& soundFont, int preset)
    {
        // selectSoundFont takes no program number, so the program has to be current before a
        // preset is chosen. The last program assigned therefore stays the current one.
        processor->setCurrentProgram(program);
        processor->selectSoundFont(soundFont.getFileName(), preset);
        engine().storeProgram(program);
        return processor->getSoundFontLibrary()->getProgramAssignment(program);
    }

    juce::TextButton& button(const juce::String& text) { return *findTextButton(*list, text); }

    void clickButton(const juce::String& text)
    {
        auto* found = findTextButton(*list, text);
        // A fatal assertion returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_NE(found, nullptr) << text;
        clickOn(*window, *found);
    }

    /** Types into the name editor, which starts empty. */
    void typeName(const juce::String& text)
    {
        auto& editor = *list->getNameEditor();
        // Typing waits for the opening's own messages, as a user does.
        vlm::test::flushMessages();
        // Clearing without a change message keeps names from adding up when a test types more than
        // once.
        editor.setText({}, false);
        editor.grabKeyboardFocus();
        window->type(text);
    }

    /** Clicks WRITE with the row selected and answers the question. */
    juce::String writeInto(int slot, int answer)
    {
        clickRow(slot);
        clickButton("WRITE");
        auto* question = alertOver(*list);
        // An empty string tells the caller that WRITE brought up no question.
        if (question == nullptr)
            return {};
        // The text is copied before the click, since answering may take the alert away.
        const auto message = question->getMessageLabel().getText();
        // Answer 1 confirms the overwrite and 2 declines it. The flush that follows lets the
        // consequences arrive before the caller checks them.
        clickOn(*window, question->getButton(answer));
        vlm::test::flushMessages();
        return message;
    }
};

TEST_F(ProgramListCommandsTest, MoveUpExchangesProgramsAndAssignmentsAndTheSelectionFollows)
{
    const auto soundFont = installSoundFont(*processor, timGm6mb);
    // Presets 1 and 7 differ so that an exchange of the assignments can be seen; with equal ones
    // the checks below would prove nothing.
    const auto fifth = assign(5, soundFont, 1);
    const auto fourth = assign(4, soundFont, 7);
    ASSERT_NE(fifth, fourth);
    const auto record5 = engine().getProgram(5), record4 = engine().getProgram(4);
    // Saving before the list opens puts the original order on disk, which the comparison after the
    // first move relies on.
    ASSERT_TRUE(processor->saveUserPresets());
    const auto bankFile = processor->getBankFile();
    const auto savedBank = fileBytes(bankFile);

    open<ZefProgramListLarge>(false);
    clickRow(5);
    clickButton("MOVE UP");
    auto* library = processor->getSoundFontLibrary();
    // The two slots trade places: the record of 5 is now in 4 and the record of 4 in 5, so no
    // program is lost.
    EXPECT_TRUE(sameRecords(engine().getProgram(4), record5));
    EXPECT_TRUE(sameRecords(engine().getProgram(5), record4));
    EXPECT_EQ(library->getProgramAssignment(4), fifth);
    EXPECT_EQ(library->getProgramAssignment(5), fourth);
    EXPECT_EQ(engine().getCurrentProgram(), 4);
    EXPECT_TRUE(refreshSelects(4));
    EXPECT_TRUE(fileBytes(bankFile) == savedBank) << "the bank file keeps its order while the list is open";

    // Repeated clicks keep moving the same program.
    clickButton("MOVE UP");
    // The second click works from row 4, where the first one left the selection, and takes the
    // program from 5 by way of 4 to 3.
    EXPECT_TRUE(sameRecords(engine().getProgram(3), record5));
    EXPECT_TRUE(refreshSelects(3));
    EXPECT_EQ(library->getProgramAssignment(3), fifth);
}

TEST_F(ProgramListCommandsTest, TwoPressesWithinOneTickMoveTheProgramTwoPlaces)
{
    open<ZefProgramListLarge>(false);
    for (const auto& [text, step] : {std::pair{"MOVE UP", -1}, std::pair{"MOVE DOWN", 1}})
    {
        SCOPED_TRACE(text);
        clickRow(20);
        ASSERT_TRUE(refreshSelects(20));
        // Read anew in each round, because the first round leaves the former program 19 in slot
        // 20.
        const auto moved = engine().getProgram(20);
        // Both clicks before the list's next tick.
        clickButton(text);
        clickButton(text);
        // Two steps from 20 land on 18 or 22. Were the second press still to work from row 20, it
        // would exchange the same two slots again and bring the program back to 20.
        const int landed = 20 + 2 * step;
        EXPECT_TRUE(sameRecords(engine().getProgram(landed), moved));
        EXPECT_EQ(engine().getCurrentProgram(), landed);
        EXPECT_EQ(list->getSelectedRow(), landed);
        // The next ticks leave it there (a late tick only weakens this check).
        toolkittest::pump(3 * ZefProgramListBase::refreshIntervalMs);
        EXPECT_EQ(engine().getCurrentProgram(), landed);
        EXPECT_EQ(list->getSelectedRow(), landed);
    }
}

TEST_F(ProgramListCommandsTest, AMovedOrderSurvivesARestart)
{
    const auto soundFont = installSoundFont(*processor, timGm6mb);
    const auto fifth = assign(5, soundFont, 1);
    const auto sixth = assign(6, soundFont, 7);
    const auto record5 = engine().getProgram(5), record6 = engine().getProgram(6);
    int stateSaves = 0;
    // Counting the calls shows that a move and the closing of the list together ask for one state
    // save.
    processor->setStandaloneStateSave([&] { ++stateSaves; });

    open<ZefProgramListLarge>(false);
    clickRow(5);
    clickButton("MOVE DOWN");
    window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_EQ(closeRequests, 1);
    list.reset(); // the owner deletes the closed list
    EXPECT_EQ(stateSaves, 1);

    juce::MemoryBlock state;
    processor->getStateInformation(state);
    // The first processor goes before the second is made, so the two do not exist side by side.
    processor.reset();

    auto restarted = makeProcessor();
    restarted->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(sameRecords(restarted->getEngine().getProgram(6), record5));
    EXPECT_TRUE(sameRecords(restarted->getEngine().getProgram(5), record6));
    EXPECT_EQ(restarted->getSoundFontLibrary()->getProgramAssignment(6), fifth);
    EXPECT_EQ(restarted->getSoundFontLibrary()->getProgramAssignment(5), sixth);
}

TEST_F(ProgramListCommandsTest, MovesAtTheEdgesOrWithoutSelectionDoNothing)
{
    open<ZefProgramListLarge>(false);
    const auto bank = engine().getBank();

    clickRow(0);
    clickButton("MOVE UP");
    clickRow(127);
    clickButton("MOVE DOWN");
    // With no row selected, neither button has a program to move, though a current program still
    // exists.
    box().deselectAllRows();
    clickButton("MOVE UP");
    clickButton("MOVE DOWN");
    EXPECT_TRUE(sameBanks(engine().getBank(), bank));

    // The counterpart to the edges: from 126 a move down is still allowed and reaches the last
    // slot, 127.
    clickRow(126);
    clickButton("MOVE DOWN");
    EXPECT_TRUE(sameRecords(engine().getProgram(127), bank[126]));
    EXPECT_EQ(engine().getCurrentProgram(), 127);
}

TEST_F(ProgramListCommandsTest, TheNameEditorTakesTenAllowedCharacters)
{
    open<ZefProgramListLarge>(true);
    auto& editor = *list->getNameEditor();
    EXPECT_EQ(editor.getText(), programName(engine().getCurrentProgram()));
    EXPECT_EQ(editor.getFont().getHeight(), 12.0f);
    // Comparing the pointers asks for the very same typeface object, not merely a font of the same
    // name.
    EXPECT_EQ(editor.getFont().getTypefacePtr(), ZefProgramListBase::nameFont().getTypefacePtr());

    const juce::String yen = juce::String::charToString(0x00A5);
    const juce::String eAcute = juce::String::charToString(0x00E9);
    // Each text is typed key by key into an emptied editor. Eleven letters stop at ten, a
    // disallowed character is skipped without ending the input, and the last case takes in the
    // space and the tilde, the two ends of printable ASCII.
    const struct
    {
        juce::String typed;
        juce::String expected;
    } cases[] = {
        {"A\tB", "A"}, // a tab leaves the editor
        {"x" + eAcute + "y", "xy"},
        {"ABCDEFGHIJK", "ABCDEFGHIJ"},
        {yen + "100", yen + "100"},
        {" !~", " !~"},
    };
    for (const auto& c : cases)
    {
        typeName(c.typed);
        EXPECT_EQ(editor.getText(), c.expected) << c.typed;
    }

    // A paste keeps its first ten allowed characters.
    typeName({});
    // Unlike a typed tab, a pasted one does not leave the editor. The tab and the accented letter
    // drop out first, which leaves A to N, and the cut at ten then gives A to J.
    juce::SystemClipboard::copyTextToClipboard("AB\tC" + eAcute + "DEFGHIJKLMN");
    window->pressKey(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(editor.getText(), "ABCDEFGHIJ");
}

TEST_F(ProgramListCommandsTest, AConfirmedWriteRunsItsStepsInOrder)
{
    // The current program 3 and the destination 12 differ, so a change of the current program
    // shows.
    processor->setCurrentProgram(3);
    processor->changeProgramName(12, "OLD");
    const auto editBuffer = engine().getEditBuffer();
    int stateSaves = 0;
    processor->setStandaloneStateSave([&] { ++stateSaves; });

    open<ZefProgramListLarge>(true);
    typeName("NEW  ");
    // The question shows the name without its trailing blanks, while the stored name below keeps
    // them.
    EXPECT_EQ(writeInto(12, 2), "Are you sure to overwrite 012: NEW -> OLD ?");
    EXPECT_EQ(programName(12), "OLD") << "No changes nothing";
    EXPECT_EQ(engine().getCurrentProgram(), 3);
    EXPECT_EQ(closeRequests, 0);

    typeName("NEW  " );
    EXPECT_EQ(writeInto(12, 1), "Are you sure to overwrite 012: NEW -> OLD ?");
    EXPECT_EQ(engine().getCurrentProgram(), 12);
    EXPECT_EQ(programName(12), "NEW  ") << "the stored name keeps its blanks";
    // Only the parameters are compared, since the written record has the typed name and not the
    // edit buffer's.
    EXPECT_TRUE(std::equal(editBuffer.parameters.begin(), editBuffer.parameters.end(),
                           engine().getProgram(12).parameters.begin()));
    // The declined attempt went before, so a total of one also shows that No saved nothing.
    EXPECT_EQ(stateSaves, 1);
    EXPECT_EQ(closeRequests, 1);

    list.reset();
    processor.reset();
    // No state is handed over here, so the name has to come from what the write itself stored.
    auto restarted = makeProcessor();
    EXPECT_EQ(juce::String::fromUTF8(restarted->getEngine().getProgramName(12).c_str()), "NEW  ");
}

TEST_F(ProgramListCommandsTest, TheYenSignIsStoredAsOneByte)
{
    open<ZefProgramListLS>(true);
    typeName(juce::String::charToString(0x00A5) + "5");
    writeInto(20, 1);
    const auto name = engine().getProgram(20).name;
    // In UTF-8 the sign would take two bytes, 0xC2 and 0xA5, and push the 5 to the third place.
    EXPECT_EQ(name[0], 0xA5);
    EXPECT_EQ(name[1], '5');
    EXPECT_EQ(name[2], 0);
}

TEST_F(ProgramListCommandsTest, WritingIntoTheCurrentSlotNamesTheEditBuffer)
{
    processor->setCurrentProgram(7);
    processor->changeProgramName(7, "EDITED");
    open<ZefProgramListLarge>(true);
    typeName("KEPT");
    // The old name in the question is the unsaved one of the current program, as source and
    // destination are the same slot.
    EXPECT_EQ(writeInto(7, 1), "Are you sure to overwrite 007: KEPT -> EDITED ?");
    EXPECT_EQ(programName(7), "KEPT");
}

TEST_F(ProgramListCommandsTest, WithMemoryProtectionAWriteStoresNothingAndLoadsTheDestination)
{
    processor->setCurrentProgram(2);
    processor->loadTutorialProgram(0, {});
    // Loading the tutorial is what turns the protection on; without it the write below would store
    // as usual.
    ASSERT_TRUE(engine().memoryProtect.load());
    const auto bank = engine().getBank();
    open<ZefProgramListLarge>(true);
    typeName("TUTORIAL");
    writeInto(30, 1);
    EXPECT_TRUE(sameBanks(engine().getBank(), bank));
    EXPECT_EQ(engine().getCurrentProgram(), 30);
    const auto loaded = engine().getEditBuffer();
    // The edit buffer now holds slot 30 as it was, so the tutorial's sound is gone from it even
    // though nothing was written.
    EXPECT_TRUE(loaded.parameters == bank[30].parameters);
    EXPECT_EQ(loaded.getName(), bank[30].getName());
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(ProgramListCommandsTest, AFailedSaveAfterAWriteIsShownOverTheWindow)
{
    // Running as root, only a non-empty folder in the bank file's place makes
    // the save fail for real.
    const auto bankFile = processor->getBankFile();
    bankFile.deleteFile();
    bankFile.createDirectory();
    bankFile.getChildFile("keep").replaceWithText("x");

    open<ZefProgramListLarge>(true);
    typeName("LOST");
    writeInto(40, 1);
    EXPECT_EQ(closeRequests, 1) << "the list still closes";
    // The alert is looked for over the window's content and not over the list, which has just
    // asked to be closed.
    auto* error = alertOver(window->content());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getTitleLabel().getText(), "Error");
    EXPECT_EQ(error->getMessageLabel().getText(), saveFailedMessage);
    bankFile.deleteRecursively();
}

TEST_F(ProgramListCommandsTest, WriteWithoutSelectionAsksNothing)
{
    open<ZefProgramListLarge>(true);
    box().deselectAllRows();
    clickButton("WRITE");
    // The list itself opens with a row selected, so the selection has to be removed before the
    // click.
    EXPECT_EQ(alertOver(*list), nullptr);
}
