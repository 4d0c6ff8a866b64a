// The source picker's lists: following the program, listings that answer
// late, search, favourites and the preset choice, through the small-screen
// panel that the editing views' base opens.

#include "tests/ui/programs/SourcePickerFixture.h"
#include "ui/programs/ZefMobileExtInSelectorComponent.h"

using namespace vlm::test;

namespace
{
/** Counts what reaches the host: parameter changes and gestures. */
struct HostCounter : juce::AudioProcessorListener
{
    // Only the index is kept, not the value, so a drag that moves a parameter in several steps
    // adds the same index several times.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { changed.add(index); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { begun.add(index); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ended.add(index); }
    // The tests compare begun and ended with one-element arrays, so a second gesture on the same
    // knob would fail them. They ask of changed only whether it is empty or contains an index,
    // because repeats are normal there.
    juce::Array<int> changed, begun, ended;
};

class MobilePickerListsTest : public SourcePickerTest<ZefMobileExtInSelectorComponent>
{
protected:
    void SetUp() override
    {
        SourcePickerTest::SetUp();
        install("Piano.sf2", timGm6mb);
        install("Strings.sf2", fluidR3Gs);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with row
        // numbers that assume two listed files.
        ASSERT_TRUE(waitForFiles(2));
    }

    // Rows 0 and 1 of the bank list are the fixed entries "[All]" and "[Favorite]". The files
    // follow, so Piano.sf2 is row 2 and Strings.sf2 is row 3.
    static constexpr int pianoRow = 2, stringsRow = 3;
};
} // namespace

TEST_F(MobilePickerListsTest, PanelMeasuresAndStylesItsLists)
{
    auto& picker = open();
    EXPECT_EQ(picker.getWidth(), 288);
    EXPECT_EQ(picker.getHeight(), 288);
    EXPECT_EQ(picker.getRowHeight(), 32);
    EXPECT_FLOAT_EQ(picker.getRowTextHeight(), 15.6f);
    EXPECT_FLOAT_EQ(picker.getStarSize(), 12.08f);
    EXPECT_FALSE(picker.hidesSourceButton());
    EXPECT_EQ(picker.getKnob(83), nullptr);
    EXPECT_EQ(picker.getKnob(88), nullptr);
    // The knob ends at y = 226 + 52 = 278, which leaves the same 10 pixels below it in the
    // 288-pixel panel as at its left.
    EXPECT_EQ(picker.getKnob(87)->getBounds(), juce::Rectangle<int>(10, 226, 52, 52));
    EXPECT_EQ(picker.getKnob(87)->getMinimum(), -24.0);
    EXPECT_EQ(picker.getKnob(87)->getMaximum(), 24.0);
    for (const int id : {84, 85, 86})
        EXPECT_EQ(picker.getKnob(id)->getMaximum(), 100.0) << id;

    for (auto* list : {picker.getBankList(), picker.getPresetList()})
    {
        EXPECT_EQ(list->getRowHeight(), 32);
        EXPECT_EQ(list->getOutlineThickness(), 0);
        EXPECT_EQ(list->findColour(juce::ListBox::backgroundColourId), juce::Colour(0xFF000000));
        auto* viewport = list->getViewport();
        EXPECT_GE(viewport->getScrollBarThickness(), 2);
        EXPECT_LT(viewport->getScrollBarThickness(), juce::LookAndFeel::getDefaultLookAndFeel().getDefaultScrollbarWidth());
        EXPECT_EQ(viewport->getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId),
                  juce::Colour(0xFF004040));
    }
    // Two fixed entries plus the two files installed by SetUp.
    EXPECT_EQ(picker.getBankList()->getModel()->getNumRows(), 4);
    EXPECT_EQ(picker.getSearchEditor()->getTextToShowWhenEmpty(), "Search");
}

TEST_F(MobilePickerListsTest, FollowsTheProgramUntilABankIsChosen)
{
    // The assignment is made before the picker opens, so the picker has to find it by itself
    // rather than react to a change.
    assign("Strings.sf2", 5);
    auto& picker = open();
    // The presets are listed asynchronously. Without this wait the selected row could still be -1,
    // and it is used below as an index into the visible presets.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return selectedRow(picker.getPresetList()) >= 0; }));
    EXPECT_EQ(selectedRow(picker.getBankList()), stringsRow);
    const auto& chosen = picker.getVisiblePresets()[selectedRow(picker.getPresetList())];
    EXPECT_EQ(chosen.file, "Strings.sf2");
    EXPECT_EQ(chosen.index, 5);
    // The row of the assigned file is tinted; the LED of SOUNDFONT is lit.
    EXPECT_EQ(picker.getSourceLed(2).getValue(), 1.0f);
    EXPECT_EQ(picker.getSourceLed(0).getValue(), 0.0f);

    // A bank chosen in the picker stays while the program stays, whatever
    // EXT SRC does through the host.
    clickRow(*picker.getBankList(), pianoRow);
    EXPECT_TRUE(picker.isBankChosenByUser());
    setHostParameter(ZefCoreParameters::extSource, 0);
    // Several ticks give the synchronisation repeated chances to replace the user's bank with the
    // program's.
    tick(picker, 3);
    EXPECT_EQ(picker.getSelectedBank(), "Piano.sf2");
    EXPECT_EQ(selectedRow(picker.getBankList()), pianoRow);
    EXPECT_EQ(picker.getSourceLed(0).getValue(), 1.0f);

    // A program change lets the bank follow again: INPUT shows nothing.
    processor->setCurrentProgram(engine().getCurrentProgram() + 1);
    // The source is set explicitly after the program change, so the expectations below don't
    // depend on the source the new program brings.
    setHostParameter(ZefCoreParameters::extSource, 0);
    tick(picker);
    // Running the message loop gives a listing answer that is still on its way the time to arrive;
    // it must not fill the list again.
    toolkittest::pump(50);
    EXPECT_FALSE(picker.isBankChosenByUser());
    EXPECT_EQ(selectedRow(picker.getBankList()), -1);
    EXPECT_EQ(selectedRow(picker.getPresetList()), -1);
    EXPECT_EQ(picker.getPresetList()->getModel()->getNumRows(), 0);
}

TEST_F(MobilePickerListsTest, TicksWithoutAChangeWriteAndSendNothing)
{
    assign("Piano.sf2", 3);
    auto& picker = open();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return selectedRow(picker.getPresetList()) >= 0; }));
    processor->getPendingInjectedMidi(); // what the assignment sent
    HostCounter host;
    // The listener is added only after the assignment and the opening, so that their own changes
    // aren't counted.
    processor->addListener(&host);
    // The later checks compare with this count instead of zero, so they hold whatever is pending
    // at this point.
    const auto injectedBefore = processor->getPendingInjectedMidi().getNumEvents();
    const auto knobBefore = picker.getKnob(84)->getValue();

    tick(picker, 20);
    toolkittest::pump(40);

    // The processor keeps only a pointer to the listener, which is a local, so it must be removed
    // before the test returns.
    processor->removeListener(&host);
    EXPECT_TRUE(host.changed.isEmpty());
    EXPECT_EQ(processor->getPendingInjectedMidi().getNumEvents(), injectedBefore);
    EXPECT_EQ(picker.getKnob(84)->getValue(), knobBefore);

    // A value written by the synchronisation reaches neither host nor device.
    processor->addListener(&host);
    // The value goes straight into the engine, not through setHostParameter, so a change seen by
    // the host could only come from the picker. The tick moves the knob to 77; if that move
    // counted as a user's edit, it would go back out as a parameter change.
    engine().setParameter(84, 77);
    tick(picker);
    processor->removeListener(&host);
    EXPECT_EQ(picker.getKnob(84)->getValue(), 77.0);
    EXPECT_TRUE(host.changed.isEmpty());
    EXPECT_EQ(processor->getPendingInjectedMidi().getNumEvents(), injectedBefore);
}

TEST_F(MobilePickerListsTest, OnlyTheLatestListingOfTheBankStillChosenIsShown)
{
    auto& picker = open();
    clickRow(*picker.getBankList(), stringsRow);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));
    // The size of the Strings listing is the yardstick for every wait below.
    const int stringsCount = picker.getVisiblePresets().size();

    // Two quick choices with the mouse: only the second bank's presets.
    window->click(*picker.getBankList(), rowCentre(*picker.getBankList(), pianoRow));
    window->click(*picker.getBankList(), rowCentre(*picker.getBankList(), stringsRow));
    ASSERT_TRUE(waitForPresets(picker, stringsCount));
    // Reaching the right count isn't enough: a late answer for Piano could still replace the list,
    // so the loop runs on before the list is checked again.
    toolkittest::pump(200);
    EXPECT_EQ(picker.getVisiblePresets().size(), stringsCount);
    for (const auto& preset : picker.getVisiblePresets())
        EXPECT_EQ(preset.file, "Strings.sf2");

    // An answer already posted for a bank no longer chosen is dropped: the
    // first choice's answer comes while the second waits.
    picker.getBankList()->selectRow(pianoRow);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));
    const int pianoCount = picker.getVisiblePresets().size();
    // The message loop isn't pumped between these two selections, so an answer posted for "[All]"
    // can arrive only once Strings is the chosen bank.
    picker.getBankList()->selectRow(0); // "[All]"
    picker.getBankList()->selectRow(stringsRow);
    ASSERT_TRUE(waitForPresets(picker, stringsCount));
    toolkittest::pump(300);
    EXPECT_EQ(picker.getVisiblePresets().size(), stringsCount);
    // The waits tell the banks apart by their number of presets, so equal counts would prove
    // nothing. This also fails if pianoCount was read from a Strings list that had not been
    // cleared yet.
    EXPECT_NE(pianoCount, stringsCount);

    // Choosing the loaded bank again asks nothing: no list is cleared.
    clickRow(*picker.getBankList(), stringsRow);
    // There is no wait before this check, so a list cleared for a new listing would not get the
    // time to fill again.
    EXPECT_EQ(picker.getVisiblePresets().size(), stringsCount);
}

TEST_F(MobilePickerListsTest, AllFavoriteAndSearch)
{
    auto& picker = open();
    clickRow(*picker.getBankList(), pianoRow);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));
    const auto piano = visibleNames(picker);
    clickRow(*picker.getBankList(), stringsRow);
    // Both conditions are needed: a list that isn't empty may still be Piano's, and one that
    // differs from Piano's may just be empty.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return visibleNames(picker) != piano && !picker.getVisiblePresets().isEmpty(); }));
    const auto strings = visibleNames(picker);

    // "[All]": every file's presets, in the files' order (Piano before Strings).
    clickRow(*picker.getBankList(), 0);
    ASSERT_TRUE(waitForPresets(picker, piano.size() + strings.size()));
    auto all = piano;
    all.addArray(strings);
    EXPECT_EQ(visibleNames(picker), all);

    // Search: trimmed, any letter case.
    window->click(*picker.getSearchEditor(), {20, 12});
    window->type("  pad ");
    vlm::test::flushMessages();
    // The expected names are filtered from the full list in its own order, so the search must keep
    // that order too.
    juce::StringArray pads;
    for (const auto& name : all)
        if (name.containsIgnoreCase("pad"))
            pads.add(name);
    // Without a match both lists would be empty, and the comparison would pass without testing the
    // search.
    ASSERT_FALSE(pads.isEmpty());
    EXPECT_EQ(visibleNames(picker), pads);
    // The second argument makes the editor announce the change; without it the picker would not
    // hear that the search was cleared.
    picker.getSearchEditor()->setText({}, true);
    vlm::test::flushMessages();
    EXPECT_EQ(visibleNames(picker), all);

    // "[Favorite]" without favourites lists nothing.
    clickRow(*picker.getBankList(), 1);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return picker.getVisiblePresets().isEmpty(); }));
    EXPECT_TRUE(picker.getVisiblePresets().isEmpty());

    // Favourites of both files, in the favourites' order of files.
    library().toggleFavorite("Strings.sf2", 2);
    library().toggleFavorite("Piano.sf2", 7);
    library().toggleFavorite("Piano.sf2", 1);
    // Choosing the bank already loaded lists nothing anew, so the test goes by way of "[All]" to
    // have "[Favorite]" listed with the new stars.
    clickRow(*picker.getBankList(), 0);
    ASSERT_TRUE(waitForPresets(picker, all.size()));
    clickRow(*picker.getBankList(), 1);
    ASSERT_TRUE(waitForPresets(picker, 3));
    // Strings was starred first, so its preset leads. Within Piano the order follows the preset
    // index, not the order of starring: 7 was starred before 1, yet 1 comes first.
    EXPECT_EQ(visibleNames(picker), juce::StringArray(strings[2], piano[1], piano[7]));
}

TEST_F(MobilePickerListsTest, StarsAndPresetChoice)
{
    auto& picker = open();
    auto& presets = *picker.getPresetList();
    clickRow(*picker.getBankList(), pianoRow);
    // Row 4 is clicked further down, so at least five presets must be listed.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return picker.getVisiblePresets().size() > 4; }));
    // The star takes a square of the 32-pixel row height at the right end, so rowWidth - 16 is its
    // centre. Accordingly, rowWidth - 40 falls outside the square and rowWidth - 1 inside.
    const int rowWidth = presets.getRowPosition(0, true).getWidth();
    const auto favoritesFile = library().getFavoritesFile();

    // The star's square: a click there toggles the favourite and selects nothing.
    clickRow(presets, 2, rowWidth - 16);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return library().isFavorite("Piano.sf2", 2); }));
    EXPECT_EQ(selectedRow(&presets), -1);
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 0);
    auto* cell = dynamic_cast<ZefExtInSelector::StarCell*>(presets.getComponentForRowNumber(2));
    ASSERT_NE(cell, nullptr);
    // The cell keeps its own copy of the state, which may follow the library's later, hence a
    // second wait.
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return cell->favorite; }));
    EXPECT_FALSE(cell->hitTest(rowWidth - 40, 5));
    EXPECT_TRUE(cell->hitTest(rowWidth - 1, 5));
    clickRow(presets, 2, rowWidth - 16);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !library().isFavorite("Piano.sf2", 2); }));
    // The file stays even though its last favourite was just removed.
    EXPECT_TRUE(favoritesFile.existsAsFile());

    // A click beside the star chooses the preset for the program.
    clickRow(presets, 4, 20);
    EXPECT_EQ(selectedRow(&presets), 4);
    // Choosing a preset does two things: it switches the program's source to 2 and stores the file
    // and preset index as the program's assignment.
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 2);
    EXPECT_EQ(library().getProgramAssignment(engine().getCurrentProgram()),
              (ZefSoundFontLibrary::PresetRef{"Piano.sf2", picker.getVisiblePresets()[4].index}));

    // Under "[Favorite]" a row unstarred goes at once.
    library().toggleFavorite("Piano.sf2", 0);
    library().toggleFavorite("Piano.sf2", 3);
    clickRow(*picker.getBankList(), 1);
    ASSERT_TRUE(waitForPresets(picker, 2));
    clickRow(presets, 0, rowWidth - 16);
    ASSERT_TRUE(waitForPresets(picker, 1));
    // Presets 0 and 3 filled rows 0 and 1, so unstarring row 0 must leave preset 3.
    EXPECT_EQ(picker.getVisiblePresets()[0].index, 3);
}

TEST_F(MobilePickerListsTest, KnobsEditThroughTheHostWithGestures)
{
    engine().setGlobalParameter(ZefGlobals::knobDragMode, 1.0f);
    auto& picker = open();
    EXPECT_EQ(picker.getKnob(84)->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    engine().setGlobalParameter(ZefGlobals::knobDragMode, 0.0f);
    // A picker that is already open takes over a changed drag mode through this call; the mode set
    // before open() was picked up without it.
    picker.updateKnobStyle();
    EXPECT_EQ(picker.getKnob(87)->getSliderStyle(), juce::Slider::Rotary);
    engine().setGlobalParameter(ZefGlobals::knobDragMode, 1.0f);
    picker.updateKnobStyle();

    // The result is dropped: the call takes away what is pending, so that the count after the drag
    // reflects the drag.
    processor->getPendingInjectedMidi();
    HostCounter host;
    processor->addListener(&host);
    auto& knob = *picker.getKnob(85);
    const int before = engine().getParameter(85);
    const auto centre = knob.getLocalBounds().getCentre();
    window->mouseDown(knob, centre);
    // Dragging upwards raises the value, so the y offset is negative.
    window->mouseDrag(knob, centre.translated(0, -30));
    window->mouseUp(knob, centre.translated(0, -30));
    toolkittest::pump(20);
    processor->removeListener(&host);

    EXPECT_GT(engine().getParameter(85), before);
    EXPECT_EQ(engine().getSelectedParameter(), 85);
    EXPECT_EQ(host.begun, juce::Array<int>(85));
    EXPECT_EQ(host.ended, juce::Array<int>(85));
    EXPECT_TRUE(host.changed.contains(85));
    EXPECT_GT(processor->getPendingInjectedMidi().getNumEvents(), 0); // the NRPN echo

    // A double-click puts the parameter's default back.
    const auto& description = engine().getParameterDescriptions()[87];
    // The parameter is first moved to 12, so that the double-click has something to undo.
    setHostParameter(87, 12);
    tick(picker);
    auto& transpose = *picker.getKnob(87);
    const auto middle = transpose.getLocalBounds().getCentre();
    // Two presses and releases at the same point, with no pumping between them, count as a
    // double-click.
    for (int i = 0; i < 2; ++i)
    {
        window->mouseDown(transpose, middle);
        window->mouseUp(transpose, middle);
    }
    toolkittest::pump(20);
    EXPECT_EQ(engine().getParameter(87), description.defaultValue);
}
