#pragma once

#include "ui/editors/ZefProgramListOverlay.h"

#include "engine/ZefManagerListener.h"
#include "programfiles/ExportStaging.h"
#include "programfiles/ProgramFileImport.h"
#include "programfiles/tape/TapeImport.h"
#include "ui/toolkit/FramePacedKeyboard.h"
#include "ui/toolkit/FrameTimer.h"
#include "ui/toolkit/ZefFileChooser.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ZEFAudioProcessor;
class ZefManager;
namespace q7juce
{
class Q7AlertComponent;
}

/** The program list overlay: the bank's 128 programs as a scrolling list, in
    which the player picks a program to play or, in write mode, the slot that
    takes the edit buffer under a new name. It plays notes with breath from
    its own keyboard, follows the engine's current program and carries the
    list's commands (reorder, write, and the file and tape commands).

    A layout hands its table of controls to buildLayout as the last step of
    its constructor: the list makes and owns the controls, fills the control
    references below (a control the layout lacks stays null), listens to the
    buttons, sets the list box's row height and calls finishInitialisation.
    A list that never runs finishInitialisation (the front panel's tape
    overlay, which only borrows the file and tape commands) loads nothing,
    registers nothing and runs no timer.

    Owners create the list on the heap and delete it. Closing asks onClose
    when it is set, else the parent editing view (showProgramList (false,
    false)); either may delete the list at once, so nothing touches it after
    close returns.

    A list that moved programs saves the user bank (and, in the standalone
    application, the processor state) when it goes away: the state already
    carries the moved SoundFont assignments, and the bank file must hold the
    order they belong to.

    Message thread only. */
class ZefProgramListBase : public ZefProgramListOverlay,
                           public ZefManagerListener,
                           public juce::ListBoxModel,
                           public juce::MidiKeyboardState::Listener,
                           public juce::Button::Listener,
                           public FrameTimer
{
public:
    static constexpr int numRows = 128;
    static constexpr int refreshIntervalMs = 30;
    /** Characters of a program name: one byte each in the program record. */
    static constexpr int maxNameLength = 10;
    static constexpr float nameFontHeight = 12.0f;

    /** With reloadUserBank the user bank file is read again when it changed
        since it was last read (another copy of it may have replaced it). */
    ZefProgramListBase(ZEFAudioProcessor& processor, bool writeMode, bool reloadUserBank);
    ~ZefProgramListBase() override;

    /** When set, close calls a copy of it instead of asking the parent view;
        it may delete the list. */
    std::function<void()> onClose;

    /** The last step of a layout's constructor: selects the current
        program's row, applies the mode, then joins the keyboard state's and
        the engine's listeners and starts the refresh timer. Once only. */
    void finishInitialisation();

    /** Ends the list through onClose or the parent editing view. */
    void close();

    /** Asks whether the edit buffer shall be written into the slot, under
        the name editor's text; "Yes" writes, saves and closes. A negative
        slot does nothing. */
    void askToWriteProgram(int slot);

    /** A layout's button click: the command of the control it is. */
    void handleButton(juce::Button* button);
    void buttonClicked(juce::Button* button) override;

    //==============================================================================
    // The file and tape commands, with the list as their context. Their
    // choosers live in fileChooser (a new one replaces and silences the
    // last); questions and the progress dialog show over the list, messages
    // over the top-level component of its window. Every late answer does
    // nothing once the list is gone. They need no layout: the front panel's
    // tape overlay runs the tape commands on a bare list.
    void importSingleProgram();
    void importAllPrograms();
    void exportSingleProgram();
    void exportAllPrograms();
    void importRerPrograms();
    void exportRerPrograms();

    /** A chosen tape file larger than this is refused unread: a dump lasts
        about two minutes, and 20 minutes of 48 kHz 16-bit stereo fit. */
    static constexpr juce::int64 maxTapeFileBytes = juce::int64(256) * 1024 * 1024;
    /** The tape import's chooser offers exactly the formats it reads. */
    static constexpr const char* tapeFilePatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg";

    //==============================================================================
    bool isWriteMode() const noexcept { return writeMode; }
    /** The list box's selected row, or -1. */
    int getSelectedRow() const;
    /** Null in a list that has no list box (the tape overlay). */
    juce::ListBox* getProgramListBox() override { return listBox; }
    juce::MidiKeyboardComponent* getKeyboardComponent() override { return keyboard; }
    juce::Button* getCloseButton() override { return closeButton; }
    juce::TextEditor* getNameEditor() const noexcept { return nameEditor; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    /** The MIDI velocity of a keyboard velocity 0 to 1: times 127, truncated. */
    static int midiVelocity(float velocity) noexcept;
    /** What the name editor accepts: space to tilde and the yen sign. */
    static juce::String allowedNameCharacters();
    /** The dot-matrix LCD face of the name editor. */
    static juce::Font nameFont();

    //==============================================================================
    // Engine listener: only marks the selection for the next tick
    void programChanged() override;
    void programNameChanged() override;
    void programSlotChanged(int program) override;

    // List box model
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRow) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int lastRow) override;

    // Keyboard state
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;

    void timerCallback() override;

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    /** Row height of every layout's list box. */
    static constexpr int rowHeight = 40;

    //==============================================================================
    // A layout is a table: its controls in the order they are made, each
    // with its bounds. The base builds, owns and places them.

    /** The controls a layout may have, each at most once. */
    enum class Control
    {
        closeButton,
        listBox,
        promptLabel,
        moveUpButton,
        moveDownButton,
        reorderLabel,
        writeButton,
        nameEditor,
        nameLabel,
        keyboard,
        importSingleButton,
        importLabel,
        importAllButton,
        exportLabel,
        exportSingleButton,
        exportAllButton,
        importRerButton,
        exportRerButton
    };

    /** One coordinate of a control's bounds: a constant, or an offset from
        the list's width or height (written W - 32, H - 176). */
    struct Edge
    {
        constexpr Edge(int value) : offset(value) {} // NOLINT: plain numbers are constants
        constexpr Edge(int fromWidth, int fromHeight, int value)
            : widthFactor(fromWidth), heightFactor(fromHeight), offset(value)
        {
        }
        constexpr Edge operator-(int value) const { return {widthFactor, heightFactor, offset - value}; }
        constexpr Edge operator+(int value) const { return {widthFactor, heightFactor, offset + value}; }
        constexpr bool isConstant() const { return widthFactor == 0 && heightFactor == 0; }
        constexpr int resolve(int width, int height) const
        {
            return widthFactor * width + heightFactor * height + offset;
        }

        int widthFactor = 0, heightFactor = 0, offset = 0;
    };
    static inline const Edge W{1, 0, 0}, H{0, 1, 0};

    struct Placement
    {
        Control control;
        Edge x, y, width, height;

        /** Bounds made of constants only are set once, when the control is
            made; the others follow the list's size. */
        bool isFixed() const
        {
            return x.isConstant() && y.isConstant() && width.isConstant() && height.isConstant();
        }
        juce::Rectangle<int> resolve(int w, int h) const;
    };

    struct Layout
    {
        int designWidth = 0, designHeight = 0;
        /** The landscape list's name editor is the toolkit's text editor. */
        bool toolkitNameEditor = false;
        /** The background turns to the write-mode colour in write mode. */
        bool writeModeBackground = true;
        /** Every control of the layout, in the order it is made (which is
            also its order among the list's children). */
        std::vector<Placement> controls;
        /** Bounds that replace those above in write mode. */
        std::vector<Placement> writeModeControls;
    };

    /** A layout's whole construction: makes the table's controls, each a
        visible child with its text, font and colours and, for a button, the
        list as its only listener; fills the control references (absent
        controls stay null); sets the design size and the list box's rows;
        then finishInitialisation. The table must outlive the list.

        A layout is its table and nothing more: it holds no members and
        listens to nothing itself. So when a list goes, the base's destructor
        gives up the keyboard focus and deletes the controls while the whole
        list still exists; a member of a layout would already be gone by
        then, and a focused control's deletion hands the focus on. */
    void buildLayout(const Layout& layout);

    /** Places the layout's controls that follow the list's size. */
    void resized() override;

    /** The first step of a layout's destruction (and of the base's): stops
        the timer, leaves both listener lists and saves a moved order. Safe
        to call more than once. */
    void releaseEngineLinks();

    ZEFAudioProcessor& processor;
    ZefManager* manager = nullptr;
    juce::MidiKeyboardState keyboardState;
    const bool writeMode;
    bool refreshPending = false;
    bool initialised = false;
    std::unique_ptr<ZefFileChooser> fileChooser;

    // Controls of the layout (not owned)
    juce::TextButton* closeButton = nullptr;
    juce::TextButton* moveUpButton = nullptr;
    juce::TextButton* moveDownButton = nullptr;
    juce::TextButton* writeButton = nullptr;
    juce::TextButton* importSingleButton = nullptr;
    juce::TextButton* importAllButton = nullptr;
    juce::TextButton* exportSingleButton = nullptr;
    juce::TextButton* exportAllButton = nullptr;
    juce::TextButton* importRerButton = nullptr;
    juce::TextButton* exportRerButton = nullptr;
    juce::Label* promptLabel = nullptr;
    juce::Label* reorderLabel = nullptr;
    juce::Label* nameLabel = nullptr;
    juce::Label* importLabel = nullptr;
    juce::Label* exportLabel = nullptr;
    juce::TextEditor* nameEditor = nullptr;
    juce::ListBox* listBox = nullptr;
    juce::MidiKeyboardComponent* keyboard = nullptr;

private:
    /** Makes the row the current program; saves and sends nothing. */
    void loadProgram(int row);
    /** A double-click or Return: play mode loads the row and closes, write
        mode asks the write question. */
    void openRow(int row);
    /** Exchanges the selected program with its neighbour (step -1 or 1). */
    void moveSelectedProgram(int step);
    void prepareNameEditor();
    std::unique_ptr<juce::Component> makeControl(Control control);
    void styleLabel(juce::Label& label);
    void styleNameEditor(juce::TextEditor& editor);
    /** Selects the current program's row alone and scrolls it into view. */
    void selectCurrentProgramRow();
    void scrollRowIntoView(int row);
    /** The confirmed write: name, store, load, save, close. */
    void writeProgram(int slot);

    /** Replaces the list's chooser and opens the new one; onChosen runs only
        while the list exists, with an empty URL when the user cancelled. */
    void openChooser(ZefFileChooser::Request request, std::function<void(const juce::URL&)> onChosen);
    /** The save chooser for a staged export, proposing its name in the
        working directory. The staged file and its folder go once the answer
        is in (moved or not) or with a chooser that never answers. An export
        that could not be staged shows its alert instead. */
    void offerStagedExport(std::shared_ptr<const vlm::programfiles::StagedExport> staged, const juce::String& pattern);
    /** The two halves' question on the list: 0 or 64, or nothing on Cancel. */
    void askForBankHalf(const juce::String& title, const juce::String& message,
                        std::function<void(ZefProgramListBase&, int first)> onChosen);
    /** What an import leaves to show: its rejection, or a failed bank save. */
    void reportImport(const vlm::programfiles::ImportOutcome& outcome, bool refreshRows);
    void showFileAlert(const vlm::programfiles::FileAlert& alert);
    /** A tape job's progress dialog over the list, whose Cancel sets the
        job's cancel flag, and the progress callback that moves its bar
        while it is shown. */
    struct TapeJob
    {
        std::shared_ptr<std::atomic<bool>> cancel;
        juce::Component::SafePointer<q7juce::Q7AlertComponent> dialog;
        std::function<void(double)> progress;
    };
    TapeJob showTapeProgress(const juce::String& title, const juce::String& message);
    /** The tape encoder's progress dialog and worker for one half. */
    void startTapeExport(int first);
    /** Reads and decodes the chosen tape file on a worker under a progress
        dialog, then offers the result. */
    void importTapeFile(const juce::URL& chosen);
    /** A decoded tape's questions, or the failure's alert. */
    void offerDecodedTape(const vlm::tape::TapeDumpDecode& decoded);

    bool linked = false;
    bool programsMoved = false;

    /** The table the list was built from; null in a list without controls. */
    const Layout* layout = nullptr;
    /** The layout's controls, in the order they were made; deleted first
        when the list goes. */
    std::vector<std::unique_ptr<juce::Component>> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListBase)
};
