#pragma once

#include "ui/panel/PanelBackend.h"
#include "ui/panel/PanelProgram.h"
#include "ui/panel/PanelSettings.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace vlm::rer
{

/** The 25 panel buttons, by the index setButton takes. BANK n and NUMBER n
    (the index modulo 8) form a pair. */
enum PanelButton
{
    firstBankButton = 0,   // BANK 1..8: 0..7
    firstNumberButton = 8, // NUMBER 1..8: 8..15
    editButton = 16,
    backwardButton = 17,
    valueDownButton = 18,
    valueUpButton = 19,
    writeButton = 20,
    autoTuneButton = 21,
    midiButton = 22,
    tapeButton = 23,
    transposeButton = 24,
    numPanelButtons = 25
};

enum class PanelMode
{
    Play = 0,
    Edit = 1,
    Write = 2,
    Tape = 3,
    Transpose = 4,
    Midi = 5
};

/** The logic of the emulated front panel: presses and releases of its 25
    buttons, the data fader and the passage of time become mode changes,
    program selection, edits, writes, transposition, MIDI settings, tape
    commands and the text of the 16-character LCD.

    It owns no view and no engine: whatever it reads or changes of the
    instrument goes through the PanelBackend passed to each operation. Every
    operation holds the model's recursive mutex for its whole run, backend
    calls included, so the processor may save or restore the record while the
    panel runs; operations call one another under that lock. */
class PanelModel
{
public:
    PanelModel() = default;
    PanelModel(const PanelModel&) = delete;
    PanelModel& operator=(const PanelModel&) = delete;

    /** The one entry for a change of a button's state. Indices outside 0..24
        are ignored. */
    void setButton(int button, bool down, PanelBackend& backend);

    /** The model's clock: whole milliseconds since the previous call. */
    void advanceTime(int elapsedMs, PanelBackend& backend);

    /** The data fader's position, 0..255. */
    void moveFader(int position, PanelBackend& backend);

    /** Brings the model up to date with the instrument; reloads when the
        instrument's program changed elsewhere. */
    void sync(PanelBackend& backend);

    /** Reloads the current program and returns to Play. */
    void reload(PanelBackend& backend);

    /** A fader position below 0 changes the value by step (+1 or -1);
        otherwise the value is set from the position 0..255. */
    void changeValue(int step, int faderPosition, PanelBackend& backend);

    /** Edit-mode row selection; with the paired button held, rows that have a
        twin copy the twin's values. */
    void selectEditRow(int row, bool pairHeld, PanelBackend& backend);

    /** The item index of the current edit row. */
    int currentItem() const;

    /** The LCD line: exactly 16 bytes, codes 0..7 being the custom glyphs. */
    std::string lcdLine(PanelBackend& backend);

    /** The LCD column of the cursor that Edit mode shows on the chord and name
        rows, or -1 where there is none. */
    int cursorColumn() const;

    void saveRecord(PanelRecord& record) const;

    /** Applies a record: false, changing nothing, when any byte is out of
        range. Releases the held buttons, ends a showing message and makes the
        next sync reload the program. */
    bool loadRecord(const PanelRecord& record);

    PanelMode mode() const;
    int editRow() const;
    int itemIndex(int row) const;
    int writeBank() const;
    int writeNumber() const;
    bool isMessageShowing() const;
    bool isAutoTuneShowing() const;

    /** The model's lock, for a caller that reads several values in one go. */
    std::recursive_mutex& getLock() const { return mutex; }

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    void pressOtherButton(int button, PanelBackend& backend);
    void pressBankOrNumber(int button, PanelBackend& backend);
    void startWrite(PanelBackend& backend);
    void commitWrite(PanelBackend& backend);
    void leaveEdit(PanelBackend& backend);
    void enterEdit(PanelBackend& backend);
    void toggleMode(PanelMode target, bool available);
    void changeEditValue(bool relative, int step, int position, int percent, PanelBackend& backend);
    void plainSelectEditRow(int row, PanelBackend& backend);
    void startMessage(const std::string& text, int blinks, int periodMs, int rowAtEnd);
    void endMessage(PanelBackend& backend);
    void repeatValue(int elapsedMs, PanelBackend& backend);
    std::string editLine(PanelBackend& backend);
    int programMask(PanelBackend& backend);

    std::uint64_t loadedToken = 0;
    mutable std::recursive_mutex mutex;

    bool loaded = false;
    bool edited = false;
    bool editsParked = false; // Edit was left: the instrument plays the stored program, values keep the edits
    PanelMode currentMode = PanelMode::Play;
    PanelMode previousMode = PanelMode::Play; // where Write, Tape, Transpose and Midi return to
    int program = 0;
    int currentRow = 0;
    int targetBank = -1; // write target; -1 = not chosen
    int targetNumber = -1;
    int targetHalf = 0; // 0 or 64
    int transposeSemitones = 0;
    int chordNumber = 0;
    int faderPosition = 0;  // last position that took effect
    int faderThreshold = 0; // distance the fader must exceed to take effect
    int repeatElapsedMs = 0;
    int nextRepeatMs = 300;
    std::array<int, 17> itemIndices{};
    std::array<bool, numPanelButtons> buttonDown{};
    PanelSettings settings;                              // the persistent part, transposeOn included
    PanelProgram panelProgram{{}, std::string(10, ' ')}; // the values and name the panel keeps

    int autoTuneMs = 0;
    std::string messageText;
    int messageBlinks = 0; // half-periods; 0 = no message
    int messagePeriodMs = 1;
    int messageElapsedMs = 0;
    int pendingRow = -1;                            // row to select when the message ends
    std::array<bool, numPanelButtons> queuedDown{}; // button states recorded while a message shows
};

} // namespace vlm::rer
