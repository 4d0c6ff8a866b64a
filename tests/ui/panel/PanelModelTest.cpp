/*
 * Drives the panel model with button presses, fader moves and time, and checks the calls that
 * reach the fake instrument, the line shown and the mode the model ends in. The tests go through
 * the modes in turn, then cover the saved record and the lock. Time passes only through tick or
 * advanceTime, so blink phases and key repeats can be checked to the millisecond. Changes made
 * directly in the fake stand for changes at the instrument; those to its program, token or
 * transposition are followed by a sync.
 */
#include "PanelFixture.h"

using namespace vlm::rer;
using Actions = std::vector<std::string>;

namespace
{
// Taken from a model that has never met a backend, so nothing from an instrument can have entered
// it.
PanelRecord defaultRecord()
{
    PanelModel fresh;
    PanelRecord record{};
    fresh.saveRecord(record);
    return record;
}
} // namespace

//==============================================================================
// Play mode

TEST_F(PanelFixture, PlayButtonsSelectPrograms)
{
    struct Case
    {
        const char* what;
        int start;
        std::vector<int> taps;
        Actions actions;
    };
    // A program number is 64 * half + 8 * bank + number, each counted from 0. Program 17 is bank
    // 3, number 2 of the first half; BANK 3 again adds 64 and gives 81, and once more returns to
    // 17. BANK 2 from 81 gives 64 + 8 + 1 = 73, and NUMBER 5 gives 64 + 16 + 4 = 84.
    const Case cases[] = {
        {"BANK 3 twice from 17 swaps halves",
         17,
         {bankButton(3), bankButton(3)},
         {"selectProgram 81", "selectProgram 17"}},
        {"BANK 1 keeps the number", 17, {bankButton(1)}, {"selectProgram 1"}},
        {"BANK 2 in the upper half", 81, {bankButton(2)}, {"selectProgram 73"}},
        {"NUMBER 5 keeps bank and half", 81, {numberButton(5)}, {"selectProgram 84"}},
        {"VALUE UP wraps at the top", 127, {valueUpButton}, {"selectProgram 0"}},
        {"VALUE DOWN wraps at the bottom", 0, {valueDownButton}, {"selectProgram 127"}},
        {"BACKWARD does nothing", 17, {backwardButton}, {}},
    };
    for (const auto& c : cases)
    {
        startAt(c.start);
        tapAll(c.taps);
        EXPECT_EQ(backend.actions(), c.actions) << c.what;
        EXPECT_EQ(model.mode(), PanelMode::Play) << c.what;
    }
}

TEST_F(PanelFixture, PlayLineShowsProgramAndName)
{
    struct Case
    {
        int program;
        const char* name;
        const char* line;
    };
    // P or E names the half, and the two digits are bank and number counted from 1: 29 is 3 * 8 +
    // 5, so P46. Names are cut or filled to ten characters, and a byte outside ASCII passes
    // through unchanged.
    const Case cases[] = {
        {0, "ABC", "P11: ABC        "},
        {127, "ABCDEFGHIJKLM", "E88: ABCDEFGHIJ "},
        {64, "", "E11:            "},
        {29, "SAX\xa5", "P46: SAX\xa5       "},
    };
    for (const auto& c : cases)
    {
        backend.bank[(std::size_t)c.program].name = c.name;
        startAt(c.program);
        EXPECT_EQ(line(), c.line);
    }
}

TEST_F(PanelFixture, EditsMadeElsewhereMarkThePlayLineUntilAnotherProgramLoads)
{
    backend.bank[0].name = "ABC";
    startAt(0);
    // The token stays as it is, so the sync sees changed values in the same program and marks the
    // line instead of reloading.
    backend.editBuffer.values[8] += 1;
    tick(10);
    EXPECT_EQ(line(), "P11~ ABC        ");

    tap(numberButton(2));
    EXPECT_EQ(line().substr(0, 5), "P12: ");
}

TEST_F(PanelFixture, ProgramSwitchedElsewhereReloadsAndReturnsToPlay)
{
    enterEdit();
    tap(numberButton(3));
    ASSERT_EQ(model.editRow(), 10);

    // Program, edit buffer and token change together, as they do when the fake itself selects a
    // program. 42 is 5 * 8 + 2, hence P63 below.
    backend.program = 42;
    backend.editBuffer = backend.bank[42];
    ++backend.token;
    tick(10);
    EXPECT_EQ(model.mode(), PanelMode::Play);
    EXPECT_EQ(model.editRow(), 0);
    EXPECT_EQ(line().substr(0, 5), "P63: ");

    // The same program loaded again only changes the token.
    enterEdit();
    ++backend.token;
    tick(10);
    EXPECT_EQ(model.mode(), PanelMode::Play);
}

TEST_F(PanelFixture, ButtonIndicesOutsideThePanelAreIgnored)
{
    for (int button : {-1, 25, 1000})
    {
        press(button);
        release(button);
    }
    EXPECT_TRUE(backend.actions().empty());
    EXPECT_EQ(model.mode(), PanelMode::Play);
}

//==============================================================================
// Write mode

TEST_F(PanelFixture, WriteTargetSwitchesHalfOnTheSameBankAndCommits)
{
    startAt(5);
    // Dashes stand for parts not yet chosen. A second press of the same bank switches the half,
    // while a different bank keeps both half and number, so E24 becomes E34 and then E24 again.
    // That is 64 + 8 + 3 = 75, the slot written below.
    const std::vector<std::pair<int, std::string>> steps = {
        {writeButton, "PROGRAM NO.  P--"},   {bankButton(2), "PROGRAM NO.  P2-"},
        {bankButton(2), "PROGRAM NO.  E2-"}, {numberButton(4), "PROGRAM NO.  E24"},
        {bankButton(3), "PROGRAM NO.  E34"}, {bankButton(2), "PROGRAM NO.  E24"},
    };
    for (const auto& [button, expected] : steps)
    {
        tap(button);
        EXPECT_EQ(line(), expected);
    }
    EXPECT_EQ(model.writeBank(), 1);
    EXPECT_EQ(model.writeNumber(), 3);

    // Copied before the commit, so the bank is compared with what was in the edit buffer at that
    // moment.
    const PanelProgram written = backend.editBuffer;
    tap(writeButton);
    EXPECT_EQ(backend.actions(), Actions{"writeProgram 75"});
    EXPECT_EQ(backend.bank[75], written);
    EXPECT_EQ(model.mode(), PanelMode::Play);

    // The model finds its own program and token: no reload, no marker.
    backend.clearCalls();
    tick(30);
    EXPECT_TRUE(backend.actions().empty());
    EXPECT_EQ(line().substr(0, 5), "E24: ");
}

TEST_F(PanelFixture, WritesThatAreCancelledOrIncompleteWriteNothing)
{
    struct Case
    {
        const char* what;
        std::vector<int> taps;
        PanelMode mode;
    };
    // Leaving Write leads back to the mode it was entered from, so the same EDIT press ends in
    // Play in one case and in Edit in another.
    const Case cases[] = {
        {"no number", {writeButton, bankButton(2), writeButton}, PanelMode::Play},
        {"no bank", {writeButton, numberButton(2), writeButton}, PanelMode::Play},
        {"EDIT cancels", {writeButton, bankButton(1), numberButton(1), editButton}, PanelMode::Play},
        {"BACKWARD cancels", {writeButton, bankButton(1), numberButton(1), backwardButton}, PanelMode::Play},
        {"from Edit back to Edit", {editButton, writeButton, bankButton(1), editButton}, PanelMode::Edit},
        {"VALUE, TAPE, MIDI, TRANSPOSE do nothing in Write",
         {writeButton, valueUpButton, tapeButton, midiButton, transposeButton},
         PanelMode::Write},
    };
    for (const auto& c : cases)
    {
        model.reload(backend);
        backend.clearCalls();
        tapAll(c.taps);
        // Going through Edit may hand edits to the instrument, so applyPanelEdits is accepted
        // here; a writeProgram would fail the check.
        for (const auto& action : backend.actions())
            EXPECT_EQ(action, "applyPanelEdits") << c.what;
        EXPECT_EQ(model.mode(), c.mode) << c.what;
    }
    // The last case stays in Write without choosing a bank, and -1 means that none is chosen.
    EXPECT_EQ(model.writeBank(), -1);
}

TEST_F(PanelFixture, WriteFromEditReturnsToEditWithTheWrittenProgram)
{
    enterEdit();
    // Bank 4, number 7 is 3 * 8 + 6 = 30.
    tapAll({writeButton, bankButton(4), numberButton(7), writeButton});
    EXPECT_EQ(backend.actions(), Actions{"writeProgram 30"});
    EXPECT_EQ(model.mode(), PanelMode::Edit);
    // The write has moved the instrument's program and token. The sync must take them as the
    // model's own doing, or it would reload and fall back to Play.
    tick(10);
    EXPECT_EQ(model.mode(), PanelMode::Edit);
}

TEST_F(PanelFixture, ProtectionSwitchedOnBeforeTheCommitAbandonsTheWriteSilently)
{
    tapAll({writeButton, bankButton(1), numberButton(2)});
    // Write mode is already open with a full target, so the protection has to be asked for again
    // at the commit. Unlike on entry, no message appears.
    backend.memoryProtected = true;
    tap(writeButton);
    EXPECT_TRUE(backend.actions().empty());
    EXPECT_FALSE(model.isMessageShowing());
    EXPECT_EQ(model.mode(), PanelMode::Play);
}

TEST_F(PanelFixture, ProtectedWriteBlinksAndQueuesButtonsUntilTheMessageEnds)
{
    startAt(17);
    backend.memoryProtected = true;
    tap(writeButton);
    EXPECT_EQ(model.mode(), PanelMode::Play);
    EXPECT_TRUE(model.isMessageShowing());

    // 6 phases of 312 ms, starting visible.
    const std::string shown = "MEMORY PROTECT !", dark(16, ' ');
    std::vector<std::string> phases;
    int elapsed = 0;
    // The times lie in pairs on either side of each phase change: at 311 the text is still shown,
    // at 312 it is dark. The whole message lasts 6 * 312 = 1872 ms, so at 1871 it is still up.
    for (int phaseEnd : {311, 312, 623, 624, 935, 936, 1247, 1248, 1559, 1560, 1871})
    {
        // advanceTime takes the time since the last call, so the steps alternate between 311 and 1
        // ms.
        model.advanceTime(phaseEnd - elapsed, backend);
        elapsed = phaseEnd;
        phases.push_back(line());
        if (phaseEnd == 624)
        {
            // Buttons that arrive during the message wait for its end. Only one still held then
            // has an effect: NUMBER 3 turns 17 into 18, while NUMBER 5, already released, selects
            // nothing.
            press(numberButton(3)); // held through the message
            tap(numberButton(5));   // pressed and released: nothing to replay
            model.moveFader(200, backend);
        }
    }
    EXPECT_EQ(phases, (std::vector<std::string>{shown, dark, dark, shown, shown, dark, dark, shown, shown,
                                                dark, dark}));
    EXPECT_TRUE(backend.actions().empty());
    EXPECT_TRUE(model.isMessageShowing());

    // The millisecond that completes 1872 ends the message and replays the held button in the same
    // call.
    model.advanceTime(1, backend);
    EXPECT_FALSE(model.isMessageShowing());
    EXPECT_EQ(backend.actions(), Actions{"selectProgram 18"});
    EXPECT_EQ(line().substr(0, 5), "P33: ");
}

//==============================================================================
// Edit mode

TEST_F(PanelFixture, EditRowsAndItemsFollowTheButtons)
{
    backend.editBuffer.values[57] = 1; // chord play on: the chord keys are in reach
    enterEdit();
    struct Step
    {
        int button;
        int row;
        int item;
    };
    // Edit opens on row 0, item 0. The button of the current row moves to the next item and wraps,
    // BACKWARD goes the other way, and the button of another row returns to the item last used
    // there. That is why BANK 1 comes back on item 7 after row 10 and only the next press wraps to
    // 0. Row 12 has a single item, so its button stays on 0.
    const Step steps[] = {
        {bankButton(1), 0, 1},    {backwardButton, 0, 0},   {backwardButton, 0, 7},
        {numberButton(3), 10, 0}, {numberButton(3), 10, 1}, {bankButton(1), 0, 7},
        {bankButton(1), 0, 0},    {bankButton(8), 7, 0},    {bankButton(8), 7, 1},
        {bankButton(8), 7, 0},    {numberButton(6), 13, 0}, {numberButton(6), 13, 1},
        {tapeButton, 16, 0},      {tapeButton, 16, 1},      {backwardButton, 16, 0},
        {backwardButton, 16, 4},  {numberButton(8), 15, 0}, {numberButton(8), 15, 1},
        {numberButton(5), 12, 0}, {numberButton(5), 12, 0},
    };
    for (const auto& s : steps)
    {
        tap(s.button);
        EXPECT_EQ(model.editRow(), s.row) << "button " << s.button;
        EXPECT_EQ(model.currentItem(), s.item) << "button " << s.button;
    }
    // Row 10 was left on item 1 and keeps it while other rows are shown. Rows outside 0..16 answer
    // 0 instead of reading past the table.
    EXPECT_EQ(model.itemIndex(10), 1);
    EXPECT_EQ(model.itemIndex(-1), 0);
    EXPECT_EQ(model.itemIndex(17), 0);
    EXPECT_EQ(model.mode(), PanelMode::Edit);
}

TEST_F(PanelFixture, ChordPlayRowStaysOnItsSwitchWhileChordPlayIsOff)
{
    // The chord keys behind the switch are out of reach at 0, so the second press of NUMBER 6 has
    // nowhere to go.
    backend.editBuffer.values[57] = 0;
    enterEdit();
    tap(numberButton(6));
    tap(numberButton(6));
    EXPECT_EQ(model.editRow(), 13);
    EXPECT_EQ(model.currentItem(), 0);
    EXPECT_EQ(line(), "CHORD PLAY  :OFF");
}

TEST_F(PanelFixture, ValueButtonsStepOnPressThenRepeat)
{
    struct Case
    {
        const char* what;
        int heldMs;
        int tickMs;
        int steps;
    };
    // One step comes on the press, the next after 300 ms, then one every 30 ms. In 1000 ms that
    // makes 1 on the press, 1 at 300 and 23 more up to 990, 25 in all. A single late tick of 400
    // ms must give the same five steps as forty short ones.
    const Case cases[] = {
        {"400 ms in 10 ms ticks", 400, 10, 5}, // at 0, 300, 330, 360, 390
        {"one late tick catches up", 400, 400, 5},
        {"299 ms", 299, 1, 1},
        {"300 ms", 300, 10, 2},
        {"1 s", 1000, 10, 25},
    };
    for (const auto& c : cases)
    {
        goToItem(0, 4); // OSC-EG DEPTH, 0..100
        backend.editBuffer.values[4] = 50;
        press(valueUpButton);
        tick(c.heldMs, c.tickMs);
        release(valueUpButton);
        // Longer than the repeat delay, so a button that still counted as held would add steps
        // here.
        tick(500);
        EXPECT_EQ(backend.editBuffer.values[4], 50 + c.steps) << c.what;
        EXPECT_EQ(backend.actions().size(), (std::size_t)c.steps) << c.what;
    }
}

TEST_F(PanelFixture, BothValueButtonsHeldKeepTheFirstClockAndCancelOut)
{
    goToItem(0, 4);
    backend.editBuffer.values[4] = 50;
    press(valueUpButton);
    tick(200);
    // The value went to 51 on the first press and returns to 50 on this one. At 300 ms from the
    // first press both buttons repeat once, which makes four actions; a clock restarted here would
    // have reached only 100 ms and left two.
    press(valueDownButton); // the other is held: the clock runs on
    EXPECT_EQ(backend.editBuffer.values[4], 50);
    tick(100); // 300 ms: one step of each
    EXPECT_EQ(backend.editBuffer.values[4], 50);
    EXPECT_EQ(backend.actions().size(), 4u);
}

TEST_F(PanelFixture, ValuesStopAtTheirRange)
{
    goToItem(0, 4);
    backend.editBuffer.values[4] = 99;
    tapAll({valueUpButton, valueUpButton, valueUpButton});
    EXPECT_EQ(backend.editBuffer.values[4], 100);

    // The lower limit is the one the instrument reports, so this also checks that a negative range
    // is respected.
    goToItem(0, 1); // OSC-1 FINE with the instrument's range -100..100
    backend.editBuffer.values[1] = -99;
    tapAll({valueDownButton, valueDownButton});
    EXPECT_EQ(backend.editBuffer.values[1], -100);
}

TEST_F(PanelFixture, FaderTakesOverOnlyAfterMovingPastTheThreshold)
{
    goToItem(1, 0); // CUTOFF FREQ.: percent of the fader
    struct Move
    {
        int position;
        int value; // the cutoff afterwards; -1 = unchanged
    };
    // The fader must first be more than 8 away from where it was, here 0, so 8 changes nothing and
    // 9 does. The value is the percentage rounded down: 9 * 100 / 255 gives 3, 11 gives 4, 13
    // gives 5. Position 10 would still give 3, and -20 counts as 0.
    const Move moves[] = {{8, -1}, {0, -1}, {9, 3}, {10, -1}, {11, 4}, {13, 5}, {255, 100}, {-20, 0}};
    // Holds the expected value from one move to the next, so that a move marked -1 is checked
    // against the last accepted one.
    int cutoff = backend.editBuffer.values[8];
    for (const auto& m : moves)
    {
        model.moveFader(m.position, backend);
        if (m.value >= 0)
            cutoff = m.value;
        EXPECT_EQ(backend.editBuffer.values[8], cutoff) << "position " << m.position;
    }

    // A row change asks for a move of more than 8 again.
    tap(bankButton(2));
    backend.clearCalls();
    model.moveFader(8, backend);
    EXPECT_TRUE(backend.actions().empty());
    model.moveFader(9, backend);
    EXPECT_EQ(backend.actions(), Actions{"applyPanelEdits"});
}

TEST_F(PanelFixture, FaderSpansEachFormatsRange)
{
    struct Case
    {
        int row;
        int item;
        int position;
        int valueIndex;
        int value;
    };
    // Most formats start from the percentage rounded down. 130 is 50 % and 50 / 51 is 0, 131 is 51
    // % and gives 1. Pitch at 100 % is 1000 / 27 = 37, held at 36. The chord key divides the raw
    // position by 16 instead: 47 gives 2, 255 gives 15.
    const Case cases[] = {
        {0, 0, 255, 0, 36},   // pitch: 100 % gives 37, held at 36
        {0, 0, 128, 0, 18},   // pitch: 50 % * 10 / 27
        {0, 1, 0, 1, -100},   // fine, instrument range
        {0, 1, 255, 1, 100},  //
        {0, 2, 255, 2, 3},    // wave
        {0, 2, 128, 2, 1},    //
        {0, 5, 130, 5, 0},    // switch: 50 % / 51
        {0, 5, 131, 5, 1},    // 51 %
        {5, 4, 255, 28, 24},  // bend width over the instrument's 0..24
        {5, 4, 128, 28, 12},  //
        {7, 1, 255, 35, 3},   // filter
        {13, 1, 255, 58, 15}, // chord key from the raw position
        {13, 1, 47, 58, 2},   //
        {14, 2, 0, 72, -100}, // breath, instrument range
        {8, 1, 128, 37, 0},   // OSC-2 FINE: 50 % of -100..100
    };
    for (const auto& c : cases)
    {
        backend.editBuffer.values[57] = 1;
        goToItem(c.row, c.item);
        // Each case starts with the fader moved to the far end from its target, so the second move
        // is longer than the pickup distance. A target of 0 would otherwise be no move at all.
        model.moveFader(c.position == 0 ? 255 : 0, backend); // past the pickup
        model.moveFader(c.position, backend);
        EXPECT_EQ(backend.editBuffer.values[(std::size_t)c.valueIndex], c.value)
            << "row " << c.row << " item " << c.item << " position " << c.position;
    }
}

TEST_F(PanelFixture, HeldPairCopiesTheTwinRowAndBlinksTheLine)
{
    enterEdit();
    // Each value equals its own index, so after the copy a value tells where it came from.
    for (int v = 0; v < 75; ++v)
        backend.editBuffer.values[(std::size_t)v] = v;

    // The button held first names the source. NUMBER 1 is row 8, whose values start at 36, and
    // BANK 1 pressed on top copies them onto row 0.
    press(numberButton(1)); // selects OSC-2's row
    const std::string shownLine = line();
    ASSERT_EQ(shownLine.substr(0, 13), "OSC-2 FREQ  :");
    press(bankButton(1));
    release(numberButton(1)); // queued behind the message
    release(bankButton(1));

    // Row 8 has five items and row 0 has eight, so only values 0 to 4 are overwritten and value 5
    // keeps its 5.
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(backend.editBuffer.values[(std::size_t)v], 36 + v);
    EXPECT_EQ(backend.editBuffer.values[5], 5);
    // The copy is done at once, but the row changes only when the message ends, so the source line
    // is what blinks.
    EXPECT_EQ(model.editRow(), 8); // not yet

    const std::string dark(16, ' ');
    std::vector<std::string> phases;
    // Four phases of 156 ms, 624 ms in all, starting visible; the line is read before each step,
    // so the fourth step also ends the message.
    for (int i = 0; i < 4; ++i)
    {
        phases.push_back(line());
        model.advanceTime(156, backend);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{shownLine, dark, shownLine, dark}));
    EXPECT_FALSE(model.isMessageShowing());
    EXPECT_EQ(model.editRow(), 0);
    EXPECT_EQ(model.currentItem(), 0);
    EXPECT_EQ(line().substr(0, 13), "OSC-1 FREQ  :");
    EXPECT_EQ(line().substr(0, 4), "OSC-");
    EXPECT_EQ(model.mode(), PanelMode::Edit);

    // The releases were replayed: pressing NUMBER 1 again selects plainly.
    backend.clearCalls();
    // If a release had been lost in the queue, BANK 1 would still count as held and this press
    // would copy again instead of selecting row 8.
    tap(numberButton(1));
    EXPECT_TRUE(backend.actions().empty());
    EXPECT_EQ(model.editRow(), 8);
}

TEST_F(PanelFixture, CopyMovesOneValueForSourceOutAndNoneForUnpairedRows)
{
    enterEdit();
    // 23 and 56 are the only values of rows 4 and 12, so the copy comes down to this one number,
    // sent in a single applyPanelEdits.
    backend.editBuffer.values[23] = 77;
    backend.editBuffer.values[56] = 11;
    press(bankButton(5));
    press(numberButton(5)); // SOURCE-1 OUT onto SOURCE-2 OUT
    EXPECT_EQ(backend.editBuffer.values[56], 77);
    EXPECT_EQ(backend.actions(), Actions{"applyPanelEdits"});
    // Longer than the 624 ms of the copy message, after which the target row is selected.
    tick(700);
    EXPECT_EQ(model.editRow(), 12);
    release(bankButton(5));
    release(numberButton(5));

    // Rows 5 and 13, and 7 and 15, have no common layout. The second button then simply selects
    // its own row, n + 7, without a message.
    for (int n : {6, 8}) // vibrato and trigger rows; the name row
    {
        backend.clearCalls();
        press(bankButton(n));
        press(numberButton(n));
        EXPECT_TRUE(backend.actions().empty()) << n;
        EXPECT_FALSE(model.isMessageShowing()) << n;
        EXPECT_EQ(model.editRow(), n + 7) << n;
        release(bankButton(n));
        release(numberButton(n));
    }
}

TEST_F(PanelFixture, LeavingEditParksTheEditsAndEnteringBringsThemBack)
{
    backend.bank[3].name = "FLUTE";
    startAt(3);
    const PanelProgram stored = backend.bank[3];
    enterEdit();
    EXPECT_EQ(backend.editBuffer, stored);

    goToItem(1, 1);
    tap(valueUpButton);
    const PanelProgram edits = backend.editBuffer;
    ASSERT_NE(edits, stored);

    tap(editButton);
    EXPECT_EQ(model.mode(), PanelMode::Play);
    // On leaving Edit the instrument gets the stored program back while the model keeps the edits.
    // The marker in the line below still tells that they exist.
    EXPECT_EQ(backend.editBuffer, stored);
    tick(50);
    EXPECT_EQ(line(), "P14~ FLUTE      ");

    tap(editButton);
    EXPECT_EQ(backend.editBuffer, edits);
    EXPECT_EQ(model.mode(), PanelMode::Edit);
}

TEST_F(PanelFixture, NameRowEditsTheCharactersOfAPaddedName)
{
    backend.editBuffer.name = "AB";
    goToItem(15, 2);
    EXPECT_EQ(line(), "LABEL:AB        ");
    EXPECT_EQ(model.cursorColumn(), 8);

    // The character cannot go lower than a space, but the press still writes the name, now filled
    // to ten characters.
    tap(valueDownButton); // space is the lowest character
    EXPECT_EQ(backend.editBuffer.name, "AB        ");
    tap(valueUpButton);
    EXPECT_EQ(backend.editBuffer.name, "AB!       ");
    // 255 / 4 + 32 = 95, the underscore. VALUE UP after it leaves the character as it is.
    model.moveFader(255, backend); // the highest is the underscore
    EXPECT_EQ(backend.editBuffer.name, "AB_       ");
    tap(valueUpButton);
    EXPECT_EQ(line(), "LABEL:AB_       ");
    model.moveFader(132, backend); // 132 / 4 + 32 = 'A'
    EXPECT_EQ(line(), "LABEL:ABA       ");
}

TEST_F(PanelFixture, ChordMemoriesAreEditedInThePanelOnly)
{
    goToItem(16, 0);
    EXPECT_EQ(line(), "CD00 00:+4:+7:+5");
    EXPECT_EQ(model.cursorColumn(), 3);

    tapAll({valueUpButton, valueUpButton});
    EXPECT_EQ(line(), "CD02 00:+4:+7:+5");
    tap(tapeButton); // next chord item: the first note
    EXPECT_EQ(model.cursorColumn(), 6);
    // From code 13, shown as 00, the first step reaches 12, the empty note, and the second reaches
    // 11, which is -1. The record below holds that 11.
    tapAll({valueDownButton, valueDownButton});
    EXPECT_EQ(line(), "CD02 -1:+4:+7:+5");
    tap(tapeButton);
    // The fader's 100 % divided by 4 is code 25, the highest, shown with the narrow glyph for
    // twelve.
    model.moveFader(255, backend); // percent / 4 = 25: +12
    EXPECT_EQ(line(), "CD02 -1:+\x07:+7:+5");
    EXPECT_TRUE(backend.actions().empty()) << "no operation passes chords to the instrument";

    PanelRecord record{};
    model.saveRecord(record);
    // Notes start at byte 6, four to a chord, so chord 2 begins at byte 14. Byte 6 belongs to
    // chord 0 and must still hold its default 13.
    EXPECT_EQ(record[6 + 4 * 2], 11);
    EXPECT_EQ(record[6 + 4 * 2 + 1], 25);
    EXPECT_EQ(record[6], 13);

    // The chord number from the fader: position / 16.
    tapAll({tapeButton, tapeButton, tapeButton});
    ASSERT_EQ(model.currentItem(), 0);
    // Moved to the far end first so the next move takes hold; then 250 / 16 gives 15.
    model.moveFader(0, backend);
    model.moveFader(250, backend);
    EXPECT_EQ(line().substr(0, 4), "CD15");
}

//==============================================================================
// Transpose, Midi, Tape and AUTO TUNE

TEST_F(PanelFixture, TransposeModeSetsTheInstrumentsTransposition)
{
    struct Step
    {
        int button; // -1: fader to position
        int position;
        const char* line;
        const char* action;
    };
    // Zero is sent as off, any other amount as on with its semitones. The fader spans -24..+24
    // with 0 in the middle. VALUE DOWN at -24 stays there but still sends the call, while BANK and
    // EDIT do nothing in this mode.
    const Step steps[] = {
        {transposeButton, 0, "TRANSPOSE C0    ", nullptr},
        {valueDownButton, 0, "TRANSPOSE B-1   ", "setTranspose on -1"},
        {valueUpButton, 0, "TRANSPOSE C0    ", "setTranspose off 0"},
        {-1, 255, "TRANSPOSE C+2   ", "setTranspose on 24"},
        {-1, 0, "TRANSPOSE C-2   ", "setTranspose on -24"},
        {valueDownButton, 0, "TRANSPOSE C-2   ", "setTranspose on -24"},
        {-1, 128, "TRANSPOSE C0    ", "setTranspose off 0"},
        {bankButton(1), 0, "TRANSPOSE C0    ", nullptr},
        {editButton, 0, "TRANSPOSE C0    ", nullptr},
    };
    for (const auto& s : steps)
    {
        backend.clearCalls();
        if (s.button >= 0)
            tap(s.button);
        else
            model.moveFader(s.position, backend);
        EXPECT_EQ(line(), s.line);
        EXPECT_EQ(backend.actions(), s.action ? Actions{s.action} : Actions{}) << s.line;
    }
    EXPECT_EQ(model.mode(), PanelMode::Transpose);
    tap(transposeButton);
    EXPECT_EQ(model.mode(), PanelMode::Play);

    // Entered from Edit, it returns to Edit.
    enterEdit();
    tapAll({transposeButton, transposeButton});
    EXPECT_EQ(model.mode(), PanelMode::Edit);
}

TEST_F(PanelFixture, TheInstrumentsTranspositionDecidesTheSwitchInTheRecord)
{
    backend.transpose = -3;
    // The model learns the transposition through a sync, so the record is read only after a tick.
    tick(10);
    PanelRecord record{};
    model.saveRecord(record);
    EXPECT_EQ(record[71], 1);

    backend.transpose = 0;
    tick(10);
    model.saveRecord(record);
    EXPECT_EQ(record[71], 0);
    EXPECT_EQ(record[70], 9) << "the key is kept, not derived";
}

TEST_F(PanelFixture, MidiModeSwitchesProgramChange)
{
    tap(midiButton);
    EXPECT_EQ(line(), "P.CHANG DISABLE ");
    tap(valueUpButton);
    EXPECT_EQ(line(), "P.CHANG ENABLE  ");
    // The lower half of the travel switches off and the upper half on. After the fader has taken
    // hold, a move of one is still ignored, so 128 changes nothing although it lies in the upper
    // half, and 129 does.
    model.moveFader(127, backend);
    EXPECT_EQ(line(), "P.CHANG DISABLE ");
    model.moveFader(128, backend); // one step: below the threshold
    EXPECT_EQ(line(), "P.CHANG DISABLE ");
    model.moveFader(129, backend);
    EXPECT_EQ(line(), "P.CHANG ENABLE  ");
    tap(valueDownButton);
    EXPECT_EQ(backend.actions(), (Actions{"setProgramChangeEnabled on", "setProgramChangeEnabled off",
                                          "setProgramChangeEnabled on", "setProgramChangeEnabled off"}));
    tapAll({bankButton(2), editButton, tapeButton, writeButton});
    EXPECT_EQ(model.mode(), PanelMode::Midi);
    tap(midiButton);
    EXPECT_EQ(model.mode(), PanelMode::Play);
}

TEST_F(PanelFixture, TapeModeStartsExportAndImport)
{
    struct Case
    {
        std::vector<int> taps;
        Actions actions;
        PanelMode mode;
    };
    // In Tape mode NUMBER 6 saves and NUMBER 8 loads, and both return to Play. EDIT, BACKWARD or
    // TAPE again leave without an action; the remaining buttons are ignored.
    const Case cases[] = {
        {{tapeButton}, {}, PanelMode::Tape},
        {{tapeButton, numberButton(6)}, {"exportTape"}, PanelMode::Play},
        {{tapeButton, numberButton(8)}, {"importTape"}, PanelMode::Play},
        {{tapeButton, editButton}, {}, PanelMode::Play},
        {{tapeButton, backwardButton}, {}, PanelMode::Play},
        {{tapeButton, tapeButton}, {}, PanelMode::Play},
        {{tapeButton, bankButton(1), numberButton(1), valueUpButton, midiButton, transposeButton,
          writeButton},
         {},
         PanelMode::Tape},
    };
    for (const auto& c : cases)
    {
        // Every case starts in Play, since the case before may have ended in Tape mode.
        model.reload(backend);
        backend.clearCalls();
        tapAll(c.taps);
        EXPECT_EQ(backend.actions(), c.actions);
        EXPECT_EQ(model.mode(), c.mode);
        if (c.mode == PanelMode::Tape)
        {
            EXPECT_EQ(line(), "TAPE: SAVE/LOAD ");
        }
    }
}

TEST_F(PanelFixture, AutoTuneShowsForOneSecondOverEverything)
{
    backend.memoryProtected = true;
    tap(writeButton); // a message blinks
    tap(midiButton);  // queued
    press(autoTuneButton);
    // A second press without a release in between must not start the tuning twice.
    press(autoTuneButton); // still held: no second start
    EXPECT_EQ(backend.actions(), Actions{"startAutoTune"});
    EXPECT_TRUE(model.isAutoTuneShowing());
    EXPECT_EQ(line(), "-<<AUTO  TUNE>>-");
    tick(990);
    EXPECT_EQ(line(), "-<<AUTO  TUNE>>-");
    tick(10);
    EXPECT_FALSE(model.isAutoTuneShowing());
    release(autoTuneButton);

    // The protection message keeps its own time beneath the tuning display: 1000 + 1000 ms is past
    // its 1872, so it is over here. Were it still running, the MIDI press below would only be
    // queued.
    tick(1000); // the message ends; MIDI was pressed and released meanwhile
    EXPECT_EQ(model.mode(), PanelMode::Play);

    tap(midiButton);
    tap(autoTuneButton);
    EXPECT_EQ(line(), "-<<AUTO  TUNE>>-");
    EXPECT_EQ(model.mode(), PanelMode::Midi);
}

TEST_F(PanelFixture, WithoutTheCapabilitiesTheirFeaturesStayOut)
{
    backend.capable = false;
    struct Case
    {
        const char* what;
        int start;
        std::vector<int> taps;
        Actions actions;
        PanelMode mode;
    };
    // With a single half the numbers run from 0 to 63, so VALUE DOWN from 0 gives 63 and BANK 3 on
    // its own bank selects 17 again. Buttons of modes that are not available do nothing, and the
    // presses after them act as in Play: NUMBER 6 gives 16 + 5 = 21.
    const Case cases[] = {
        {"no Write mode",
         17,
         {writeButton, bankButton(1), numberButton(1), writeButton},
         {"selectProgram 1", "selectProgram 0"},
         PanelMode::Play},
        {"no Tape mode", 17, {tapeButton, numberButton(6)}, {"selectProgram 21"}, PanelMode::Play},
        {"no Transpose mode", 17, {transposeButton, valueUpButton}, {"selectProgram 18"}, PanelMode::Play},
        {"no second half", 17, {bankButton(3)}, {"selectProgram 17"}, PanelMode::Play},
        {"VALUE wraps within the first half", 0, {valueDownButton}, {"selectProgram 63"}, PanelMode::Play},
        {"Midi mode keeps its own switch", 17, {midiButton, valueUpButton}, {}, PanelMode::Midi},
    };
    for (const auto& c : cases)
    {
        startAt(c.start);
        tapAll(c.taps);
        EXPECT_EQ(backend.actions(), c.actions) << c.what;
        EXPECT_EQ(model.mode(), c.mode) << c.what;
    }

    EXPECT_EQ(line(), "P.CHANG ENABLE  ");
    PanelRecord record{};
    model.saveRecord(record);
    // The switch is kept in the model and its record, as no call may reach the instrument.
    EXPECT_EQ(record[4], 1);
}

//==============================================================================
// The record and the lock

TEST_F(PanelFixture, ANewModelSavesTheDefaultRecordAndLoadsItBack)
{
    // Byte 0 is 1, bytes 6 to 69 hold 16 chords of four note codes, and byte 70 is 9; the rest are
    // zero. The codes 13, 17, 20 and 18 read as 00, +4, +7 and +5.
    PanelRecord expected{};
    expected[0] = 1;
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 4; ++k)
            expected[(std::size_t)(6 + 4 * c + k)] =
                (std::uint8_t)std::vector<int>{13, 17, 20, 18}[(std::size_t)k];
    expected[70] = 9;
    EXPECT_EQ(defaultRecord(), expected);

    PanelModel other;
    ASSERT_TRUE(other.loadRecord(expected));
    PanelRecord again{};
    other.saveRecord(again);
    EXPECT_EQ(again, expected);
}

TEST_F(PanelFixture, AnInvalidRecordChangesNothing)
{
    // Two bytes differ from the defaults, so a rejected record that reset or partly changed the
    // model would show. 0 is the lowest note code and has to be accepted.
    PanelRecord custom = defaultRecord();
    custom[1] = 5;
    custom[10] = 0;
    ASSERT_TRUE(model.loadRecord(custom));
    // Loading asks for a reload. The tick lets it happen now, because later it would throw the
    // model out of Edit and spoil the final checks.
    tick(10);
    enterEdit();
    tap(numberButton(2));

    for (int offset : {0, 14, 70})
    {
        PanelRecord bad = custom;
        // Each record is wrong in one byte only: 2 in byte 0, 26 as a note code where 25 is the
        // highest, and 13 in byte 70.
        bad[(std::size_t)offset] = offset == 0 ? 2 : offset == 14 ? 26 : 13;
        EXPECT_FALSE(model.loadRecord(bad)) << offset;
    }
    PanelRecord saved{};
    model.saveRecord(saved);
    EXPECT_EQ(saved, custom);
    // A refused record must not leave a reload pending, which would show here as a return to Play.
    tick(10);
    EXPECT_EQ(model.mode(), PanelMode::Edit);
    EXPECT_EQ(model.editRow(), 9);
}

TEST_F(PanelFixture, LoadingARecordReleasesButtonsEndsTheMessageAndReloads)
{
    enterEdit();
    // Makes one edit at once and stays held, so both a repeating button and a message are active
    // when the record is loaded.
    press(valueUpButton);
    backend.memoryProtected = true;
    tap(writeButton);
    ASSERT_TRUE(model.isMessageShowing());

    ASSERT_TRUE(model.loadRecord(defaultRecord()));
    EXPECT_FALSE(model.isMessageShowing());
    backend.clearCalls();
    // Far beyond the 300 ms repeat delay: a button still held would have acted by now.
    tick(1000); // VALUE UP no longer counts as held
    EXPECT_EQ(model.mode(), PanelMode::Play);
    EXPECT_EQ(line().substr(0, 5), "P11~ ") << "the edit made on the press is still in the edit buffer";
    EXPECT_TRUE(backend.actions().empty());

    // A press of the button that was held acts again.
    tap(valueUpButton);
    EXPECT_EQ(backend.actions(), Actions{"selectProgram 1"});
}

TEST_F(PanelFixture, EveryBackendCallIsMadeUnderTheModelsLock)
{
    // Set after SetUp has run, so only calls from here on are checked. Each one makes the fake try
    // the lock from another thread.
    backend.lockThatMustBeHeld = &model.getLock();
    backend.editBuffer.values[57] = 1;

    tapAll({bankButton(2), numberButton(3), valueUpButton, valueDownButton});
    enterEdit();
    tapAll({bankButton(2), bankButton(2), backwardButton, numberButton(6), numberButton(6), tapeButton});
    press(valueUpButton);
    tick(400);
    release(valueUpButton);
    model.moveFader(200, backend);
    press(numberButton(1));
    tap(bankButton(1)); // copy with its message
    // The copy message lasts 624 ms and holds back buttons, so it has to be over before the next
    // ones are pressed.
    tick(700);
    release(numberButton(1));
    tapAll({editButton, writeButton, bankButton(1), numberButton(1), writeButton});
    tapAll({transposeButton, valueUpButton, transposeButton, midiButton, valueUpButton, midiButton});
    tapAll({tapeButton, numberButton(6), autoTuneButton});
    line();
    model.sync(backend);

    // Makes sure the walk really reached the instrument; with hardly any calls the zero below
    // would prove nothing.
    EXPECT_GT(backend.calls.size(), 100u);
    EXPECT_EQ(backend.callsMadeWithoutTheLock, 0);
}
