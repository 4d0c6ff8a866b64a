#pragma once

#include "ui/editors/ZefProgramListOverlay.h"

#include "engine/ZefManagerListener.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZEFAudioProcessor;
class ZefManager;

/** The program list overlay: the bank's 128 programs as a scrolling list, in
    which the player picks a program to play or, in write mode, the slot that
    takes the edit buffer under a new name. It plays notes with breath from
    its own keyboard, follows the engine's current program and carries the
    list's commands (reorder, write, and the file and tape commands).

    It owns no controls: a layout builds them, fills the control references
    below (a control the layout lacks stays null), sets the list box's row
    height and calls finishInitialisation as the last step of its
    constructor. A list that never runs finishInitialisation (the front
    panel's tape overlay, which only borrows the file and tape commands)
    loads nothing, registers nothing and runs no timer.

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
                           public juce::Timer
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

    //==============================================================================
    // The file and tape commands, with the list as their context. Their
    // choosers live in fileChooser, alerts show over the list.
    void importSingleProgram();
    void importAllPrograms();
    void exportSingleProgram();
    void exportAllPrograms();
    void importRerPrograms();
    void exportRerPrograms();

    //==============================================================================
    bool isWriteMode() const noexcept { return writeMode; }
    /** The list box's selected row, or -1. */
    int getSelectedRow() const;
    /** Null in a list that has no list box (the tape overlay). */
    juce::ListBox* getProgramListBox() override { return listBox; }
    juce::MidiKeyboardComponent* getKeyboardComponent() override { return keyboard; }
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

    // Building a layout: each control becomes a visible child of the list,
    // fills its reference here and, for a button, has the layout as its only
    // listener. Bounds given here are fixed; the others come from resized.
    std::unique_ptr<juce::TextButton> addButton(juce::TextButton*& reference, const juce::String& text,
                                                juce::Button::Listener& layout,
                                                juce::Rectangle<int> bounds = {});
    /** Height 15, plain, style "Regular"; left and vertically centred; not
        editable; the look-and-feel's colours. */
    std::unique_ptr<juce::Label> addLabel(juce::Label*& reference, const juce::String& text,
                                          juce::Rectangle<int> bounds = {});
    /** Single line, editable, empty, in the name editor's colours. */
    void addNameEditor(juce::TextEditor& editor);
    std::unique_ptr<juce::ListBox> addListBox();
    std::unique_ptr<juce::MidiKeyboardComponent> addKeyboard();
    /** The end of a layout's constructor: its design size, the list box's
        rows, then finishInitialisation. */
    void finishLayout(int designWidth, int designHeight);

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
    std::unique_ptr<juce::FileChooser> fileChooser;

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
    /** Selects the current program's row alone and scrolls it into view. */
    void selectCurrentProgramRow();
    void scrollRowIntoView(int row);
    /** The confirmed write: name, store, load, save, close. */
    void writeProgram(int slot);

    bool linked = false;
    bool programsMoved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefProgramListBase)
};
