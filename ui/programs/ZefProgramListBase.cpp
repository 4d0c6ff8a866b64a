/*
 * Runs the program list in two modes: in play mode selecting a row loads that program, in write
 * mode a row is the destination for the current one. buildLayout makes the controls from a table
 * and ends in finishInitialisation, which links the list to the engine, the key state and the
 * timer; releaseEngineLinks undoes this and saves moved programs. Engine notifications merely set
 * refreshPending, and the next timer tick updates the rows. File work runs through choosers and
 * alerts that answer later, so their callbacks check that the list still exists.
 */
#include "ui/programs/ZefProgramListBase.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "programfiles/ProgramFileExport.h"
#include "programfiles/tape/TapeExport.h"
#include "programfiles/tape/TapeImport.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/Q7TextEditor.h"
#include "ui/toolkit/ZefEmbeddedTypeface.h"

#include <EditorsBinaryData.h>

#include <algorithm>
#include <atomic>

namespace
{
// One hue at three strengths: opaque for text and the selected row, alpha 0x40 for the lines, 0x10
// for the tint of even rows.
const juce::Colour rowColour(0xff00ffbf);
const juce::Colour evenRowFill(0x1000ffbf);
const juce::Colour rowLineColour(0x4000ffbf);
const juce::Colour writeModeFill(0xff800000);
const juce::Colour playModeFill(0xff323e44);

/** Controller 2, the breath controller: a held key blows at 100. */
constexpr std::uint8_t breathController = 2, breathWhileHeld = 100;

// Shared by writeProgram and reportImport, the two places that tell the user about a failed bank
// save.
const char* const saveFailedMessage =
    "Could not save a file, please try again. If the problem persists, please reboot your device.";
} // namespace

// Makes no controls and adds no listeners; that waits for buildLayout. A requested reload of the
// user bank happens here, before any program name is read for the rows or the name editor.
ZefProgramListBase::ZefProgramListBase(ZEFAudioProcessor& owner, bool isWriteMode, bool reloadUserBank)
    : FrameTimer(static_cast<juce::Component&>(*this)), processor(owner), manager(&owner.getEngine()),
      writeMode(isWriteMode)
{
    if (reloadUserBank)
        processor.loadUserPresets(false);
}

ZefProgramListBase::~ZefProgramListBase()
{
    // Goes first, while the controls, the key state and the other members are all still whole.
    releaseEngineLinks();
    // With a control focused, deleting it hands the focus to a sibling.
    // Given up here, before any control goes, the focus never lands on a
    // half-destroyed list: its layout has no members that went already.
    if (hasKeyboardFocus(true))
        juce::Component::unfocusAllComponents();
    // Deleted here rather than with the members, because the list box has this object as its model
    // and the keyboard refers to keyboardState. From here on the plain control pointers dangle and
    // must not be used.
    controls.clear();
}

// Can be called more than once: each part clears its flag before acting, so a later call, such as
// the destructor's, finds nothing left to do.
void ZefProgramListBase::releaseEngineLinks()
{
    if (linked)
    {
        linked = false;
        stopTimer();
        manager->removeListener(this);
        // A key still held (by the mouse, or by a computer key whose focus
        // loss comes only later) is let go while its note-off and breath 0
        // still reach the instrument.
        keyboardState.allNotesOff(0);
        // Channel 0 in the call above means all 16 channels. The listener goes after it, because
        // handleNoteOff is what passes the releases on.
        keyboardState.removeListener(this);
    }
    // Moves are saved once, here, and not at each press: ten presses of MOVE UP cause one save.
    if (programsMoved)
    {
        programsMoved = false;
        processor.saveUserPresets();
        processor.saveStandaloneState();
    }
}

void ZefProgramListBase::finishInitialisation()
{
    // Runs once per list. initialised stays set after releaseEngineLinks, so a released list is
    // not linked again.
    if (linked || initialised)
        return;

    if (listBox != nullptr)
    {
        // The list box must know its row count before a row can be selected.
        listBox->updateContent();
        selectCurrentProgramRow();
        listBox->getViewport()->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    }

    if (writeMode)
    {
        // Controls that the layout table does not name were never made and are null, hence the
        // test in the loop.
        juce::Component* const unused[] = {moveUpButton,    moveDownButton,  importSingleButton, importAllButton,
                                           exportSingleButton, exportAllButton, importRerButton, exportRerButton,
                                           keyboard,        reorderLabel,    importLabel,        exportLabel};
        for (auto* control : unused)
            if (control != nullptr)
                control->setVisible(false);
        if (promptLabel != nullptr)
            promptLabel->setText("Select a destination and click WRITE.", juce::dontSendNotification);
        // Offers the current program's name as the starting text.
        prepareNameEditor();
        if (listBox != nullptr)
            listBox->setMultipleSelectionEnabled(false);
    }
    else
    {
        // The casts give the braced list one element type, which the loop needs since the three
        // pointers differ in type.
        for (juce::Component* control : {static_cast<juce::Component*>(writeButton),
                                         static_cast<juce::Component*>(nameEditor),
                                         static_cast<juce::Component*>(nameLabel)})
            if (control != nullptr)
                control->setVisible(false);
    }

    // Only from here on does a selection load a program: the one above
    // merely shows where the player is.
    initialised = true;

    keyboardState.addListener(this);
    manager->addListener(this);
    // Records that both listeners are in place, so that releaseEngineLinks knows it has to remove
    // them.
    linked = true;
    startTimer(refreshIntervalMs);
}

//==============================================================================
juce::Rectangle<int> ZefProgramListBase::Placement::resolve(int w, int h) const
{
    // Every coordinate gets both width and height, so an x or a width may depend on the height as
    // well.
    return {x.resolve(w, h), y.resolve(w, h), width.resolve(w, h), height.resolve(w, h)};
}

void ZefProgramListBase::buildLayout(const Layout& table)
{
    // The table is kept by address, not copied: it must outlive the list, and a list takes just
    // one table.
    jassert(layout == nullptr);
    layout = &table;
    for (const auto& placement : table.controls)
    {
        // controls is filled in the table's order, so controls[i] belongs to table.controls[i].
        // resized finds its components by that index.
        auto control = makeControl(placement.control);
        // Fixed bounds do not depend on the panel's size, so the zeros have no effect and resized
        // skips these entries.
        if (placement.isFixed())
            control->setBounds(placement.resolve(0, 0));
        controls.push_back(std::move(control));
    }

    // Follows the loop because the size change calls resized, which needs all controls in place.
    setSize(table.designWidth, table.designHeight);
    if (listBox != nullptr)
    {
        // The height has to be set before finishInitialisation, which scrolls to the current
        // program by multiples of it.
        listBox->setRowHeight(rowHeight);
        listBox->updateContent();
    }
    finishInitialisation();
}

// The caller owns the returned component; the matching member pointer only refers to it. A control
// the table leaves out keeps a null pointer, which the other methods test for.
std::unique_ptr<juce::Component> ZefProgramListBase::makeControl(Control control)
{
    const auto button = [&](juce::TextButton*& reference, const char* text)
    {
        auto made = std::make_unique<juce::TextButton>(text);
        made->addListener(this);
        reference = made.get();
        return made;
    };
    const auto label = [&](juce::Label*& reference, const char* text)
    {
        auto made = std::make_unique<juce::Label>(juce::String(), text);
        styleLabel(*made);
        reference = made.get();
        return made;
    };

    std::unique_ptr<juce::Component> made;
    switch (control)
    {
        case Control::closeButton: made = button(closeButton, "X"); break;
        case Control::moveUpButton: made = button(moveUpButton, "MOVE UP"); break;
        case Control::moveDownButton: made = button(moveDownButton, "MOVE DOWN"); break;
        case Control::writeButton: made = button(writeButton, "WRITE"); break;
        case Control::importSingleButton: made = button(importSingleButton, "SINGLE"); break;
        case Control::importAllButton: made = button(importAllButton, "ALL"); break;
        case Control::exportSingleButton: made = button(exportSingleButton, "SINGLE"); break;
        case Control::exportAllButton: made = button(exportAllButton, "ALL"); break;
        case Control::importRerButton: made = button(importRerButton, "RER"); break;
        case Control::exportRerButton: made = button(exportRerButton, "RER"); break;
        case Control::promptLabel: made = label(promptLabel, "Select a program to play."); break;
        case Control::reorderLabel: made = label(reorderLabel, "REORDER"); break;
        case Control::nameLabel: made = label(nameLabel, "NAME"); break;
        case Control::importLabel: made = label(importLabel, "IMPORT"); break;
        case Control::exportLabel: made = label(exportLabel, "EXPORT"); break;
        case Control::nameEditor:
        {
            // Held through the base type, so both kinds of editor take the same styling and the
            // same member pointer.
            std::unique_ptr<juce::TextEditor> editor;
            if (layout->toolkitNameEditor)
                editor = std::make_unique<q7juce::Q7TextEditor>();
            else
                editor = std::make_unique<juce::TextEditor>();
            styleNameEditor(*editor);
            nameEditor = editor.get();
            made = std::move(editor);
            break;
        }
        case Control::listBox:
        {
            // This list is the model: the box asks it for the row count and painting and reports
            // selections, double-clicks and Return to it.
            auto box = std::make_unique<juce::ListBox>(juce::String(), this);
            listBox = box.get();
            made = std::move(box);
            break;
        }
        case Control::keyboard:
        {
            // Drawing and key presses go through keyboardState, whose listener callbacks turn them
            // into notes.
            auto keys =
                std::make_unique<FramePacedKeyboard>(keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
            keyboard = keys.get();
            made = std::move(keys);
            break;
        }
    }
    // Everything starts visible; finishInitialisation then hides what the mode does not use.
    addAndMakeVisible(*made);
    return made;
}

void ZefProgramListBase::styleLabel(juce::Label& label)
{
    label.setFont(juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false, false, false);
}

void ZefProgramListBase::styleNameEditor(juce::TextEditor& editor)
{
    editor.setMultiLine(false);
    editor.setReadOnly(false);
    // The empty text is set without a change message; prepareNameEditor puts in the real name in
    // write mode.
    editor.setText(juce::String(), false);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff03e918));
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xbf000000));
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::shadowColourId, juce::Colour(0x8d000000));
    editor.setColour(juce::CaretComponent::caretColourId, juce::Colour(0xff3e3e3e));
}

void ZefProgramListBase::resized()
{
    // A size change before buildLayout has nothing to place yet.
    if (layout == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    // Resolves the placements that depend on the size. The inner loop looks up the control's
    // position in the main table, so an entry for a control that table does not list has no
    // effect.
    const auto place = [&](const std::vector<Placement>& placements)
    {
        for (size_t i = 0; i < placements.size(); ++i)
            if (!placements[i].isFixed())
                for (size_t c = 0; c < layout->controls.size(); ++c)
                    if (layout->controls[c].control == placements[i].control)
                        controls[c]->setBounds(placements[i].resolve(w, h));
    };
    place(layout->controls);
    // Second on purpose: where both tables name a control, the write mode bounds replace the ones
    // just set.
    if (writeMode)
        place(layout->writeModeControls);
}

//==============================================================================
void ZefProgramListBase::close()
{
    // A set onClose replaces the default way out below, and the parent view is then not called.
    if (onClose)
    {
        // The callback may delete the list, and with it onClose.
        const auto callback = onClose;
        callback();
        return;
    }
    // With no callback and a parent of another type, the call does nothing.
    if (auto* view = dynamic_cast<ZefMobileEditorBase*>(getParentComponent()))
        view->showProgramList(false, false);
}

int ZefProgramListBase::getSelectedRow() const
{
    // -1 stands for no selection as well as for a layout without a list box.
    return listBox != nullptr ? listBox->getSelectedRow(0) : -1;
}

void ZefProgramListBase::loadProgram(int row)
{
    // The test also takes in the -1 that a list box reports when its selection is cleared.
    if (row >= 0 && row < numRows)
        manager->setCurrentProgram(row);
}

//==============================================================================
void ZefProgramListBase::handleButton(juce::Button* button)
{
    // Needed because controls missing from the layout are null: a null button would equal the
    // first such pointer and trigger its action.
    if (button == nullptr)
        return;
    if (button == closeButton)
        close();
    else if (button == moveUpButton)
        moveSelectedProgram(-1);
    else if (button == moveDownButton)
        moveSelectedProgram(1);
    else if (button == writeButton)
        askToWriteProgram(getSelectedRow());
    else if (button == importSingleButton)
        importSingleProgram();
    else if (button == importAllButton)
        importAllPrograms();
    else if (button == importRerButton)
        importRerPrograms();
    else if (button == exportRerButton)
        exportRerPrograms();
    else if (button == exportSingleButton)
        exportSingleProgram();
    else if (button == exportAllButton)
        exportAllPrograms();
}

void ZefProgramListBase::buttonClicked(juce::Button* button)
{
    handleButton(button);
}

void ZefProgramListBase::moveSelectedProgram(int step)
{
    const int row = getSelectedRow();
    if (row < 0)
        return;
    const int target = row + step;
    // The ends do not wrap: row 0 with step -1 gives -1, and the last row with step 1 gives
    // numRows; both are ignored.
    if (target < 0 || target >= numRows)
        return;

    // The moved program becomes current, and the selection goes with it at
    // once: a second press before the next tick moves it on, not back.
    manager->swapPrograms(row, target);
    // SoundFont assignments are kept by program number, so they are swapped as well and stay with
    // their programs.
    if (auto* library = processor.getSoundFontLibrary())
        library->swapProgramAssignments(row, target);
    // Leaves the writing to disk to releaseEngineLinks.
    programsMoved = true;
    selectCurrentProgramRow();
}

//==============================================================================
void ZefProgramListBase::prepareNameEditor()
{
    if (nameEditor == nullptr)
        return;
    const auto font = nameFont();
    // setFont applies to text added later; applyFontToAllText covers what the editor already
    // holds.
    nameEditor->setFont(font);
    nameEditor->applyFontToAllText(font);
    nameEditor->setInputRestrictions(maxNameLength, allowedNameCharacters());
    nameEditor->setText(juce::String::fromUTF8(manager->getProgramName(manager->getCurrentProgram()).c_str()),
                        true);
}

juce::String ZefProgramListBase::allowedNameCharacters()
{
    juce::String characters;
    // Printable ASCII from space to tilde, 95 characters; the yen sign added below makes 96.
    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += juce::String::charToString(c);
    return characters + juce::String::charToString(0x00A5);
}

juce::Font ZefProgramListBase::nameFont()
{
    // Found through its typeface, never by family name: a font loaded from
    // memory is not among the system's families.
    static const juce::Typeface::Ptr typeface =
        ZefEmbeddedTypeface::create(EditorsBinaryData::Lcd5x7_otf, EditorsBinaryData::Lcd5x7_otfSize);
    // The typeface is created at the first call and shared from then on; only the height is set
    // for each returned font.
    return juce::Font(typeface).withHeight(nameFontHeight);
}

void ZefProgramListBase::askToWriteProgram(int slot)
{
    if (slot < 0 || slot >= numRows)
        return;
    // Blanks at the end of both names are dropped, so padding does not stretch the question.
    const auto oldName = juce::String::fromUTF8(manager->getProgramName(slot).c_str()).trimEnd();
    const auto newName = (nameEditor != nullptr ? nameEditor->getText() : juce::String()).trimEnd();
    // The new name comes first. Writing LEAD over BASS in slot 5 asks "Are you sure to overwrite
    // 005: LEAD -> BASS ?".
    const auto message = "Are you sure to overwrite " + juce::String::formatted("%03d", slot) + ": " + newName +
                         " -> " + oldName + " ?";

    // The list may be closed while the question is open; the pointer then turns null and the
    // answer is dropped.
    juce::Component::SafePointer<ZefProgramListBase> list(this);
    q7juce::Q7AlertComponent::showYesNo(this, "Write a program", message,
                                        [list, slot](int result)
                                        {
                                            if (result == 1 && list != nullptr)
                                                list->writeProgram(slot);
                                        });
}

// The order matters: the current program gets its new name before it is stored, and the slot
// becomes current before the bank and the standalone state are saved. Without a name editor the
// name passed on is empty.
void ZefProgramListBase::writeProgram(int slot)
{
    processor.changeProgramName(manager->getCurrentProgram(),
                                nameEditor != nullptr ? nameEditor->getText() : juce::String());
    manager->storeProgram(slot);
    manager->setCurrentProgram(slot);
    // The result is kept until the standalone state is saved too, so a failed bank save does not
    // skip that step.
    const bool saved = processor.saveUserPresets();
    processor.saveStandaloneState();

    if (!saved)
    {
        // Shown over the window, not the list: the list goes away below.
        auto* top = getTopLevelComponent();
        // A list without a parent is its own top-level component; a message placed on it would go
        // when it closes, so none is shown.
        if (top != nullptr && top != this)
            q7juce::Q7AlertComponent::showMessage(top, "Error", saveFailedMessage);
    }
    // Last, because closing may delete the list.
    close();
}

//==============================================================================
namespace
{
const char* const saveChooserTitle = "Choose a file to save...";

/** The chosen item opened for reading: a local file directly, anything else
    through the framework's URL stream. Null when it cannot be opened. */
std::unique_ptr<juce::InputStream> openChosenItem(const juce::URL& chosen)
{
    if (chosen.isLocalFile())
        return chosen.getLocalFile().createInputStream();
    // inAddress leaves URL parameters in the address instead of sending them as POST data.
    return chosen.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
}
} // namespace

void ZefProgramListBase::openChooser(ZefFileChooser::Request request,
                                     std::function<void(const juce::URL&)> onChosen)
{
    // Held as a member so that the chooser outlives this call while its window is open. A new
    // request replaces the previous chooser.
    fileChooser = std::make_unique<ZefFileChooser>(std::move(request));
    juce::Component::SafePointer<ZefProgramListBase> list(this);
    fileChooser->launch(
        [list, onChosen = std::move(onChosen)](const juce::URL& chosen)
        {
            // Because of this test, callers may capture a plain this in onChosen: it runs only
            // while the list exists.
            if (list != nullptr)
                onChosen(chosen);
        });
}

void ZefProgramListBase::showFileAlert(const vlm::programfiles::FileAlert& alert)
{
    // An empty alert shows nothing, so callers can pass on a result's alert without testing it
    // first.
    if (!alert.isEmpty())
        q7juce::Q7AlertComponent::showMessage(getTopLevelComponent(), alert.title, alert.message);
}

// Tells the user how an import ended. A failed one shows its own alert and leaves the rows alone;
// a successful one can still need the message that the bank was not saved.
void ZefProgramListBase::reportImport(const vlm::programfiles::ImportOutcome& outcome, bool refreshRows)
{
    if (!outcome.imported)
    {
        showFileAlert(outcome.alert);
        return;
    }
    if (refreshRows)
    {
        if (listBox != nullptr)
            listBox->updateContent();
        // The next tick repaints the names and selects the current program again.
        refreshPending = true;
    }
    // The programs are in the engine but not on disk: without a word the
    // next start would bring the old ones back.
    if (!outcome.bankSaved)
        showFileAlert({"Error", saveFailedMessage});
}

void ZefProgramListBase::offerStagedExport(std::shared_ptr<const vlm::programfiles::StagedExport> staged,
                                           const juce::String& pattern)
{
    // Nothing was staged, so the reason is shown and no chooser opens.
    if (!staged->isReady())
    {
        showFileAlert(staged->alert);
        return;
    }
    // Only the file's name comes from the staging; the folder offered is the working directory.
    const auto proposed = juce::File::getCurrentWorkingDirectory().getChildFile(staged->file.getFileName());
    // The chooser's answer holds the staged file: it goes when the answer
    // is a cancel, after the move, or with an answer that never comes.
    openChooser({saveChooserTitle, pattern, ZefFileChooser::Mode::saveFile, proposed},
                [this, staged](const juce::URL& chosen)
                {
                    // A cancel arrives as an empty URL. A place that is not a local file ends the
                    // same way, as the staged file is moved to a path on disk.
                    if (chosen.isEmpty() || !chosen.isLocalFile())
                    {
                        vlm::programfiles::discardStagedExport(*staged);
                        return;
                    }
                    const auto alert = vlm::programfiles::moveStagedExport(*staged, chosen.getLocalFile());
                    // Follows the move whether or not it worked, so a failed move leaves no staged
                    // file behind either.
                    vlm::programfiles::discardStagedExport(*staged);
                    showFileAlert(alert);
                });
}

// onChosen receives the first program of the chosen half and a reference to the list, so it need
// not capture the list itself.
void ZefProgramListBase::askForBankHalf(const juce::String& title, const juce::String& message,
                                        std::function<void(ZefProgramListBase&, int)> onChosen)
{
    juce::Component::SafePointer<ZefProgramListBase> list(this);
    new q7juce::Q7AlertComponent(this, title, message, {"0-63", "64-127", "Cancel"}, 3, false,
                                 [list, onChosen = std::move(onChosen)](int result)
                                 {
                                     // Result 1 gives 0 and result 2, for "64-127", gives 64.
                                     // Cancel and any other result do nothing.
                                     if (list != nullptr && (result == 1 || result == 2))
                                         onChosen(*list, result == 1 ? 0 : 64);
                                 });
}

void ZefProgramListBase::importSingleProgram()
{
    openChooser({"Select a program file to load...", "*.vlmraprog", ZefFileChooser::Mode::openFile, {}},
                [this](const juce::URL& chosen)
                {
                    if (chosen.isEmpty())
                        return;
                    // May be null when the item cannot be opened; it goes on to the import as a
                    // plain pointer. The stream closes when this callback returns.
                    const auto in = openChosenItem(chosen);
                    reportImport(vlm::programfiles::importProgramFile(processor.getProgramFileHost(), in.get()),
                                 false);
                });
}

void ZefProgramListBase::importAllPrograms()
{
    // Works in three steps: choose, read, confirm. The file is read in full before the question
    // appears, and the programs change only after OK.
    openChooser(
        {"Select an all programs file to load...", "*.vlmrabank", ZefFileChooser::Mode::openFile, {}},
        [this](const juce::URL& chosen)
        {
            if (chosen.isEmpty())
                return;
            const auto in = openChosenItem(chosen);
            const auto read = vlm::programfiles::readBankFileImport(in.get());
            if (read.programs == nullptr)
            {
                showFileAlert(read.alert);
                return;
            }
            // The confirmation is answered after the chooser's callback has ended, so it needs its
            // own check that the list still exists.
            juce::Component::SafePointer<ZefProgramListBase> list(this);
            new q7juce::Q7AlertComponent(
                this, "Confirm overwrite", "Overwrite all programs (0-127) with the imported bank?",
                {"OK", "Cancel"}, 2, false,
                [list, programs = read.programs](int result)
                {
                    if (result != 1 || list == nullptr)
                        return;
                    list->reportImport(
                        vlm::programfiles::applyBankFileImport(list->processor.getProgramFileHost(), *programs),
                        true);
                });
        });
}

void ZefProgramListBase::exportSingleProgram()
{
    // The file is written before the chooser opens, so it holds the program as it was when the
    // button was pressed; the choice only decides where it goes.
    offerStagedExport(
        vlm::programfiles::holdStagedExport(vlm::programfiles::stageProgramExport(processor.getProgramFileHost())),
        "*.vlmraprog");
}

void ZefProgramListBase::exportAllPrograms()
{
    offerStagedExport(
        vlm::programfiles::holdStagedExport(vlm::programfiles::stageBankExport(processor.getProgramFileHost())),
        "*.vlmrabank");
}

void ZefProgramListBase::exportRerPrograms()
{
    askForBankHalf("Export RER2000 tape", "Export which program bank as an RER2000 tape WAV?",
                   [](ZefProgramListBase& list, int first) { list.startTapeExport(first); });
}

// Opens the progress dialog and returns what a tape job needs: the dialog, the cancel flag and the
// progress function. None of them refers to the list, so a job can outlast it.
ZefProgramListBase::TapeJob ZefProgramListBase::showTapeProgress(const juce::String& title, const juce::String& message)
{
    TapeJob job;
    // Shared and atomic because the dialog sets it while the running job reads it.
    job.cancel = std::make_shared<std::atomic<bool>>(false);
    job.dialog = q7juce::Q7AlertComponent::showProgress(
        this, title, message, [cancel = job.cancel](int) { cancel->store(true); }, 0.0);
    job.progress = [dialog = job.dialog](double value)
    {
        // The dialog may have gone before the last progress report arrives.
        if (dialog != nullptr)
            dialog->setProgress(value);
    };
    return job;
}

void ZefProgramListBase::startTapeExport(int first)
{
    auto start = vlm::tape::prepareTapeExport(*manager, first);
    // Both the tape image and a ready staging file are needed; without either, no job starts.
    if (start.image == nullptr || !start.staged.isReady())
    {
        showFileAlert(start.staged.alert);
        return;
    }

    const auto job = showTapeProgress("Export RER2000 tape", "Encoding tape audio...");
    juce::Component::SafePointer<ZefProgramListBase> list(this);
    // Whatever becomes of the run, the staged WAV goes with the last holder.
    const auto staged = vlm::programfiles::holdStagedExport(start.staged);
    vlm::tape::encodeTapeWav(
        start.image, job.cancel, job.progress,
        [list, dialog = job.dialog, cancel = job.cancel, staged](vlm::tape::TapeEncodeResult result)
        {
            // Comes before the test for the list, so the progress dialog goes even when the list
            // has already closed.
            if (dialog != nullptr)
                dialog->close();
            if (list == nullptr)
                return; // nobody is left to offer the WAV to
            // A Cancel clicked while the finished run's result was on its
            // way wins: the user said no before any save was offered.
            if (cancel->load())
                result.cancelled = true;
            // Evaluated after the late Cancel has been entered in the result, so that run ends as
            // cancelled and no save is offered.
            const auto outcome = vlm::tape::finishTapeExport(result, *staged);
            switch (outcome.kind)
            {
                case vlm::tape::TapeExportOutcome::Kind::cancelled:
                    break;
                case vlm::tape::TapeExportOutcome::Kind::failed:
                    list->showFileAlert({outcome.title, outcome.message});
                    break;
                case vlm::tape::TapeExportOutcome::Kind::written:
                    // From here the WAV takes the same path as the other exports: the user picks a
                    // place and the staged file is moved there.
                    list->offerStagedExport(staged, "*.wav");
                    break;
            }
        });
}

void ZefProgramListBase::importRerPrograms()
{
    openChooser({"Select an RER2000 tape audio file...", tapeFilePatterns, ZefFileChooser::Mode::openFile, {}},
                [this](const juce::URL& chosen)
                {
                    if (!chosen.isEmpty())
                        importTapeFile(chosen);
                });
}

void ZefProgramListBase::importTapeFile(const juce::URL& chosen)
{
    // Reading and decoding may take seconds for a long file: a worker does
    // both, a block of the file at a time, while the progress dialog offers
    // Cancel.
    const auto job = showTapeProgress("Import RER2000 tape", "Decoding tape audio...");
    juce::Component::SafePointer<ZefProgramListBase> list(this);
    // The opening function runs as part of the background job, so it holds a copy of the URL and
    // nothing of the list. The size limit goes with it.
    vlm::tape::decodeTapeDumpInBackground(
        [chosen](const vlm::tape::TapeJobControl& control)
        { return vlm::tape::openTapeItem(chosen, maxTapeFileBytes, control); },
        job.cancel, job.progress,
        [list, dialog = job.dialog, cancel = job.cancel](vlm::tape::TapeDumpDecode decoded)
        {
            if (dialog != nullptr)
                dialog->close();
            // Nothing is offered if the list has closed, the decoder reports a cancel, or Cancel
            // was clicked after decoding had finished.
            if (list != nullptr && !decoded.cancelled && !cancel->load())
                list->offerDecodedTape(decoded);
        });
}

void ZefProgramListBase::offerDecodedTape(const vlm::tape::TapeDumpDecode& decoded)
{
    if (!decoded.decoded)
    {
        // General words stand in for whichever of title and message the decoder left empty.
        showFileAlert({decoded.title.isNotEmpty() ? decoded.title : juce::String("Failed to import RER tape"),
                       decoded.message.isNotEmpty() ? decoded.message
                                                    : juce::String("Could not read the selected file.")});
        return;
    }

    // Copied into shared storage because decoded is only a reference, while the image is still
    // needed after two more dialogs.
    auto image = std::make_shared<const vlm::tape::RerBankImage>(decoded.image);
    askForBankHalf(
        "Import RER2000 tape", "Overwrite which program bank with the 64 decoded programs?",
        [image](ZefProgramListBase& list, int first)
        {
            // The list may close between choosing the half and confirming, so the second dialog
            // guards it afresh.
            juce::Component::SafePointer<ZefProgramListBase> confirming(&list);
            const auto message = juce::String("Overwrite programs %s with the imported RER2000 programs?")
                                     .replace("%s", vlm::tape::bankHalfLabel(first));
            new q7juce::Q7AlertComponent(
                &list, "Confirm overwrite", message, {"OK", "Cancel"}, 2, false,
                [confirming, image, first](int result)
                {
                    if (result != 1 || confirming == nullptr)
                        return;
                    // first is 0 or 64, so the 64 programs land in 0 to 63 or 64 to 127.
                    confirming->reportImport(
                        vlm::tape::applyTapeImport(confirming->processor.getProgramFileHost(), *image, first), true);
                });
        });
}

//==============================================================================
void ZefProgramListBase::programChanged()
{
    // The notifications only raise the flag. Several of them between two ticks, as when many
    // programs change at once, cost a single refresh.
    refreshPending = true;
}

void ZefProgramListBase::programNameChanged()
{
    refreshPending = true;
}

void ZefProgramListBase::programSlotChanged(int)
{
    // The slot number is not needed, since the refresh repaints the whole list.
    refreshPending = true;
}

void ZefProgramListBase::timerCallback()
{
    if (!refreshPending)
        return;
    // Cleared before the work, so a notification that comes in meanwhile leads to another refresh
    // and is not lost.
    refreshPending = false;
    if (listBox != nullptr)
    {
        // A rename or a moved program changes the rows' text as well.
        listBox->repaint();
        selectCurrentProgramRow();
    }
}

// Needs a list box; the callers make sure of one. In play mode a changed selection comes back
// through selectedRowsChanged and loads the program that is already current.
void ZefProgramListBase::selectCurrentProgramRow()
{
    const int row = manager->getCurrentProgram();
    // The first true stops the list box from scrolling by itself, which scrollRowIntoView does
    // instead; the second drops any other selected rows.
    listBox->selectRow(row, true, true);
    scrollRowIntoView(row);
}

void ZefProgramListBase::scrollRowIntoView(int row)
{
    auto* viewport = listBox->getViewport();
    const int rowHeight = listBox->getRowHeight();
    // A row height of 0 would divide by zero below.
    if (viewport == nullptr || rowHeight <= 0)
        return;
    const int top = viewport->getViewPositionY();
    const int visibleHeight = viewport->getViewHeight();
    // Rounds up to the first row not cut off at the top. With rows of 40, a position of 100 and a
    // view of 200, this is 139 / 40 = 3, and the last whole row is 300 / 40 - 1 = 6.
    const int firstWhole = (top + rowHeight - 1) / rowHeight;
    const int lastWhole = (top + visibleHeight) / rowHeight - 1;
    // With those numbers, row 2 goes to the top edge at 80. Rows from 6 on are lined up with the
    // bottom edge, row 8 at 9 * 40 - 200 = 160. The maximum keeps the position from going negative
    // when the view is taller than the rows down to this one.
    if (row < firstWhole)
        viewport->setViewPosition(viewport->getViewPositionX(), row * rowHeight);
    else if (row >= lastWhole)
        viewport->setViewPosition(viewport->getViewPositionX(),
                                  std::max(0, (row + 1) * rowHeight - visibleHeight));
}

//==============================================================================
int ZefProgramListBase::getNumRows()
{
    return numRows;
}

void ZefProgramListBase::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    if (selected)
    {
        g.fillAll(rowColour);
    }
    else
    {
        // The tint lies under the text on rows 0, 2, 4 and so on; a selected row has its solid
        // fill instead.
        if (row % 2 == 0)
            g.fillAll(evenRowFill);
        g.setColour(rowLineColour);
        g.drawLine(0.0f, h - 1.0f, w, h - 1.0f, 1.0f);
    }
    // The line at the right edge is drawn on selected rows too, unlike the one along the bottom.
    g.setColour(rowLineColour);
    g.drawLine(w - 1.0f, 0.0f, w - 1.0f, h, 1.0f);

    g.setColour(selected ? juce::Colours::black : rowColour);
    // The text height follows the row: a row of 40 gets text of 24.
    g.setFont(static_cast<float>(height - 16));
    // Three digits keep the names aligned, as in "007: " before the name of program 7.
    const auto text =
        juce::String::formatted("%03d", row) + ": " + juce::String::fromUTF8(manager->getProgramName(row).c_str());
    g.drawText(text, 8, 0, width - 16, height, juce::Justification::centredLeft, true);
}

void ZefProgramListBase::selectedRowsChanged(int lastRow)
{
    // In write mode a selection only marks the destination. Before initialisation ends, it only
    // shows the current program.
    if (writeMode || !initialised)
        return;
    loadProgram(lastRow);
}

void ZefProgramListBase::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    openRow(row);
}

void ZefProgramListBase::returnKeyPressed(int lastRow)
{
    openRow(lastRow);
}

void ZefProgramListBase::openRow(int row)
{
    if (writeMode)
    {
        // The list stays open here; writeProgram closes it once the question is answered with yes.
        askToWriteProgram(row);
        return;
    }
    loadProgram(row);
    // Closes even for row -1, Return with nothing selected, where loadProgram changed nothing. It
    // comes last because it may delete the list.
    close();
}

//==============================================================================
int ZefProgramListBase::midiVelocity(float velocity) noexcept
{
    // The fraction is cut off, so 0.5 gives 63 and 1.0 gives 127; the clamp holds values outside 0
    // to 1 within the MIDI range.
    return std::clamp(static_cast<int>(velocity * 127.0f), 0, 127);
}

void ZefProgramListBase::handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity)
{
    // Always channel 1, into the instrument only, never to the device.
    processor.injectMidiMessage(0x90, static_cast<std::uint8_t>(note),
                                static_cast<std::uint8_t>(midiVelocity(velocity)));
    // 0xB0 is a control change on channel 1. Each note-on is followed by breath 100, which
    // handleNoteOff takes back to 0.
    processor.injectMidiMessage(0xB0, breathController, breathWhileHeld);
}

void ZefProgramListBase::handleNoteOff(juce::MidiKeyboardState*, int, int note, float velocity)
{
    // Also reached through allNotesOff in releaseEngineLinks, which is how a key held at closing
    // gets its note-off and breath 0.
    processor.injectMidiMessage(0x80, static_cast<std::uint8_t>(note),
                                static_cast<std::uint8_t>(midiVelocity(velocity)));
    processor.injectMidiMessage(0xB0, breathController, 0);
}

//==============================================================================
void ZefProgramListBase::paint(juce::Graphics& g)
{
    // Write mode has its own fill unless the layout opts out; before a layout is set, the mode
    // alone decides.
    const bool writeBackground = writeMode && (layout == nullptr || layout->writeModeBackground);
    g.fillAll(writeBackground ? writeModeFill : playModeFill);
}

bool ZefProgramListBase::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // The list may be gone after this call, so nothing of it is used before returning.
        close();
        return true;
    }
    return false;
}
