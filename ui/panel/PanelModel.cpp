/*
 * Turns button presses, fader moves and elapsed time into mode changes, program and value edits,
 * and the text of a 16-character LCD line. A press enters through setButton, which first syncs
 * with the instrument and then acts according to the current mode; held VALUE buttons and fader
 * moves meet in changeValue. Edits are written to the backend's edit buffer, while panelProgram
 * keeps a copy that outlives Edit mode. While a message blinks, other button changes are only
 * recorded, and its end replays them. advanceTime has to be called regularly, since message
 * blinking and value repeats advance through it alone.
 */
#include "ui/panel/PanelModel.h"

#include "ui/panel/PanelEditItems.h"
#include "ui/panel/PanelText.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace vlm::rer
{
namespace
{
constexpr int lcdWidth = 16;
constexpr int nameLength = 10;
constexpr int firstRepeatMs = 300;
constexpr int repeatPeriodMs = 30;
constexpr int autoTuneShowMs = 1000;
constexpr int pickupThreshold = 8;    // after a row change or on entering Edit
constexpr int followingThreshold = 1; // once the fader has taken over
// Index into PanelProgram::values; a value of 0 there means chord play is off.
constexpr int chordPlayValue = 57;

/** Clamps without asserting lo <= hi, whatever range a backend reports. */
int clampTo(int value, int lo, int hi)
{
    // With a reversed range the upper bound wins: clampTo(5, 10, 3) raises 5 to 10, then cuts it
    // to 3. std::clamp would be undefined for such a range.
    return std::min(std::max(value, lo), hi);
}

// No bounds check: a negative index would become a huge one, so callers must rule it out first.
std::size_t at(int index)
{
    return (std::size_t)index;
}

/** Rows whose twin row (row XOR 8) holds the same kinds of values. */
bool rowHasTwin(int row)
{
    // Row 2 pairs with row 10, for example. Rows 5 and 13 and rows 7 and 15 are excluded from both
    // sides, and 16 XOR 8 would give 24, past the last row.
    return row != 5 && row != 7 && row != 13 && row != 15 && row != 16;
}
} // namespace

//==============================================================================
void PanelModel::setButton(int button, bool down, PanelBackend& backend)
{
    if (button < 0 || button >= numPanelButtons)
        return;

    const Lock lock(mutex);
    // Must come before the press is acted on: a program change made elsewhere reloads here, so the
    // press then meets Play mode and the new program number.
    sync(backend);

    const auto b = at(button);
    if (button == autoTuneButton)
    {
        // Acts at once, also while a message blinks.
        const bool wasDown = buttonDown[b];
        // Both arrays are set so that endMessage finds no difference for this button and does not
        // replay it as a second press.
        queuedDown[b] = buttonDown[b] = down;
        if (down && !wasDown)
        {
            autoTuneMs = autoTuneShowMs;
            backend.startAutoTune();
        }
        return;
    }

    if (messageBlinks > 0)
    {
        queuedDown[b] = down; // replayed when the message ends
        return;
    }

    // Reporting a state the button already has does nothing, so a press acts once however often it
    // is repeated.
    if (buttonDown[b] == down)
        return;
    // Recorded before the press is handled: startMessage copies buttonDown into queuedDown, and
    // without this entry the replay would see the still held button as released.
    buttonDown[b] = down;
    if (!down)
        return; // releases act on nothing; VALUE stops repeating by itself

    switch (button)
    {
        case transposeButton:
            toggleMode(PanelMode::Transpose, backend.canTranspose());
            break;
        case midiButton:
            toggleMode(PanelMode::Midi, true);
            break;
        // The first press opens Write from Play or Edit, the second one commits. In Tape,
        // Transpose and Midi the button does nothing.
        case writeButton:
            if (currentMode == PanelMode::Write)
                commitWrite(backend);
            else if ((currentMode == PanelMode::Play || currentMode == PanelMode::Edit) && backend.canWrite())
                startWrite(backend);
            break;
        default:
            pressOtherButton(button, backend);
            break;
    }
}

// A second press of the same button returns to the mode it was entered from. Entry is possible
// from Play or Edit alone, so previousMode cannot come to name another temporary mode.
void PanelModel::toggleMode(PanelMode target, bool available)
{
    if (currentMode == target)
        currentMode = previousMode;
    else if ((currentMode == PanelMode::Play || currentMode == PanelMode::Edit) && available)
    {
        previousMode = currentMode;
        currentMode = target;
    }
}

void PanelModel::pressOtherButton(int button, PanelBackend& backend)
{
    // Tape mode consumes every button that gets here, so BANK, NUMBER and VALUE presses cannot
    // change the program while it is open.
    if (currentMode == PanelMode::Tape)
    {
        if (button == editButton || button == backwardButton || button == tapeButton)
            currentMode = previousMode;
        else if (button == firstNumberButton + 5) // NUMBER 6
        {
            // The mode is restored before the backend is called, so the panel has already left
            // Tape while the export runs.
            currentMode = previousMode;
            backend.exportTape();
        }
        else if (button == firstNumberButton + 7) // NUMBER 8
        {
            currentMode = previousMode;
            backend.importTape();
        }
        return;
    }

    if (button == tapeButton && currentMode == PanelMode::Play)
    {
        if (backend.canTape())
        {
            previousMode = PanelMode::Play;
            currentMode = PanelMode::Tape;
        }
        return;
    }

    if ((button == editButton || button == backwardButton) && currentMode == PanelMode::Write)
    {
        // Cancels the write and forgets the half-chosen target.
        currentMode = previousMode;
        targetBank = targetNumber = -1;
        return;
    }

    if (button == valueDownButton || button == valueUpButton)
    {
        const int other = button == valueDownButton ? valueUpButton : valueDownButton;
        if (!buttonDown[at(other)])
        {
            // The repeat clock restarts only if the other VALUE button is up; pressing the second
            // one while the first is held keeps the running rhythm.
            repeatElapsedMs = 0;
            nextRepeatMs = firstRepeatMs;
        }
        // The first step happens on the press itself; later ones come from repeatValue.
        changeValue(button == valueDownButton ? -1 : 1, -1, backend);
        return;
    }

    if (button < editButton)
    {
        pressBankOrNumber(button, backend);
        return;
    }

    if (currentMode == PanelMode::Edit)
    {
        if (button == backwardButton)
        {
            const int count = PanelEditItems::rowCount(currentRow);
            auto& index = itemIndices[at(currentRow)];
            // Steps back with wrap-around. Adding count - 1 avoids a negative remainder: in a row
            // of 5 items, index 0 becomes 4 % 5 = 4.
            index = (index + count - 1) % count;
        }
        else if (button == editButton)
            leaveEdit(backend);
        else if (button == tapeButton)
        {
            // The first press only moves to the chord row, at the item last used there; further
            // presses step through its items.
            if (currentRow == PanelEditItems::chordRow)
                itemIndices[at(currentRow)] =
                    (itemIndices[at(currentRow)] + 1) % PanelEditItems::rowCount(currentRow);
            currentRow = PanelEditItems::chordRow;
            faderThreshold = pickupThreshold;
        }
    }
    else if (currentMode == PanelMode::Play && button == editButton)
        enterEdit(backend);
}

void PanelModel::pressBankOrNumber(int button, PanelBackend& backend)
{
    // Both button groups reduce to 0..7: BANK 3 is index 2 and NUMBER 3 is index 10, and each
    // gives n = 2.
    const int n = button % 8;
    const bool isBank = button < firstNumberButton;

    switch (currentMode)
    {
        case PanelMode::Write:
            if (isBank)
            {
                // Pressing the bank already chosen flips between the two halves of 64 programs.
                // The first press after startWrite cannot flip, since targetBank is still -1.
                if (targetBank == n && backend.hasSecondBank())
                    targetHalf ^= 64;
                targetBank = n;
            }
            else
                targetNumber = n;
            break;

        case PanelMode::Edit:
            // BANK buttons select rows 0..7 and NUMBER buttons rows 8..15, so a button's index is
            // its row. The pair is 8 away modulo 16: for BANK 4 (3) it is NUMBER 4 (11), and the
            // other way round.
            selectEditRow(isBank ? n : n + 8, buttonDown[at((button + 8) % 16)], backend);
            break;

        case PanelMode::Play:
        {
            // A program number is half (0 or 64) + bank * 8 + number. From program 10 (bank index
            // 1, number index 2), BANK 4 gives 24 + 2 = 26 and NUMBER 1 gives 8 + 0 = 8. BANK 2
            // again, with a second bank present, gives 64 + 10 = 74.
            int half = program & 64;
            int target = 0;
            if (isBank)
            {
                // The bank already selected switches to the other half.
                if (n == ((program >> 3) & 7) && backend.hasSecondBank())
                    half ^= 64;
                target = n * 8 + (program & 7);
            }
            else
                target = (program & 56) + n;
            backend.selectProgram(half + target);
            reload(backend);
            break;
        }

        case PanelMode::Tape:
        case PanelMode::Transpose:
        case PanelMode::Midi:
            break;
    }
}

void PanelModel::startWrite(PanelBackend& backend)
{
    if (backend.isMemoryProtected())
    {
        // Six half-periods of 312 ms: three flashes in 1872 ms. The mode stays as it is and no row
        // is selected afterwards.
        startMessage("MEMORY PROTECT !", 6, 312, -1);
        return;
    }
    previousMode = currentMode;
    currentMode = PanelMode::Write;
    // The target starts in the current program's half, but bank and number must both be chosen
    // anew before a write can happen.
    targetHalf = program & 64;
    targetBank = targetNumber = -1;
}

void PanelModel::commitWrite(PanelBackend& backend)
{
    currentMode = previousMode;
    // An incomplete target, or protection switched on meanwhile, abandons the
    // write without a word.
    if (targetBank < 0 || targetNumber < 0 || backend.isMemoryProtected())
        return;

    // Bank index 2, upper half and number index 5 give 16 + 64 + 5 = 85.
    program = targetBank * 8 + targetHalf + targetNumber;
    backend.writeProgram(program);
    // Taking over the token here keeps the next sync from seeing this write as an outside change,
    // which would reload and drop a return to Edit back to Play.
    loadedToken = backend.programToken();
    edited = false;
}

void PanelModel::leaveEdit(PanelBackend& backend)
{
    // The edits stay with the panel while the instrument plays the stored
    // program again; entering Edit brings them back.
    panelProgram = backend.readEditBuffer();
    // Only after the edit buffer has been copied above, because this call replaces its contents
    // with the stored program.
    backend.applyPanelEdits(backend.readStoredProgram());
    currentMode = PanelMode::Play;
    editsParked = true;
}

void PanelModel::enterEdit(PanelBackend& backend)
{
    currentMode = PanelMode::Edit;
    editsParked = false;
    // panelProgram holds either the parked edits or, through the sync made by setButton, the
    // instrument's current edit buffer, so entering Edit does not lose changes made elsewhere.
    backend.applyPanelEdits(panelProgram);
    faderThreshold = pickupThreshold;
}

//==============================================================================
void PanelModel::changeValue(int step, int faderPosition, PanelBackend& backend)
{
    const Lock lock(mutex);
    // The sign of faderPosition picks the kind of change; step is ignored when a position is
    // given.
    const bool relative = faderPosition < 0;
    const int position = relative ? 0 : std::min(faderPosition, 255);
    // Integer percent, rounded down: position 255 gives 100, 128 gives 50 and 127 gives 49.
    const int percent = position * 100 / 255;

    switch (currentMode)
    {
        case PanelMode::Play:
            if (relative)
            {
                // The mask makes stepping wrap at both ends: with 64 programs, 0 - 1 becomes 63
                // and 63 + 1 becomes 0.
                backend.selectProgram((program + step) & programMask(backend));
                reload(backend);
            }
            break;

        case PanelMode::Edit:
            edited = true;
            changeEditValue(relative, step, position, percent, backend);
            break;

        case PanelMode::Midi:
        {
            // Not a toggle: up or the fader's upper half enables, down or the lower half disables,
            // whatever the state was.
            const bool enabled = relative ? step > 0 : position > 127;
            // The setting lives in the instrument if it allows the change, otherwise in the
            // panel's own settings. lcdLine makes the same choice when showing it.
            if (backend.canEditProgramChange())
                backend.setProgramChangeEnabled(enabled);
            else
                settings.programChangeEnabled = enabled ? 1 : 0;
            break;
        }

        case PanelMode::Transpose:
        {
            // Maps 0..255 onto -24..24, with 127 added for rounding: 0 gives -24, 255 gives 12367
            // / 255 - 24 = 24, and positions 125 to 130 all give 0.
            const int semitones = relative ? backend.getTranspose() + step : (position * 48 + 127) / 255 - 24;
            transposeSemitones = clampTo(semitones, -24, 24);
            settings.transposeOn = semitones != 0;
            backend.setTranspose(settings.transposeOn, transposeSemitones);
            break;
        }

        case PanelMode::Write:
        case PanelMode::Tape:
            break;
    }
}

void PanelModel::changeEditValue(bool relative, int step, int position, int percent, PanelBackend& backend)
{
    const int itemIndex = itemIndices[at(currentRow)];

    if (currentRow == PanelEditItems::chordRow)
    {
        // The chord memories live in the panel only.
        if (itemIndex == 0)
            chordNumber =
                clampTo(relative ? chordNumber + step : position / 16, 0, PanelSettings::numChords - 1);
        else
        {
            // Item 0 of the row is the chord number, so item 1 is note 0. On the fader, position
            // 255 is 100 percent and gives code 25 before the clamp.
            int& note = settings.chords[at(chordNumber)][at(itemIndex - 1)];
            note = clampTo(relative ? note + step : percent / 4, 0, PanelSettings::maxNoteCode);
        }
        return;
    }

    PanelProgram edit = backend.readEditBuffer();

    if (currentRow == PanelEditItems::nameRow)
    {
        // Brings the name to its full ten characters first, so that the indexed character exists
        // even in a short name.
        edit.name = padOrCut(edit.name, nameLength);
        char& character = edit.name[at(itemIndex)];
        // The cast keeps codes above 127 from turning negative. The fader covers 32..95 in steps
        // of four positions: 132 gives 33 + 32 = 65, an 'A'.
        const int code = relative ? std::max((unsigned char)character + step, 32) : position / 4 + 32;
        character = (char)std::min(code, 95); // space to underscore
        backend.applyPanelEdits(edit);
        return;
    }

    const EditItem& item = PanelEditItems::item(PanelEditItems::rowStart(currentRow) + itemIndex);
    ValueRange range = PanelEditItems::defaultRange(item.format);
    int faderValue = PanelEditItems::faderValue(item.format, percent, position);

    int lo = range.minimum, hi = range.maximum;
    // lo and hi go in holding the default range, so a backend that reports that same range leaves
    // the item's own fader mapping in use. A range of -12..12 at 50 percent gives 24 * 50 / 100 -
    // 12 = 0.
    if (backend.parameterRange(item.valueIndex, lo, hi) && (lo != range.minimum || hi != range.maximum))
    {
        // The instrument's own range: the fader spans all of it.
        faderValue = (hi - lo) * percent / 100 + lo;
        range = {lo, hi};
    }

    int& value = edit.values[at(item.valueIndex)];
    value = clampTo(relative ? value + step : faderValue, range.minimum, range.maximum);
    backend.applyPanelEdits(edit);
}

int PanelModel::programMask(PanelBackend& backend)
{
    return backend.hasSecondBank() ? 127 : 63;
}

//==============================================================================
void PanelModel::sync(PanelBackend& backend)
{
    const Lock lock(mutex);

    // Picks up a transposition made outside the panel, so that the saved settings match the
    // instrument.
    if (backend.canTranspose())
    {
        const int semitones = backend.getTranspose();
        transposeSemitones = clampTo(semitones, -24, 24);
        settings.transposeOn = semitones != 0;
    }

    // loaded is false at the start and after loadRecord, which forces the first reload. The token
    // catches a change of program that leaves the number the same.
    if (!loaded || program != backend.currentProgram() || loadedToken != backend.programToken())
    {
        reload(backend);
        return;
    }

    // Outside Play the panel's copy is left alone; in Edit the changes sit in the edit buffer
    // until leaveEdit copies them.
    if (currentMode != PanelMode::Play)
        return;

    const PanelProgram edit = backend.readEditBuffer();
    const PanelProgram stored = backend.readStoredProgram();
    const bool same = edit == stored;
    // After leaveEdit the instrument plays the stored program on purpose. Copying it here would
    // overwrite the parked edits that enterEdit is to bring back.
    if (same && editsParked)
        return;

    panelProgram = edit;
    if (!same)
    {
        // The buffer differs from the stored program although Edit is closed, so it was changed
        // elsewhere; that version replaces any parked edits.
        edited = true;
        editsParked = false;
    }
}

void PanelModel::reload(PanelBackend& backend)
{
    const Lock lock(mutex);

    // Button changes queued behind a message are adopted without their actions.
    if (messageBlinks > 0)
        buttonDown = queuedDown;
    messageText.clear();
    messageBlinks = 0;
    // The row waiting for the message to end is dropped along with the message.
    pendingRow = -1;

    program = backend.currentProgram();
    loadedToken = backend.programToken();
    panelProgram = backend.readEditBuffer();

    currentRow = 0;
    itemIndices.fill(0);
    loaded = true;
    edited = false;
    editsParked = false;
    // previousMode is reset too, so no later return leads into a mode left over from the old
    // program.
    currentMode = previousMode = PanelMode::Play;
}

//==============================================================================
void PanelModel::selectEditRow(int row, bool pairHeld, PanelBackend& backend)
{
    const Lock lock(mutex);
    if (row < 0 || row >= PanelEditItems::numRows)
        return;

    // A held pair button on a row without a twin counts as a plain selection.
    if (!pairHeld || !rowHasTwin(row))
    {
        plainSelectEditRow(row, backend);
        return;
    }

    // Copy the twin row's values onto this row; the row itself is selected
    // once the confirmation has blinked.
    PanelProgram edit = backend.readEditBuffer();
    const int count = (row == 4 || row == 12) ? 1 : 5;
    // Row starts are item positions but serve directly as indices into values here, so in rows
    // with a twin both numberings have to agree.
    const int to = PanelEditItems::rowStart(row);
    const int from = PanelEditItems::rowStart(row ^ 8);
    for (int k = 0; k < count; ++k)
        edit.values[at(to + k)] = edit.values[at(from + k)];
    backend.applyPanelEdits(edit);
    edited = true;

    // The text is built before startMessage runs, so it is the line of the row still selected. It
    // blinks for four half-periods of 156 ms, 624 ms in all, and then row is selected.
    startMessage(lcdLine(backend), 4, 156, row);
}

void PanelModel::plainSelectEditRow(int row, PanelBackend& backend)
{
    // Pressing the selected row's button steps to its next item; coming from another row returns
    // to the item last used there.
    if (row == currentRow)
        itemIndices[at(row)] = (itemIndices[at(row)] + 1) % PanelEditItems::rowCount(row);
    currentRow = row;

    // With chord play off, the chord keys are out of reach.
    if (row == PanelEditItems::chordPlayRow && backend.readEditBuffer().values[chordPlayValue] == 0)
        itemIndices[at(row)] = 0;

    // The fader must move more than 8 positions before it takes hold, so a slight touch does not
    // overwrite the newly selected item.
    faderThreshold = pickupThreshold;
}

int PanelModel::currentItem() const
{
    const Lock lock(mutex);
    return itemIndices[at(currentRow)];
}

//==============================================================================
void PanelModel::startMessage(const std::string& text, int blinks, int periodMs, int rowAtEnd)
{
    messageText = text;
    messageBlinks = blinks;
    messagePeriodMs = periodMs;
    messageElapsedMs = 0;
    pendingRow = rowAtEnd;
    // Starts from the present states, so that only changes made during the message differ from
    // buttonDown at its end.
    queuedDown = buttonDown;
}

void PanelModel::endMessage(PanelBackend& backend)
{
    // Cleared before the replay, since setButton would otherwise queue the changes again instead
    // of acting on them.
    messageBlinks = 0;
    messageText.clear();

    const int row = pendingRow;
    pendingRow = -1;
    if (row >= 0)
        plainSelectEditRow(row, backend);

    // Replay what happened to the buttons meanwhile, in button order.
    const auto states = queuedDown;
    // Only the final state counts: a button pressed and released again during the message shows no
    // difference and has no effect.
    for (int b = 0; b < numPanelButtons; ++b)
        if (states[at(b)] != buttonDown[at(b)])
            setButton(b, states[at(b)], backend);
}

void PanelModel::advanceTime(int elapsedMs, PanelBackend& backend)
{
    const Lock lock(mutex);
    elapsedMs = std::max(elapsedMs, 0);

    autoTuneMs = std::max(0, autoTuneMs - elapsedMs);

    if (messageBlinks > 0)
    {
        messageElapsedMs += elapsedMs;
        // A message of 6 half-periods of 312 ms ends once 1872 ms have added up. Value repeats
        // stand still until the tick after that.
        if (messageElapsedMs >= messageBlinks * messagePeriodMs)
            endMessage(backend);
        return;
    }

    if (buttonDown[valueDownButton] || buttonDown[valueUpButton])
        repeatValue(elapsedMs, backend);
}

void PanelModel::repeatValue(int elapsedMs, PanelBackend& backend)
{
    // One step on the press (made by setButton), one after 300 ms, then one
    // every 30 ms; a late tick catches up with every step it missed.
    repeatElapsedMs += elapsedMs;
    // If 370 ms have passed since the press, steps fall due at 300, 330 and 360 ms, and the next
    // one waits for 390. With both buttons held, each round makes a step down and then a step up.
    while (repeatElapsedMs >= nextRepeatMs)
    {
        if (buttonDown[valueDownButton])
            changeValue(-1, -1, backend);
        if (buttonDown[valueUpButton])
            changeValue(1, -1, backend);
        nextRepeatMs += repeatPeriodMs;
    }
}

void PanelModel::moveFader(int position, PanelBackend& backend)
{
    const Lock lock(mutex);
    // The movement is not recorded either, so afterwards the distance is still measured from the
    // last position that took effect.
    if (messageBlinks > 0)
        return;

    position = clampTo(position, 0, 255);
    // With threshold 8 and last position 100, 108 is ignored and 109 takes over; from then on the
    // threshold is 1, so 110 is ignored and 111 acts.
    if (std::abs(position - faderPosition) <= faderThreshold)
        return;

    // Updated in every mode, also where the fader changes no value, so it follows with the small
    // threshold until a row change or entering Edit raises it again.
    faderPosition = position;
    faderThreshold = followingThreshold;
    if (currentMode == PanelMode::Edit || currentMode == PanelMode::Transpose ||
        currentMode == PanelMode::Midi)
        changeValue(0, position, backend);
}

//==============================================================================
std::string PanelModel::lcdLine(PanelBackend& backend)
{
    const Lock lock(mutex);

    // Auto tune hides a blinking message, whose time runs on underneath.
    if (autoTuneMs > 0)
        return "-<<AUTO  TUNE>>-";

    if (messageBlinks > 0)
    {
        // Even half-periods show the text, odd ones a blank line: at 156 ms each, 0..155 is
        // visible and 156..311 blank.
        const bool visible = (messageElapsedMs / messagePeriodMs) % 2 == 0;
        return visible ? padOrCut(messageText, lcdWidth) : std::string(lcdWidth, ' ');
    }

    switch (currentMode)
    {
        case PanelMode::Play:
        {
            // Program 10 reads "P23: " and then the name, as bank and number are shown from 1. A
            // tilde replaces the colon once the program has been edited.
            std::string line(1, program >= 64 && backend.hasSecondBank() ? 'E' : 'P');
            line += (char)('1' + ((program >> 3) & 7));
            line += (char)('1' + (program & 7));
            line += edited ? "~ " : ": ";
            line += padOrCut(backend.readEditBuffer().name, nameLength);
            return padOrCut(line, lcdWidth);
        }

        case PanelMode::Write:
        {
            std::string line = "PROGRAM NO.  :--";
            // Column 13 holds the half, 14 the bank and 15 the number; a dash stays where nothing
            // is chosen yet. Upper half, bank index 2 and number index 5 end the line in "E36".
            line[13] = targetHalf == 64 ? 'E' : 'P';
            if (targetBank >= 0)
                line[14] = (char)('1' + targetBank);
            if (targetNumber >= 0)
                line[15] = (char)('1' + targetNumber);
            return line;
        }

        case PanelMode::Tape:
            return "TAPE: SAVE/LOAD ";

        case PanelMode::Transpose:
        {
            const int semitones = backend.canTranspose() ? backend.getTranspose() : transposeSemitones;
            return padOrCut("TRANSPOSE " + formatNoteName(semitones), lcdWidth);
        }

        case PanelMode::Midi:
        {
            const bool enabled = backend.canEditProgramChange() ? backend.isProgramChangeEnabled()
                                                                : settings.programChangeEnabled != 0;
            return enabled ? "P.CHANG ENABLE  " : "P.CHANG DISABLE ";
        }

        case PanelMode::Edit:
            break;
    }
    return editLine(backend);
}

std::string PanelModel::editLine(PanelBackend& backend)
{
    const int itemIndex = itemIndices[at(currentRow)];
    const EditItem& item = PanelEditItems::item(PanelEditItems::rowStart(currentRow) + itemIndex);
    std::string line = item.label;
    const PanelProgram edit = backend.readEditBuffer();

    if (currentRow == PanelEditItems::chordRow)
    {
        // Replacements in this function overwrite as many characters as they insert, which keeps
        // the label's other columns in place. The chord number takes columns 2 and 3, and note k
        // starts at column 5 + 3k.
        line.replace(2, 2, formatPadded(chordNumber, 2));
        const auto& chord = settings.chords[at(chordNumber)];
        for (int k = 0; k < PanelSettings::notesPerChord; ++k)
            line.replace(at(5 + 3 * k), 2, formatChordNote(chord[at(k)]));
    }
    else if (currentRow == PanelEditItems::nameRow)
        line.replace(6, nameLength, padOrCut(edit.name, nameLength));
    else
    {
        const int value = edit.values[at(item.valueIndex)];
        const ValueRange range = PanelEditItems::defaultRange(item.format);
        int lo = range.minimum, hi = range.maximum;
        // The signed form needs a range reported by the instrument that reaches below 0; otherwise
        // the item's own format decides.
        if (backend.parameterRange(item.valueIndex, lo, hi) && lo < 0)
            PanelEditItems::putSignedValueText(value, line);
        else
            PanelEditItems::putValueText(item.format, value, line);
    }
    return padOrCut(line, lcdWidth);
}

int PanelModel::cursorColumn() const
{
    const Lock lock(mutex);
    if (currentMode != PanelMode::Edit)
        return -1;
    // Points at the second character of each two-character field: column 3 for the chord number, 6
    // for the first note, 9 for the next.
    if (currentRow == PanelEditItems::chordRow)
        return 3 + 3 * itemIndices[at(currentRow)];
    if (currentRow == PanelEditItems::nameRow)
        return 6 + itemIndices[at(currentRow)];
    return -1;
}

//==============================================================================
void PanelModel::saveRecord(PanelRecord& record) const
{
    const Lock lock(mutex);
    record = settings.toRecord();
}

bool PanelModel::loadRecord(const PanelRecord& record)
{
    // Decoded into a local first, so that a rejected record leaves the model untouched.
    PanelSettings loadedSettings;
    if (!PanelSettings::fromRecord(record, loadedSettings))
        return false;

    const Lock lock(mutex);
    settings = loadedSettings;
    loaded = false; // the next sync reloads the program and returns to Play
    // Without this, a VALUE button held during the load would go on repeating. queuedDown needs no
    // reset, as startMessage fills it afresh.
    buttonDown.fill(false);
    messageText.clear();
    messageBlinks = 0;
    pendingRow = -1;
    return true;
}

PanelMode PanelModel::mode() const
{
    const Lock lock(mutex);
    return currentMode;
}

int PanelModel::editRow() const
{
    const Lock lock(mutex);
    return currentRow;
}

int PanelModel::itemIndex(int row) const
{
    const Lock lock(mutex);
    // A row outside the table gives 0 instead of reading past the array.
    return row >= 0 && row < PanelEditItems::numRows ? itemIndices[at(row)] : 0;
}

int PanelModel::writeBank() const
{
    const Lock lock(mutex);
    return targetBank;
}

int PanelModel::writeNumber() const
{
    const Lock lock(mutex);
    return targetNumber;
}

bool PanelModel::isMessageShowing() const
{
    const Lock lock(mutex);
    return messageBlinks > 0;
}

bool PanelModel::isAutoTuneShowing() const
{
    const Lock lock(mutex);
    return autoTuneMs > 0;
}

} // namespace vlm::rer
