/*
 * Drives the picker for the external source: its source LEDs, SoundFont banks, presets and knobs,
 * using widgets from getters that may return null. syncWithCurrentProgram is the centre; it reads
 * the engine's program and the library's assignment and brings LEDs, lists and knobs in line.
 * Choosing a bank fills allPresets through an asynchronous listing, applyPresetFilter narrows that
 * to visiblePresets, and the list models paint from these arrays. The flag updatingLists keeps the
 * class's own list changes from being taken for user choices. Answers that arrive later first
 * check that the picker component still exists.
 */
#include "ui/editors/ZefExtInSelector.h"

#include "engine/ZefManager.h"
#include "engine/voice/ZefCoreParameters.h"
#include "processor/ZEFAudioProcessor.h"
#include "soundfont/library/ZefSoundFontImporter.h"
#include "ui/editors/ZefPopupMenuSeam.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/Q7Led.h"

#include <cmath>

namespace
{
// The value of the extSource parameter at which the lists follow the program's SoundFont
// assignment; for other values no preset row is selected.
constexpr int soundFontSource = 2;
constexpr int spinnerTurnMs = 900;
const juce::Colour cyan(0xFF00FFFF);

// The static is shared by all selectors in the process. While the slot is empty, chooseImportFile
// opens the real file chooser.
ZefExtInSelector::ChooserStandIn& chooserStandInSlot()
{
    static ZefExtInSelector::ChooserStandIn slot;
    return slot;
}

juce::Path makeStar(juce::Point<float> centre, float size)
{
    juce::Path star;
    // Ten vertices 36 degrees apart alternate between the tips and the notches. For a size of 20
    // the tips lie 10 from the centre and the notches 3.8. The cosine is subtracted because y
    // grows downward, which puts the first tip at the top.
    for (int k = 0; k < 10; ++k)
    {
        const float radius = (k % 2 == 0 ? 0.5f : 0.19f) * size;
        const float angle = juce::degreesToRadians(36.0f * static_cast<float>(k));
        const juce::Point<float> vertex(centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle));
        if (k == 0)
            star.startNewSubPath(vertex);
        else
            star.lineTo(vertex);
    }
    star.closeSubPath();
    return star;
}
} // namespace

//==============================================================================
ZefExtInSelector::ZefExtInSelector(ZEFAudioProcessor& owner) : processor(owner) {}

ZefExtInSelector::~ZefExtInSelector()
{
    // Timer and chooser can both call back into this object, so they are stopped before its
    // members are destroyed.
    bankGestures.stopTimer();
    fileChooser.reset();
    onCloseRequested = nullptr;
}

void ZefExtInSelector::setChooserStandIn(ChooserStandIn standIn)
{
    chooserStandInSlot() = std::move(standIn);
}

ZefSoundFontLibrary* ZefExtInSelector::library() const
{
    return processor.getSoundFontLibrary();
}

//==============================================================================
void ZefExtInSelector::initialiseSelector()
{
    // Wires up whatever widgets the getters return at this moment; missing ones are skipped, so
    // the view must have created its widgets before the call.
    const int h = getRowHeight();
    auto* banks = getBankList();
    auto* presets = getPresetList();
    if (banks != nullptr)
        banks->setModel(&bankModel);
    if (presets != nullptr)
        presets->setModel(&presetModel);

    for (auto* list : {banks, presets})
    {
        if (list == nullptr)
            continue;
        list->setRowHeight(std::max(1, h));
        list->setRowSelectedOnMouseDown(true);
        list->setWantsKeyboardFocus(true);
        list->setColour(juce::ListBox::backgroundColourId, juce::Colour(0xFF000000));
        list->setOutlineThickness(0);
        if (auto* viewport = list->getViewport())
        {
            // Halves the scroll bar but keeps at least 2 pixels: 18 becomes 9.
            viewport->setScrollBarThickness(std::max(2, viewport->getScrollBarThickness() / 2));
            for (auto* bar : {&viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar()})
                bar->setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF004040));
        }
    }

    // The second argument includes events of nested children. Presses land on the row components
    // inside the list, and without it the gestures would miss them.
    if (banks != nullptr)
        banks->addMouseListener(&bankGestures, true);

    if (auto* picker = getSelectorComponent())
    {
        picker->setWantsKeyboardFocus(true);
        picker->setMouseClickGrabsKeyboardFocus(true);
    }

    const auto& descriptions = processor.getEngine().getParameterDescriptions();
    for (const int index : knobOrder)
        if (auto* knob = getKnob(index))
        {
            // A double-click returns the knob to the engine's default for its parameter.
            knob->setDoubleClickReturnValue(true, descriptions[static_cast<size_t>(index)].defaultValue);
            knob->setWantsKeyboardFocus(true);
            knob->setMouseClickGrabsKeyboardFocus(true);
        }

    if (auto* search = getSearchEditor())
    {
        search->setTextToShowWhenEmpty(juce::translate("Search"), juce::Colour(0xFF008080));
        // Typing only filters presets already listed and starts no new listing. The sync
        // afterwards selects the assigned preset again, since its row number may have moved.
        search->onTextChange = [this]
        {
            applyPresetFilter();
            syncWithCurrentProgram(false);
        };
    }

    // Forced, so that the bank list is fetched on the first run whatever the stored state says.
    syncWithCurrentProgram(true);
}

//==============================================================================
void ZefExtInSelector::syncWithCurrentProgram(bool force)
{
    // Safe to call repeatedly: each part acts only on differences or sets the same values again.
    // The order matters, since the bank list must be current before the bank is chosen, and the
    // bank's presets must be loaded before a preset row can be found.
    auto& engine = processor.getEngine();
    auto* lib = library();

    const int program = engine.getCurrentProgram();
    const bool programChanged = program != lastProgram;
    // A bank picked by hand holds only for the program it was picked in; after a program change
    // the list follows the assignment again.
    if (programChanged)
        bankChosenByUser = false;
    lastProgram = program;

    const int source = engine.getParameter(ZefCoreParameters::extSource);

    for (auto& selector : sourceSelectors)
        if (selector.led != nullptr)
            selector.led->setValue(selector.source == source ? 1.0f : 0.0f);

    // Worked out before refreshBankList stores the new counter, so the preset reload further down
    // still sees that the library changed. Without a library there is nothing to compare and it
    // counts as unchanged.
    const bool unchanged = lib == nullptr || lib->getLibraryChangeCounter() == libraryGeneration;

    // An empty bank list is fetched again on every sync, even if the counter has not moved.
    if (force || programChanged || bankFiles.isEmpty() || !unchanged)
        refreshBankList();

    const auto assignment = lib != nullptr ? lib->getProgramAssignment(program) : ZefSoundFontLibrary::PresetRef{};

    // Without a manual choice the bank is the assigned file, or none at all when the source is not
    // a SoundFont.
    if (!bankChosenByUser)
        selectedBank = source == soundFontSource ? assignment.file : juce::String();

    // Reloads when the bank differs from the loaded one or the library changed. The second branch
    // covers a selected file that is no longer among bankFiles; loading then just empties the
    // preset list. The two fixed banks are not files and are excluded from that test.
    if (selectedBank != loadedBank || !unchanged)
        loadPresetsForSelectedBank();
    else if (selectedBank.isNotEmpty() && selectedBank != allBanks && selectedBank != favoriteBanks
             && bankFileNamed(selectedBank) == juce::File())
        loadPresetsForSelectedBank();

    // Selecting a row makes the list call selectedRowsChanged at once. Without the flag, a mere
    // sync would count as the user choosing a bank or preset and would assign it again.
    updatingLists = true;
    selectRow(getBankList(), bankRowFor(selectedBank));

    // A preset is identified by file and index together, because the same index occurs in
    // different files. If the filter hides the assigned preset, the row stays -1 and the selection
    // is cleared.
    int presetRow = -1;
    if (source == soundFontSource)
        for (int i = 0; i < visiblePresets.size(); ++i)
        {
            const auto& preset = visiblePresets.getReference(i);
            if (preset.index == assignment.preset && preset.file == assignment.file)
            {
                presetRow = i;
                break;
            }
        }
    selectRow(getPresetList(), presetRow);
    updatingLists = false;

    // Row painting also depends on engine and library state, such as the tint of the assigned
    // bank, which the list cannot notice by itself.
    for (auto* list : {getBankList(), getPresetList()})
        if (list != nullptr)
            list->repaint();

    // Setting the knobs here must not write the values back to host and device; sliderValueChanged
    // returns while this flag is set.
    updatingKnobs = true;
    for (const int index : knobOrder)
        if (auto* knob = getKnob(index))
            knob->setValue(engine.getParameter(index), juce::dontSendNotification);
    updatingKnobs = false;
}

void ZefExtInSelector::selectRow(juce::ListBox* list, int row)
{
    if (list == nullptr)
        return;
    // An empty selection counts as -1, so asking for "no row" when nothing is selected does
    // nothing. Leaving an already selected row alone keeps repeated syncs from disturbing the
    // list.
    const auto selected = list->getSelectedRows();
    const int current = selected.isEmpty() ? -1 : selected[0];
    if (current == row)
        return;
    if (row < 0)
        list->deselectAllRows();
    else
        list->selectRow(row);
}

juce::File ZefExtInSelector::bankFileNamed(const juce::String& name) const
{
    // The first match by file name wins; a default File means the bank is not installed.
    for (const auto& file : bankFiles)
        if (file.getFileName() == name)
            return file;
    return {};
}

// The counterpart of setSelectedBankFromRow: rows 0 and 1 are the fixed banks and files start at
// row 2, so the third file is in row 4. Returns -1 for an unknown or empty name.
int ZefExtInSelector::bankRowFor(const juce::String& bank) const
{
    if (bank.isEmpty())
        return -1;
    if (bank == allBanks)
        return 0;
    if (bank == favoriteBanks)
        return 1;
    for (int i = 0; i < bankFiles.size(); ++i)
        if (bankFiles.getReference(i).getFileName() == bank)
            return 2 + i;
    return -1;
}

//==============================================================================
void ZefExtInSelector::loadPresetsForSelectedBank()
{
    // Raised before any early return, so that even selecting no bank makes listings still under
    // way obsolete.
    const int request = ++presetRequestId;
    const auto bank = selectedBank;

    // The old presets go at once, so the list is empty while the new bank is being read and never
    // shows presets of the previous one.
    allPresets.clearQuick();
    allPresets.minimiseStorageOverheads();
    // Set before the listing has answered. The sync in the callback then finds the bank already
    // loaded and does not start another listing.
    loadedBank = bank;
    applyPresetFilter();

    juce::Array<juce::File> files;
    auto* lib = library();
    if (bank == allBanks)
    {
        files = bankFiles;
    }
    else if (bank == favoriteBanks)
    {
        const auto favorites = lib != nullptr ? lib->getFavorites() : juce::Array<ZefSoundFontLibrary::PresetRef>();
        // Favourites are reduced to the installed files that hold them, each taken once even if it
        // contains several. Those files are listed whole; applyPresetFilter picks out the starred
        // presets afterwards.
        for (const auto& favorite : favorites)
            for (const auto& file : bankFiles)
                if (file.getFileName() == favorite.file)
                    files.addIfNotAlreadyThere(file);
    }
    else if (bank.isNotEmpty())
    {
        const auto file = bankFileNamed(bank);
        if (file != juce::File())
            files.add(file);
    }

    if (files.isEmpty() || lib == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> picker(getSelectorComponent());
    // Three things make an answer stale: the picker is gone, a newer request has started, or the
    // selected bank changed meanwhile. The picker is tested first because the other two tests read
    // members of this object.
    lib->listPresetNamesAsync(files,
                              [picker, this, request, bank](juce::Array<ZefSoundFontLibrary::PresetInfo> listed)
                              {
                                  if (picker == nullptr || request != presetRequestId || selectedBank != bank)
                                      return;
                                  allPresets = std::move(listed);
                                  applyPresetFilter();
                                  syncWithCurrentProgram(false);
                              });
}

void ZefExtInSelector::applyPresetFilter()
{
    const auto* search = getSearchEditor();
    // Spaces around the search text are ignored and so is case: " pia " finds "Grand Piano".
    const auto text = search != nullptr ? search->getText().trim() : juce::String();
    const bool favouritesOnly = selectedBank == favoriteBanks;
    auto* lib = library();

    // Rebuilt from allPresets each time, so clearing the search brings all rows back. In the
    // favourites bank without a library neither branch runs and the list stays empty.
    visiblePresets.clearQuick();
    if (favouritesOnly && lib != nullptr)
    {
        // One copy of the favourites instead of a lookup under the lock per row.
        const auto favorites = lib->getFavorites();
        for (const auto& preset : allPresets)
        {
            const bool starred = std::any_of(favorites.begin(), favorites.end(), [&preset](const auto& f)
                                             { return f.preset == preset.index && f.file == preset.file; });
            if (starred && (text.isEmpty() || preset.name.containsIgnoreCase(text)))
                visiblePresets.add(preset);
        }
    }
    else if (!favouritesOnly)
    {
        for (const auto& preset : allPresets)
            if (text.isEmpty() || preset.name.containsIgnoreCase(text))
                visiblePresets.add(preset);
    }

    // A shorter list can drop its selection during updateContent and report that; the flag keeps
    // the report from being handled as a user action.
    updatingLists = true;
    if (auto* presets = getPresetList())
        presets->updateContent();
    updatingLists = false;
}

void ZefExtInSelector::refreshBankList()
{
    auto* lib = library();
    bankFiles = lib != nullptr ? lib->getInstalledFiles() : juce::Array<juce::File>();
    // Remembering the counter lets the next sync tell whether the library has changed since this
    // fetch. The value -1 marks a fetch without a library.
    libraryGeneration = lib != nullptr ? lib->getLibraryChangeCounter() : -1;
    if (auto* banks = getBankList())
        banks->updateContent();
}

//==============================================================================
void ZefExtInSelector::updateKnobStyle()
{
    const int mode = static_cast<int>(processor.getEngine().getGlobalParameter(ZefGlobals::knobDragMode));
    // Mode 0 turns the knob by circling around it; any other mode uses straight drags, horizontal
    // or vertical.
    const auto style = mode == 0 ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag;
    for (const int index : knobOrder)
        if (auto* knob = getKnob(index))
            if (knob->getSliderStyle() != style)
                knob->setSliderStyle(style);
}

void ZefExtInSelector::sliderValueChanged(juce::Slider* slider)
{
    // A change by the user goes to the host as a value from 0 to 1, then to the device, and
    // finally selects the parameter. Sliders outside knobOrder and changes made by the sync are
    // ignored.
    const int parameterIndex = parameterOfKnob(slider);
    if (updatingKnobs || parameterIndex < 0)
        return;
    auto& parameter = processor.getHostParameter(parameterIndex);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(slider->getValue())));
    processor.sendParameterToDevice(parameterIndex);
    processor.getEngine().selectParameter(parameterIndex);
}

int ZefExtInSelector::parameterOfKnob(const juce::Slider* knob)
{
    // getKnob may return null for a knob the view lacks, so a null argument would otherwise match
    // that entry in the loop.
    if (knob == nullptr)
        return -1;
    for (const int index : knobOrder)
        if (getKnob(index) == knob)
            return index;
    return -1;
}

void ZefExtInSelector::sliderDragStarted(juce::Slider* slider)
{
    const int index = parameterOfKnob(slider);
    if (index < 0)
        return;
    // Opens the host's change gesture, which sliderDragEnded closes for the same knob, so a drag
    // is recorded as one edit.
    processor.getHostParameter(index).beginChangeGesture();
    processor.getEngine().selectParameter(index);
}

void ZefExtInSelector::sliderDragEnded(juce::Slider* slider)
{
    const int index = parameterOfKnob(slider);
    if (index >= 0)
        processor.getHostParameter(index).endChangeGesture();
}

//==============================================================================
void ZefExtInSelector::paintRowText(juce::Graphics& g, int width, int height, bool selected,
                                    const juce::String& text, float alpha, int rightInset)
{
    if (selected)
        g.fillAll(cyan);
    const auto colour = selected ? juce::Colour(0xFF000000) : cyan;
    // The opacity is scaled to a byte and capped at 255: 0.4 gives 102.
    const int alphaByte = std::min(255, juce::roundToInt(alpha * 255.0f));
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(alphaByte)));
    g.setFont(juce::Font(getRowTextHeight()));
    // The text keeps 8 pixels free on each side in addition to the right inset: a width of 200
    // with an inset of 20 leaves 164. Longer names end in an ellipsis.
    g.drawText(text, 8, 0, width - rightInset - 16, height, juce::Justification::centredLeft, true);
}

//==============================================================================
int ZefExtInSelector::BankModel::getNumRows()
{
    // The two extra rows are the fixed banks for all presets and for favourites.
    return owner.bankFiles.size() + 2;
}

void ZefExtInSelector::BankModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row == 0 || row == 1)
    {
        owner.paintRowText(g, width, height, selected, row == 0 ? allBanks : favoriteBanks, 1.0f, 0);
        return;
    }
    if (!owner.isFileRow(row))
        return;

    // File rows start after the two fixed ones, hence the offset of 2 wherever a row is turned
    // into an index.
    const auto& file = owner.bankFiles.getReference(row - 2);
    const auto name = file.getFileName();
    auto* lib = owner.library();

    // Tints the bank that the current program uses, so it can still be found while another bank is
    // selected for browsing. A selected row already has a full background and skips this.
    if (!selected && lib != nullptr
        && owner.processor.getEngine().getParameter(ZefCoreParameters::extSource) == soundFontSource
        && name == lib->getProgramAssignment(owner.processor.getEngine().getCurrentProgram()).file)
        g.fillAll(juce::Colour(0x4000FFFF));

    const bool placeholder = lib != nullptr && lib->getCloudOnlyFiles().contains(name);
    const auto text = file.getFileNameWithoutExtension();
    if (!placeholder)
    {
        owner.paintRowText(g, width, height, selected, text, 1.0f, 0);
        return;
    }

    // Files that are still only in the cloud are drawn faint, with a square as wide as the row is
    // high kept free at the right for the spinner. The library is known to exist here, because
    // placeholder is true only with one.
    owner.paintRowText(g, width, height, selected, text, 0.4f, height);
    if (!lib->isDownloading(name))
        return;

    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const float m = std::min(w, h);
    // The angle comes from the clock and needs no stored state: one turn takes 900 ms, so 225 ms
    // into a turn it stands at a quarter circle.
    const float turn = static_cast<float>(juce::Time::getMillisecondCounter() % spinnerTurnMs)
                       * juce::MathConstants<float>::twoPi / static_cast<float>(spinnerTurnMs);
    juce::Path spinner;
    // Draws an open ring segment of 2.2 radians in the free square. A row of 200 by 20 gives a
    // ring 8 pixels across at x 186, y 6.
    spinner.addPieSegment(w - m + 0.3f * h, 0.3f * h, std::max(0.0f, m - 0.6f * h), std::max(0.0f, 0.4f * h), turn,
                          turn + 2.2f, 0.6f);
    g.setColour(selected ? juce::Colour(0xFF000000) : cyan);
    g.fillPath(spinner);
}

void ZefExtInSelector::setSelectedBankFromRow(int row)
{
    // A row that is neither a fixed bank nor a file returns below before any state has changed.
    juce::String value;
    if (row == 0)
        value = allBanks;
    else if (row == 1)
        value = favoriteBanks;
    else if (isFileRow(row))
        value = bankFiles.getReference(row - 2).getFileName();
    else
        return;

    // Without this mark the next sync would put the program's assigned bank back.
    bankChosenByUser = true;
    selectedBank = value;
    if (isFileRow(row))
        if (auto* lib = library())
            lib->startDownload(bankFiles.getReference(row - 2));
    // Choosing the bank that is already loaded keeps its presets and starts no new listing.
    if (selectedBank != loadedBank)
        loadPresetsForSelectedBank();

    // Opening a bank only browses it. The preset selection is cleared under the flag, and the
    // program's sound stays as it is until a preset row is chosen.
    updatingLists = true;
    if (auto* presets = getPresetList())
        presets->deselectAllRows();
    updatingLists = false;
}

void ZefExtInSelector::BankModel::selectedRowsChanged(int)
{
    // Selections made by the code itself end here; only those of the user go further.
    if (owner.updatingLists)
        return;
    if (auto* banks = owner.getBankList())
    {
        const auto rows = banks->getSelectedRows();
        // The list is asked for its selection instead of using the argument, and a cleared
        // selection leaves the bank as it was.
        if (!rows.isEmpty())
            owner.setSelectedBankFromRow(rows[0]);
    }
}

void ZefExtInSelector::requestClose()
{
    // The view closes the picker once this call has returned; nothing here
    // may touch the picker afterwards.
    if (onCloseRequested)
        onCloseRequested();
}

void ZefExtInSelector::BankModel::listBoxItemDoubleClicked(int, const juce::MouseEvent&)
{
    // The double-clicked row was already selected by the press, so all that is left to do is to
    // close.
    owner.requestClose();
}

void ZefExtInSelector::BankModel::returnKeyPressed(int)
{
    owner.requestClose();
}

//==============================================================================
int ZefExtInSelector::PresetModel::getNumRows()
{
    return owner.visiblePresets.size();
}

void ZefExtInSelector::PresetModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                                     bool selected)
{
    if (row < 0 || row >= owner.visiblePresets.size())
        return;
    // The inset of one row height leaves room for the star that StarCell draws at the right.
    owner.paintRowText(g, width, height, selected, owner.visiblePresets.getReference(row).name, 1.0f, height);
}

juce::Component* ZefExtInSelector::PresetModel::refreshComponentForRow(int row, bool selected,
                                                                       juce::Component* existing)
{
    // The list hands over ownership of the existing component, which must be either returned or
    // deleted here. For a row past the end it is deleted, and null tells the list that the row has
    // none.
    if (row < 0 || row >= owner.visiblePresets.size())
    {
        delete existing;
        return nullptr;
    }

    // Cells are recycled between rows, so a returned cell may still carry another preset. Anything
    // that is not a StarCell is replaced.
    auto* cell = dynamic_cast<StarCell*>(existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new StarCell(owner);
    }

    const auto& preset = owner.visiblePresets.getReference(row);
    auto* lib = owner.library();
    const bool favorite = lib != nullptr && lib->isFavorite(preset.file, preset.index);
    // All four fields decide whether the cell is stale; it is repainted only if one of them
    // changed.
    if (cell->file != preset.file || cell->preset != preset.index || cell->favorite != favorite
        || cell->rowSelected != selected)
    {
        cell->file = preset.file;
        cell->preset = preset.index;
        cell->favorite = favorite;
        cell->rowSelected = selected;
        cell->repaint();
    }
    return cell;
}

void ZefExtInSelector::presetRowChosen(int row)
{
    if (row < 0 || row >= visiblePresets.size())
        return;
    // Taken as a copy, because the calls below can rebuild visiblePresets and a reference into it
    // would then dangle.
    const auto preset = visiblePresets.getReference(row);
    if (preset.file.isEmpty())
        return;
    processor.selectSoundFont(preset.file, preset.index);
    syncWithCurrentProgram(false);
}

void ZefExtInSelector::PresetModel::selectedRowsChanged(int)
{
    if (owner.updatingLists)
        return;
    if (auto* presets = owner.getPresetList())
    {
        const auto rows = presets->getSelectedRows();
        if (!rows.isEmpty())
            owner.presetRowChosen(rows[0]);
    }
}

void ZefExtInSelector::PresetModel::listBoxItemDoubleClicked(int, const juce::MouseEvent&)
{
    owner.requestClose();
}

void ZefExtInSelector::PresetModel::returnKeyPressed(int)
{
    owner.requestClose();
}

//==============================================================================
bool ZefExtInSelector::StarCell::hitTest(int x, int y)
{
    // Only the square at the right end takes the mouse: in a cell of 200 by 20 that is x from 180
    // to 199. Presses elsewhere pass through to the row, so the preset can still be selected.
    const int m = std::min(getWidth(), getHeight());
    return y >= 0 && y < getHeight() && x >= getWidth() - m && x < getWidth();
}

void ZefExtInSelector::StarCell::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float s = owner.getStarSize();
    const float m = std::min(w, h);
    // Centred in the same square that hitTest accepts, so the visible star and the clickable area
    // agree.
    const auto star = makeStar({w - m / 2.0f, h / 2.0f}, s);

    g.setColour(rowSelected ? juce::Colour(0xFF000000) : cyan);
    if (favorite)
    {
        g.fillPath(star);
        return;
    }

    juce::Path outline;
    // The stroke is 5 percent of the row height and at least 1 pixel wide, so it stays visible in
    // low rows.
    juce::PathStrokeType(std::max(1.0f, 0.05f * h), juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(outline, star);
    // Stroking makes the shape larger than the star. Scaling it back into the star's own box gives
    // outlined and filled stars the same size.
    const auto box = star.getBounds();
    outline.applyTransform(outline.getTransformToScaleToFit(box, true));
    g.fillPath(outline);
}

void ZefExtInSelector::StarCell::mouseUp(const juce::MouseEvent& e)
{
    // A drag that began on the star, for instance to scroll by touch, must not change the
    // favourite.
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    // Toggling refreshes the list, which may delete or reuse this very cell, so the work waits
    // until mouseUp has returned. The message carries copies of file and preset plus the selector,
    // and never touches the cell.
    juce::Component::SafePointer<juce::Component> picker(owner.getSelectorComponent());
    auto* selector = &owner;
    juce::MessageManager::callAsync([picker, selector, file = file, preset = preset]
                                    {
                                        if (picker != nullptr)
                                            selector->toggleFavorite(file, preset);
                                    });
}

void ZefExtInSelector::toggleFavorite(const juce::String& file, int preset)
{
    if (file.isNotEmpty())
        if (auto* lib = library())
            lib->toggleFavorite(file, preset);
    // The filter runs again so that a preset losing its star leaves the favourites bank at once;
    // the sync then finds the selected row in the new list.
    applyPresetFilter();
    syncWithCurrentProgram(false);
}

//==============================================================================
void ZefExtInSelector::attachSourceSelector(q7juce::Q7Led* led, juce::Label* label, int source)
{
    // LED and label are both optional. The LED calls selectSource itself, whereas label clicks go
    // to the picker component as mouse listener and are matched to a source by
    // handleSourceLabelClick. The picker must therefore exist when a label is attached.
    sourceSelectors.push_back({led, label, source});
    if (led != nullptr)
        led->onMouseDown = [this, source](const juce::MouseEvent&) { selectSource(source); };
    if (label != nullptr)
        if (auto* picker = getSelectorComponent())
            label->addMouseListener(picker, false);
}

void ZefExtInSelector::handleSourceLabelClick(juce::Component* component)
{
    // An entry attached without a label holds null, which a null component would otherwise match.
    if (component == nullptr)
        return;
    for (const auto& selector : sourceSelectors)
        if (selector.label == component)
        {
            selectSource(selector.source);
            return;
        }
}

void ZefExtInSelector::selectSource(int source)
{
    // Choosing a source ends any browsing by hand, so the sync below shows the bank assigned to
    // the program.
    bankChosenByUser = false;
    auto& parameter = processor.getHostParameter(ZefCoreParameters::extSource);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(source)));
    processor.sendParameterToDevice(ZefCoreParameters::extSource);
    syncWithCurrentProgram(false);
}

//==============================================================================
void ZefExtInSelector::BankGestures::mouseDown(const juce::MouseEvent& e)
{
    auto* banks = owner.getBankList();
    if (banks == nullptr)
        return;
    // The event comes from a row inside the list, so its position is converted first. Press and
    // drag must use the same coordinates for the distance test in mouseDrag.
    const auto position = e.getEventRelativeTo(banks).getPosition();
    pressPosition = position;
    const int row = banks->getRowContainingPosition(position.x, position.y);
    pendingRow = row;
    // The fixed banks and the empty area have no menu. The pending row is cleared along with the
    // timer, so no earlier press can still open one.
    if (!owner.isFileRow(row))
    {
        pendingRow = -1;
        stopTimer();
        return;
    }
    // The framework counts only the right button as a pop-up-menu press here;
    // the Control key with any button is one too.
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
    {
        stopTimer();
        owner.showBankMenu(row);
        return;
    }
    // The start time is kept as well as the timer, so that timerCallback can check how long the
    // press really lasted.
    pressedAtMs = juce::Time::getMillisecondCounter();
    startTimer(longPressMs);
}

void ZefExtInSelector::BankGestures::mouseDrag(const juce::MouseEvent& e)
{
    auto* banks = owner.getBankList();
    if (banks == nullptr)
        return;
    const auto position = e.getEventRelativeTo(banks).getPosition();
    // Small movements of a resting finger are tolerated; beyond the limit the press counts as a
    // drag or scroll. A move of 3 by 4 pixels is a distance of 5.
    if (juce::roundToInt(position.getDistanceFrom(pressPosition)) > longPressSlopPixels)
        stopTimer();
}

void ZefExtInSelector::BankGestures::mouseUp(const juce::MouseEvent&)
{
    stopTimer();
}

void ZefExtInSelector::BankGestures::timerCallback()
{
    // Unsigned difference of millisecond counters, so the counter may wrap.
    const auto heldMs = juce::Time::getMillisecondCounter() - pressedAtMs;
    // If the timer fires early, it is set again for just the time that is missing: 30 ms short
    // means another 30 ms.
    if (heldMs < static_cast<juce::uint32>(longPressMs))
    {
        startTimer(longPressMs - static_cast<int>(heldMs));
        return;
    }
    // A juce::Timer repeats until it is stopped, and would otherwise ask for the menu again and
    // again.
    stopTimer();
    owner.showBankMenu(pendingRow);
}

void ZefExtInSelector::showBankMenu(int row)
{
    auto* banks = getBankList();
    // The row is checked again because the list may have become shorter during a long press.
    if (!isFileRow(row) || banks == nullptr)
        return;
    // The menu and the question after it answer later, when row numbers may have shifted, so the
    // file itself is copied and passed along.
    const auto file = bankFiles.getReference(row - 2);

    juce::PopupMenu menu;
    menu.addItem(deleteMenuItem, juce::translate("Delete") + " \"" + file.getFileNameWithoutExtension() + "\"");

    const auto area = banks->localAreaToGlobal(banks->getRowPosition(row, true));
    juce::Component::SafePointer<juce::Component> picker(getSelectorComponent());
    ZefPopupMenuSeam::show(menu, juce::PopupMenu::Options().withTargetComponent(banks).withTargetScreenArea(area),
                           [picker, this, file](int result)
                           {
                               // A dismissed menu returns 0 and deletes nothing. The picker is
                               // tested before this object is used.
                               if (picker != nullptr && result == deleteMenuItem)
                                   confirmDeleteBank(file);
                           });
}

void ZefExtInSelector::confirmDeleteBank(const juce::File& file)
{
    auto* picker = getSelectorComponent();
    if (picker == nullptr)
        return;
    juce::Component::SafePointer<juce::Component> safePicker(picker);
    q7juce::Q7AlertComponent::showYesNo(picker, juce::translate("Confirmation"),
                                        juce::translate("Are you ok to delete this SoundFont?") + "\n"
                                            + file.getFileNameWithoutExtension(),
                                        [safePicker, this, file](int result)
                                        {
                                            // Only the answer 1 deletes; closing the question in
                                            // any other way leaves the file alone.
                                            if (safePicker != nullptr && result == 1)
                                                deleteBank(file);
                                        });
}

void ZefExtInSelector::deleteBank(const juce::File& file)
{
    juce::String error;
    // The file may have disappeared while the question was open. Favourites are removed and the
    // folder rescanned only after the deletion has succeeded.
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        error = "SoundFont not found";
    else if (file.deleteFile())
    {
        if (auto* lib = library())
        {
            lib->removeFavoritesForFile(file.getFileName());
            lib->rescanSoundFontFolder();
        }
    }
    else
        error = "Could not delete " + file.getFileName();

    if (error.isNotEmpty())
    {
        // After a failure the bank list and the selection stay as they were.
        q7juce::Q7AlertComponent::showMessage(getSelectorComponent(), juce::translate("Delete failed"),
                                              juce::translate(error));
        return;
    }

    // Takes the file out of the shown list directly, without waiting for the next refresh of
    // bankFiles.
    bankFiles.removeAllInstancesOf(file);
    if (auto* banks = getBankList())
        banks->updateContent();
    // If the deleted bank was on display, loading an empty selection clears its presets and makes
    // a listing still under way obsolete. The sync then returns to the bank assigned to the
    // program.
    if (selectedBank == file.getFileName())
    {
        bankChosenByUser = false;
        selectedBank = {};
        loadPresetsForSelectedBank();
    }
    syncWithCurrentProgram(false);
}

//==============================================================================
void ZefExtInSelector::chooseImportFile()
{
    const auto title = juce::translate("Import SoundFont");
    const juce::String patterns = "*.sf2;*.dls";
    // Only one chooser exists at a time, and it is a member because it has to stay alive until its
    // asynchronous answer arrives.
    fileChooser.reset();
    fileChooser = std::make_unique<juce::FileChooser>(title, juce::File(), patterns);
    juce::Component::SafePointer<juce::Component> picker(getSelectorComponent());
    // Both ways of choosing a file below end in this one callback, so a picker closed in the
    // meantime is handled in the same place.
    auto chosen = [picker, this](juce::URL url)
    {
        if (picker == nullptr)
            return;
        importChosen(url);
    };

    if (auto& standIn = chooserStandInSlot())
    {
        // A function set through setChooserStandIn receives title, patterns and callback, and no
        // dialog is opened.
        standIn(title, patterns, std::move(chosen));
        return;
    }
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [chosen](const juce::FileChooser& chooser) { chosen(chooser.getURLResult()); });
}

void ZefExtInSelector::importChosen(const juce::URL& url)
{
    // A cancelled chooser gives an empty URL. That and any URL that is not a local file lead to an
    // empty path, and the method returns below without importing.
    const auto file = url.isLocalFile() ? url.getLocalFile() : juce::File();
    // The chooser may be the caller; it touches nothing of its own after
    // its callback has returned, and this is the callback's last use of it.
    fileChooser.reset();
    auto* lib = library();
    if (file.getFullPathName().isEmpty() || lib == nullptr)
        return;

    // Worked out before the import starts, because its file name is what selects the new bank once
    // the import has finished.
    const auto target = ZefSoundFontImporter::destinationFor(lib->getSoundFontFolder(), file);
    juce::Component::SafePointer<juce::Component> picker(getSelectorComponent());
    lib->importUrlAsync(url,
                        [picker, this, target](juce::Result result)
                        {
                            if (picker == nullptr)
                                return;
                            // A failed import only shows the error; bank, presets and selection
                            // stay untouched.
                            if (result.failed())
                            {
                                q7juce::Q7AlertComponent::showMessage(picker, juce::translate("Import failed"),
                                                                      result.getErrorMessage());
                                return;
                            }
                            // The order matters: the rescan lets the library know the new file,
                            // refreshBankList puts it into bankFiles, and only then can
                            // loadPresetsForSelectedBank find it by name.
                            if (auto* lib = library())
                                lib->rescanSoundFontFolder();
                            // Counts as a manual choice, so the sync at the end stays on the
                            // imported bank instead of going back to the assigned one. The program
                            // keeps its sound until a preset is chosen.
                            bankChosenByUser = true;
                            selectedBank = target.getFileName();
                            refreshBankList();
                            loadPresetsForSelectedBank();
                            syncWithCurrentProgram(false);
                        });
}
