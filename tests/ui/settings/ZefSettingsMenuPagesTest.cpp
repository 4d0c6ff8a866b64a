/*
 * Drives the settings pages with clicks, typed text and messages inside a live editor shell, then
 * compares controls, engine globals and layout with fixed expectations. A test first opens the
 * shell and menu, takes a typed reference to the page shown, and checks its children against a
 * table before changing anything. Globals are followed in two ways: by their value in the engine,
 * and by the set of numbers echoed since the last read, so a discarded read marks where a check
 * begins. The layout tests go further and replace the view itself, which deletes the menu and its
 * page; after that, pointers must be fetched again.
 */
#include "tests/support/gui/CaptionLayout.h"
#include "tests/support/gui/PopupMenuClicks.h"
#include "tests/ui/panel/view/TypedPanelKey.h"
#include "tests/ui/settings/SettingsMenuTestSupport.h"

#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/panel/view/PlayComponent.h"
#include "ui/panel/view/RerComponent.h"
#include "ui/settings/ZefMobileMidiSettingsComponent.h"
#include "ui/settings/ZefMobileResetSettingsComponent.h"
#include "ui/settings/ZefMobileTuningSettingsComponent.h"
#include "ui/settings/ZefMobileUISettingsComponent.h"
#include "ui/toolkit/Q7Label.h"

#include <X11/keysym.h>

using namespace vlm::test;

namespace
{
// One row of a page table, giving the child's control type as kindOf() names it, its caption as
// textOf() reads it, and its bounds within the page.
struct Expected
{
    const char* kind;
    const char* text;
    juce::Rectangle<int> bounds;
};

// Names the control type by trying casts in turn. The Q7Slider test comes before the plain
// juce::Slider test because a slider of the derived kind passes both and would otherwise be
// reported as "slider". A type outside the list gives "other", which no table expects.
juce::String kindOf(juce::Component& c)
{
    if (dynamic_cast<q7juce::Q7Slider*>(&c) != nullptr)
        return "q7slider";
    if (dynamic_cast<juce::Slider*>(&c) != nullptr)
        return "slider";
    if (dynamic_cast<juce::ToggleButton*>(&c) != nullptr)
        return "toggle";
    if (dynamic_cast<juce::TextButton*>(&c) != nullptr)
        return "button";
    if (dynamic_cast<juce::ComboBox*>(&c) != nullptr)
        return "combo";
    if (dynamic_cast<juce::Label*>(&c) != nullptr)
        return "label";
    return "other";
}

// Buttons and labels give their caption; combos and sliders give an empty string, which is why
// their table rows carry "". What a combo has selected is checked separately, through its own
// getText().
juce::String textOf(juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::Button*>(&c))
        return b->getButtonText();
    if (auto* l = dynamic_cast<juce::Label*>(&c))
        return l->getText();
    return {};
}

/** The page's children, in the order they were added, are the table's. */
void expectChildren(juce::Component& page, const std::vector<Expected>& table)
{
    // A size mismatch ends this helper here, before the loop could index past the shorter of the
    // two lists. It returns from the helper alone, so the calling test still runs on.
    ASSERT_EQ(page.getNumChildComponents(), static_cast<int>(table.size()));
    for (size_t i = 0; i < table.size(); ++i)
    {
        auto& child = *page.getChildComponent(static_cast<int>(i));
        // Names the row by index and caption, since rows for combos and sliders have no caption to
        // tell them apart.
        SCOPED_TRACE(juce::String(static_cast<int>(i)) + " " + table[i].text);
        EXPECT_EQ(kindOf(child), table[i].kind);
        EXPECT_EQ(textOf(child), table[i].text);
        EXPECT_EQ(child.getBounds(), table[i].bounds);
        // Plain labels and derived ones both pass this cast, so each caption on a page must have
        // the regular style and opaque white text.
        if (auto* label = dynamic_cast<juce::Label*>(&child))
        {
            EXPECT_EQ(label->getFont().getTypefaceStyle(), "Regular");
            EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
        }
    }
}

// Checks the editable number box at the slider's right. Width is the one measure that differs
// between sliders: 40 for the vibrato depth, 64 for the smoothing time and 60 for the other tuning
// sliders.
void expectValueBox(juce::Slider& slider, int width)
{
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ(slider.getTextBoxWidth(), width);
    EXPECT_EQ(slider.getTextBoxHeight(), 15);
    EXPECT_TRUE(slider.isTextBoxEditable());
    EXPECT_EQ(slider.findColour(juce::Slider::textBoxBackgroundColourId), juce::Colour(0xff263238));
    // The alpha byte is 00, so the expected outline is fully transparent whatever its colour part
    // says.
    EXPECT_EQ(slider.findColour(juce::Slider::textBoxOutlineColourId), juce::Colour(0x008e989b));
}

// The pages hold their sliders as juce::Slider pointers. The reference cast throws std::bad_cast
// when the slider is of another type, so a wrong control fails the test instead of yielding a null
// pointer.
q7juce::Q7Slider& q7(juce::Slider* slider)
{
    return dynamic_cast<q7juce::Q7Slider&>(*slider);
}
} // namespace

class MenuPagesTest : public SettingsMenuTest
{
protected:
    // The order is fixed: the shell is an editor of the processor that makeInstrument() builds,
    // and the menu opens inside the shell's view. The menu starts on its MIDI page, so tests of
    // other pages click a tab next.
    ZefMobileSettingsMenu& openLandscape()
    {
        makeInstrument();
        openShell(ZEFAudioProcessorEditor::landscape);
        return *openMenu();
    }

    // The page asked for must be the one shown, so click its tab first. The reference lasts until
    // the next switch to another tab, which deletes the page.
    template <typename Page> Page& pageOf(ZefMobileSettingsMenu& menu)
    {
        auto* page = dynamic_cast<Page*>(menu.getCurrentPage());
        jassert(page != nullptr);
        return *page;
    }

    /** Types into a slider's value box as a user does. */
    void typeInto(juce::Slider& slider, const juce::String& text)
    {
        // The value box is a child label of the slider, found by its type. If several children
        // matched, the last would be taken.
        q7juce::Q7Label* box = nullptr;
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<q7juce::Q7Label*>(child))
                box = label;
        ASSERT_NE(box, nullptr);
        // The click must open the box's editor before any key is sent. Ctrl+A then selects the old
        // number, so the typed text replaces it rather than joining it, and return commits the
        // entry. The final flush lets queued messages run before the caller reads the global.
        click(*box);
        ASSERT_TRUE(box->isEditing());
        window->pressKey(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
        window->type(text);
        window->pressKey(juce::KeyPress(juce::KeyPress::returnKey));
        flushMessages();
    }
};

// Compares the freshly built page with its table, then works its controls one at a time, reading
// the echoed globals between groups so that each group accounts for its own changes.
TEST_F(MenuPagesTest, TheMidiPageBuildsItsControlsAndSetsItsGlobals)
{
    auto& menu = openLandscape();
    auto& page = pageOf<ZefMobileMidiSettingsComponent>(menu);
    // Rows stand in the order the children were added, not from top to bottom: the combo at y 280
    // comes before the button at y 216. Hidden children count too, so the two remote controls have
    // rows although they are not visible.
    expectChildren(page, {{"label", "BREATH CC", {16, 16, 104, 24}},
                          {"combo", "", {120, 16, 184, 24}},
                          {"label", "GLIDE CC", {16, 48, 104, 24}},
                          {"combo", "", {120, 48, 184, 24}},
                          {"label", "VIBRATO CC", {16, 80, 104, 24}},
                          {"combo", "", {120, 80, 184, 24}},
                          {"toggle", "RECEIVE PROGRAM CHANGE", {16, 176, 288, 24}},
                          {"combo", "", {16, 280, 288, 24}},
                          {"button", "OPEN BLUETOOTH MIDI SETTINGS...", {16, 216, 288, 24}},
                          {"toggle", "USE PITCH BEND AS VIBRATO", {16, 144, 288, 24}},
                          {"q7slider", "", {120, 112, 184, 24}},
                          {"label", "VIB DEPTH", {16, 112, 104, 24}},
                          {"label", "VELMORAM REMOTE", {16, 256, 288, 24}}});
    EXPECT_FALSE(page.remoteDeviceCombo->isVisible());
    EXPECT_FALSE(page.remoteSectionLabel->isVisible());
    EXPECT_EQ(page.breathCcCombo->getText(), "02:BREATH");
    // Item index and stored value agree: index 0, "00:BANK", stores 0 and index 96, the last of
    // the 97, stores 96.
    EXPECT_EQ(page.glideCcCombo->getNumItems(), 97);
    expectValueBox(*page.vibratoDepthSlider, 40);
    // The result is dropped on purpose. Reading empties the set, so the next read reports just
    // what the lines in between have changed.
    echoedGlobals();

    ASSERT_TRUE(toolkittest::chooseInComboByClicks(*page.breathCcCombo, "00:BANK"));
    // The choice made through the popup reaches the engine by way of the message loop, so the
    // value is waited for rather than read at once.
    ASSERT_TRUE(pumpUntil([&] { return global(2) == 0.0f; }));
    // The last of 97 items lies below the list's scrolled part: chosen as
    // the list would report it.
    page.vibratoCcCombo->setSelectedItemIndex(96, juce::sendNotificationSync);
    EXPECT_EQ(global(4), 96.0f) << "AFT TOUCH";
    EXPECT_EQ(echoedGlobals(), (std::set<int>{2, 4}));

    // The program-change toggle stores only 0 or 1.
    for (const float expected : {0.0f, 1.0f, 0.0f})
    {
        // The expected values 0, 1, 0 mean the toggle starts lit: the first click turns it off.
        // Comparing the stored number as well as the lit state catches a button that changes
        // without telling the engine.
        click(*page.receiveProgramChangeToggle);
        EXPECT_EQ(global(5), expected);
        EXPECT_EQ(page.receiveProgramChangeToggle->getToggleState(), expected != 0.0f);
    }
    // Three clicks leave one entry, because the result is a set of numbers and not a list of
    // changes.
    EXPECT_EQ(echoedGlobals(), std::set<int>{5});

    // The entry lies above the slider's range and is held at its top, so 120 is stored as 100.
    typeInto(*page.vibratoDepthSlider, "120");
    EXPECT_EQ(global(24), 100.0f);

    // Bluetooth pairing goes through the desktop page's platform function;
    // its explanation covers the whole menu.
    click(*page.bluetoothMidiButton);
    auto* alert = findAlert(menu);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getMessageLabel().getText(), "Bluetooth MIDI pairing is not available on this system.");
    answer(menu, 1);
}

// Checks the default values before touching anything, then the limits of typed entries, and last
// how the smoothing choice governs the TIME slider.
TEST_F(MenuPagesTest, TheTuningPageShowsTheDefaultsAndSetsItsGlobals)
{
    auto& menu = openLandscape();
    click(*menu.tuningTabButton);
    auto& page = pageOf<ZefMobileTuningSettingsComponent>(menu);
    expectChildren(page, {{"label", "TUNING", {16, 8, 64, 24}},
                          {"q7slider", "", {112, 8, 160, 24}},
                          {"label", "Hz", {272, 8, 32, 24}},
                          {"label", "A4 =", {72, 8, 40, 24}},
                          {"q7slider", "", {64, 192, 240, 24}},
                          {"label", "TIME", {16, 192, 40, 24}},
                          {"toggle", "LPF", {152, 160, 64, 24}},
                          {"toggle", "LINEAR", {224, 160, 80, 24}},
                          {"label", "BREATH SMOOTHING", {16, 136, 288, 24}},
                          {"label", "TYPE", {16, 160, 40, 24}},
                          {"label", "TRANSPOSE", {16, 40, 88, 24}},
                          {"q7slider", "", {100, 40, 204, 24}},
                          {"label", "BYPASS FX", {16, 224, 288, 24}},
                          {"toggle", "EXCITER", {16, 248, 136, 24}},
                          {"toggle", "DOUBLING", {168, 248, 136, 24}},
                          {"toggle", "DELAY", {16, 280, 136, 24}},
                          {"toggle", "REVERB", {168, 280, 136, 24}},
                          {"label", "ANALOG", {16, 72, 64, 24}},
                          {"q7slider", "", {100, 72, 204, 24}},
                          {"toggle", "RER", {72, 160, 64, 24}},
                          {"label", "NOISE", {16, 104, 64, 24}},
                          {"q7slider", "", {100, 104, 204, 24}}});
    for (auto* slider : {page.a4Slider, page.transposeSlider, page.analogSlider, page.noiseSlider})
        expectValueBox(*slider, 60);
    expectValueBox(*page.smoothingTimeSlider, 64);

    // Compares the formatted text, not the number alone, to fix the single decimal place shown to
    // the player.
    EXPECT_EQ(page.a4Slider->getTextFromValue(page.a4Slider->getValue()), "440.0");
    EXPECT_EQ(page.transposeSlider->getValue(), 0.0);
    EXPECT_EQ(page.analogSlider->getValue(), 10.0);
    EXPECT_EQ(page.noiseSlider->getValue(), 0.0);
    EXPECT_TRUE(page.lpfSmoothingButton->getToggleState());
    // The three smoothing buttons act as one choice stored in global 7: 0 for LPF, 1 for LINEAR
    // and 2 for RER. LPF is the one lit at first, so neither of the others may be.
    EXPECT_FALSE(page.rerSmoothingButton->getToggleState() || page.linearSmoothingButton->getToggleState());
    EXPECT_EQ(page.smoothingTimeSlider->getValue(), 55.0);
    EXPECT_TRUE(page.smoothingTimeSlider->isEnabled());
    for (auto* bypass : {page.bypassExciterToggle, page.bypassDoublingToggle, page.bypassDelayToggle,
                         page.bypassReverbToggle})
        EXPECT_FALSE(bypass->getToggleState());
    echoedGlobals();

    // 450 is above the slider's top and ends as 445, both in the engine and in the displayed text.
    // The small tolerance allows for the rounding of a float.
    typeInto(*page.a4Slider, "450");
    EXPECT_NEAR(global(1), 445.0f, 1e-4);
    EXPECT_EQ(page.a4Slider->getTextFromValue(page.a4Slider->getValue()), "445.0");
    typeInto(*page.transposeSlider, "-7");
    EXPECT_EQ(global(16), -7.0f);
    // Each entry changed its own global and no other: 1 for A4, 16 for the transposition.
    EXPECT_EQ(echoedGlobals(), (std::set<int>{1, 16}));

    // RER disables and dims TIME, which still follows global 8.
    click(*page.rerSmoothingButton);
    EXPECT_EQ(global(7), 2.0f);
    EXPECT_TRUE(page.rerSmoothingButton->getToggleState());
    EXPECT_FALSE(page.lpfSmoothingButton->getToggleState());
    EXPECT_FALSE(page.smoothingTimeSlider->isEnabled());
    EXPECT_FLOAT_EQ(page.smoothingTimeSlider->getAlpha(), 0.4f);
    // Set on the engine directly, past the disabled slider, to show that the page still listens
    // while RER is chosen. The slider must read 70 at once, without a pump.
    processor->getEngine().setGlobalParameter(8, 70.0f);
    EXPECT_EQ(page.smoothingTimeSlider->getValue(), 70.0);
    // A second click on the lit button must not put it out, or no smoothing type would be shown as
    // chosen.
    click(*page.rerSmoothingButton);
    EXPECT_TRUE(page.rerSmoothingButton->getToggleState()) << "the lit choice stays lit";
    click(*page.linearSmoothingButton);
    EXPECT_EQ(global(7), 1.0f);
    EXPECT_TRUE(page.smoothingTimeSlider->isEnabled());
    EXPECT_FLOAT_EQ(page.smoothingTimeSlider->getAlpha(), 1.0f);

    click(*page.bypassDelayToggle);
    EXPECT_EQ(global(19), 1.0f);
    // Global 8 is missing although it changed above: a value set straight on the engine does not
    // count as an echo. Global 7 appears once for its several clicks.
    EXPECT_EQ(echoedGlobals(), (std::set<int>{7, 19}));
}

// Most of this page's children are hidden here: five of the twelve are visible. The test checks
// those five, and also that a hidden slider stays bound to its global.
TEST_F(MenuPagesTest, TheUserInterfacePageShowsTheKnobModeAndTheLayout)
{
    auto& menu = openLandscape();
    click(*menu.uiTabButton);
    auto& page = pageOf<ZefMobileUISettingsComponent>(menu);
    juce::StringArray shown;
    for (auto* child : page.getChildren())
        if (child->isVisible())
            shown.add(kindOf(*child) + " " + textOf(*child));
    // Sorting, with case respected, makes the comparison independent of the order the children
    // were added in. The combo's entry ends in a space because textOf() gives nothing for it.
    shown.sort(false);
    EXPECT_EQ(shown, (juce::StringArray{"combo ", "label KNOB MODE", "label UI MODE", "toggle LINEAR",
                                        "toggle ROTARY"}));
    EXPECT_EQ(page.getNumChildComponents(), 12);
    EXPECT_EQ(page.uiModeLabel->getBounds(), juce::Rectangle<int>(16, 48, 72, 24));
    EXPECT_EQ(page.uiModeCombo->getBounds(), juce::Rectangle<int>(88, 48, 168, 24));
    EXPECT_EQ(page.uiModeCombo->getNumItems(), 3);
    EXPECT_EQ(page.uiModeCombo->getText(), "LANDSCAPE");

    // The hidden controls are built, bound and kept in step.
    EXPECT_EQ(page.uiSizeCombo->getNumItems(), 5);
    // 2.5 goes in through the engine and must show in the slider, which may not become visible as
    // a result.
    processor->getEngine().setGlobalParameter(21, 2.5f);
    EXPECT_DOUBLE_EQ(page.vibratoReturnSpeedSlider->getValue(), 2.5);
    EXPECT_FALSE(page.vibratoReturnSpeedSlider->isVisible());

    EXPECT_TRUE(page.rotaryKnobModeButton->getToggleState());
    echoedGlobals();
    // Clicking the lit mode changes no value but still sends global 6, so the echo, not the stored
    // value, is what proves the click was handled.
    click(*page.rotaryKnobModeButton);
    EXPECT_TRUE(page.rotaryKnobModeButton->getToggleState()) << "the lit choice stays lit";
    EXPECT_EQ(echoedGlobals(), std::set<int>{6}) << "and is sent again";
    click(*page.linearKnobModeButton);
    EXPECT_EQ(global(6), 1.0f);
    EXPECT_FALSE(page.rotaryKnobModeButton->getToggleState());
    // The knob mode must leave the layout alone, though both are set on this page.
    EXPECT_EQ(shell->getLayout(), ZEFAudioProcessorEditor::landscape);
}

/** The editor shell as a player meets it, switched between its layouts by
    the settings pages' UI MODE combo. */
class LayoutSwitchTest : public MenuPagesTest
{
protected:
    // Opens the editor without choosing a layout, unlike openShell(), so the tests meet whichever
    // layout it starts in. The fixture's editor pointer takes ownership of what the processor
    // creates, and shell is a second, non-owning pointer to the same object.
    void openDesktopEditor()
    {
        makeInstrument();
        // Must come before the editor is created, since a running tutorial can disable the tabs
        // that these tests click.
        markFirstRunTutorialsSeen(*processor);
        editor.reset(processor->createEditorIfNeeded());
        shell = dynamic_cast<ZEFAudioProcessorEditor*>(editor.get());
        ASSERT_NE(shell, nullptr);
        window->content().addAndMakeVisible(*shell);
        wrapShell();
    }

    /** Sizes the window to the editor, as the application's window follows
        its editor: the editor counts what its window adds around it as
        taken from the screen. */
    void wrapShell() { window->content().setSize(shell->getWidth(), shell->getHeight()); }

    /** The editor's size after a switch: the layout's own size where the
        screen holds it, else the largest size of its proportions that the
        screen holds. */
    void expectEditorSizeFor(juce::Point<int> layoutSize) const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE(display, nullptr);
        // The user area leaves out taskbars and the like, so it may be smaller than the display's
        // full size.
        const auto screen = display->userArea;
        const juce::Point<int> size(shell->getWidth(), shell->getHeight());
        // Both sides must fit for the exact size to be expected. For 1024x768 on a 1280x720 area
        // the width fits but 768 exceeds 720, so the checks below apply: 960x720 passes, since its
        // height fills the area and 960/720 equals 1024/768.
        if (layoutSize.x <= screen.getWidth() && layoutSize.y <= screen.getHeight())
        {
            EXPECT_EQ(size, layoutSize);
            return;
        }
        EXPECT_LE(size.x, screen.getWidth()) << "on " << screen.toString();
        EXPECT_LE(size.y, screen.getHeight()) << "on " << screen.toString();
        // At least one side must reach the screen's edge; otherwise a larger size of the same
        // shape would still fit.
        EXPECT_TRUE(size.x == screen.getWidth() || size.y == screen.getHeight())
            << size.toString() << " on " << screen.toString();
        // The tolerance covers whole-pixel rounding. 480x852 fitted to a height of 720 is 405.6
        // wide; at 406 the ratio is 0.5639 against 0.5634.
        EXPECT_NEAR(static_cast<double>(size.x) / size.y, static_cast<double>(layoutSize.x) / layoutSize.y, 0.01);
    }

    /** Opens the settings of the view shown, as its gear or settings button
        does, and returns the page that holds the UI MODE combo: the desktop
        page, or the UI page of a small-screen menu. */
    ZefSettingsComponentBase* openPageWithLayoutCombo()
    {
        // The play view keeps its settings in an overlay of its own, so it is handled first. The
        // other views show theirs as a direct child, which the search below finds by type.
        if (auto* play = shell->getPlayView())
        {
            play->getPanel().onSettingsClicked();
            return dynamic_cast<ZefSettingsComponentBase*>(play->getSettingsOverlay());
        }
        view().showSettings(true);
        for (auto* child : view().getChildren())
        {
            if (auto* menu = dynamic_cast<ZefMobileSettingsMenu*>(child))
            {
                // The menu opens on its MIDI page, so the UI tab has to be clicked before the
                // current page is the one with the combo.
                click(*menu->uiTabButton);
                return menu->getCurrentPage();
            }
            if (auto* page = dynamic_cast<ZEFSettingsComponent*>(child))
                return page;
        }
        // Reached when no settings child was found. Callers assert on the result before using it.
        return nullptr;
    }

    /** The view the layout shows: in the desktop layout the full editor or
        the play view, by the processor's UI-mode flag. */
    juce::Component* expectedView(ZEFAudioProcessorEditor::Layout layout) const
    {
        if (layout == ZEFAudioProcessorEditor::landscape)
            return shell->getLandscapeView();
        if (layout == ZEFAudioProcessorEditor::portrait)
            return shell->getPortraitView();
        // The casts give both branches one pointer type, which the conditional expression needs,
        // as the two views are of different classes.
        return processor->uiModeFlag.load() != 0 ? static_cast<juce::Component*>(shell->getFullEditor())
                                                 : static_cast<juce::Component*>(shell->getPlayView());
    }
};

// Makes six switches: the round of three, once with the full editor as the desktop view and once
// with the play view. Each step opens the settings from the view the previous step left, so the
// combo is tried from each kind of view.
TEST_F(LayoutSwitchTest, TheUiModeComboTakesEveryViewThroughEveryLayoutAndBack)
{
    openDesktopEditor();
    ASSERT_NE(shell->getFullEditor(), nullptr) << "the editor opens in the desktop layout";

    struct Switch
    {
        const char* choice;
        ZEFAudioProcessorEditor::Layout layout;
        juce::Point<int> editorSize; ///< where the screen holds it
    };
    // The order matters: the round ends in the desktop layout, so it closes on the view it began
    // with.
    const Switch round[] = {{"LANDSCAPE", ZEFAudioProcessorEditor::landscape, {852, 480}},
                            {"PORTRAIT", ZEFAudioProcessorEditor::portrait, {480, 852}},
                            {"DESKTOP", ZEFAudioProcessorEditor::desktop, {1024, 768}}};
    // Round from the full editor, then from the play view.
    for (const std::uint8_t uiMode : {std::uint8_t(1), std::uint8_t(0)})
    {
        // The flag is stored before the layout is set, because it decides which desktop view is
        // expected. The first pass uses 1, the full editor, and the second 0, the play view.
        processor->uiModeFlag.store(uiMode);
        shell->setUIType(ZEFAudioProcessorEditor::desktop, false);
        for (const auto& step : round)
        {
            SCOPED_TRACE(juce::String(uiMode == 1 ? "full editor" : "play view") + ", to " + step.choice);
            auto* page = openPageWithLayoutCombo();
            ASSERT_NE(page, nullptr);
            auto& combo = *page->uiModeCombo;
            ASSERT_TRUE(combo.isShowing());
            ASSERT_TRUE(page->uiModeLabel->isShowing());
            EXPECT_EQ(page->uiModeLabel->getText(), "UI MODE");
            // Uses the layout's enum value as an item index, so the combo's items must stay in the
            // order of the enum, and the selected text must be that of the present layout.
            EXPECT_EQ(combo.getItemText(static_cast<int>(shell->getLayout())), combo.getText());
            // Nothing else on the page lies over the label or the combo.
            for (auto* other : page->getChildren())
                if (other != &combo && other != page->uiModeLabel && other->isVisible()) {
                    for (auto* shown : {static_cast<juce::Component*>(&combo),
                                        static_cast<juce::Component*>(page->uiModeLabel)})
                        EXPECT_FALSE(other->getBounds().intersects(shown->getBounds()))
                            << textOf(*other).toStdString() << " " << other->getBounds().toString();
                }
            EXPECT_EQ(toolkittest::captionFaults(*page), std::vector<std::string>{});

            // The switch deletes the view and its open page.
            juce::Component::SafePointer<juce::Component> shownPage(page);
            ASSERT_TRUE(toolkittest::chooseInComboByClicks(combo, step.choice));
            // Waits for both effects, since the switch finishes in the message loop: the new
            // layout is in force and the old page is gone.
            ASSERT_TRUE(pumpUntil([&] { return shell->getLayout() == step.layout && shownPage == nullptr; }))
                << "layout " << shell->getLayout() << (shownPage != nullptr ? ", the page still open" : "");
            auto* shownView = shell->getCurrentView();
            ASSERT_NE(shownView, nullptr);
            EXPECT_EQ(shownView, expectedView(step.layout));
            expectEditorSizeFor(step.editorSize);
            // To the pixel where the editor has the view's proportions; a
            // size fitted to the screen may round the view's height.
            const auto scaled = shell->getLocalArea(shownView, shownView->getLocalBounds().toFloat());
            EXPECT_NEAR(scaled.getWidth(), shell->getWidth(), 0.01) << "the view fills the editor";
            EXPECT_NEAR(scaled.getHeight(), shell->getHeight(), 1.0) << "the view fills the editor";
            EXPECT_EQ(processor->savedUiType.load(), static_cast<int>(step.layout));
            // Last in the step, so that the window has the editor's new size before the next step
            // clicks in it.
            wrapShell();
        }
    }
}

// Leaves the play view through each small-screen layout, comes back, and then presses a bank key.
// It passes only if the rebuilt panel receives the key, although the component that held the focus
// was deleted with its view.
TEST_F(LayoutSwitchTest, ThePlayViewTheUiModeComboBringsBackTakesThePanelsKeys)
{
    openDesktopEditor();
    // As the application's window does, the window takes the focus itself
    // when nothing in it asks for it.
    window->content().setWantsKeyboardFocus(true);
    processor->uiModeFlag.store(0);
    // Starts at program 0, so that reaching 8 and then 16 takes a real change each time.
    processor->setCurrentProgram(0);
    shell->setUIType(ZEFAudioProcessorEditor::desktop, false);

    // BANK 2 after the landscape view, BANK 3 after the portrait view.
    const struct
    {
        // A bank holds eight programs: bank 2 begins at (2 - 1) * 8 = 8 and bank 3 at (3 - 1) * 8
        // = 16. Different banks keep the first round's result from satisfying the second.
        const char* layout;
        unsigned long bankKey;
        int program;
    } rounds[] = {{"LANDSCAPE", XK_2, 8}, {"PORTRAIT", XK_3, 16}};
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round.layout);
        for (const juce::String choice : {round.layout, "DESKTOP"})
        {
            auto* page = openPageWithLayoutCombo();
            ASSERT_NE(page, nullptr);
            juce::Component::SafePointer<juce::Component> shownPage(page);
            // The combo holds the focus, as the player's click leaves it, and
            // goes with the view. Chosen without its menu: on a display
            // without a window manager, nobody gives the focus back to the
            // window once the menu's own window has taken it.
            auto& combo = *page->uiModeCombo;
            // Asserted on the next line because the test would prove nothing if the focus lay
            // outside the view about to be deleted.
            combo.grabKeyboardFocus();
            ASSERT_TRUE(combo.hasKeyboardFocus(false));
            // The item is found by its text. Its change notice is sent asynchronously, so the page
            // outlives this loop, which still reads the combo after selecting; the deletion comes
            // in the pump below.
            for (int item = 0; item < combo.getNumItems(); ++item)
                if (combo.getItemText(item) == choice)
                    combo.setSelectedItemIndex(item);
            ASSERT_TRUE(pumpUntil([&] { return shownPage == nullptr; })) << choice;
        }
        ASSERT_NE(shell->getPlayView(), nullptr);
        EXPECT_TRUE(vlm::test::panelKeyChoosesProgram(shell->getPlayView()->getPanel(), processor->getEngine(),
                                                      round.bankKey, round.program));
    }
}

// Asks each slider's provider which component its keyboard should open in. Inside a shell this is
// the view holding the menu, not the menu or page.
TEST_F(MenuPagesTest, KeyboardParentsAreTheComponentHoldingTheMenu)
{
    auto& menu = openLandscape();
    auto& midi = pageOf<ZefMobileMidiSettingsComponent>(menu);
    // Makes sure a provider is set before the next line calls it.
    ASSERT_TRUE(q7(midi.vibratoDepthSlider).getKeyboardParentProvider());
    EXPECT_EQ(q7(midi.vibratoDepthSlider).getKeyboardParentProvider()(), &view());

    click(*menu.tuningTabButton);
    auto& tuning = pageOf<ZefMobileTuningSettingsComponent>(menu);
    for (auto* slider : {tuning.a4Slider, tuning.transposeSlider, tuning.smoothingTimeSlider})
        EXPECT_EQ(q7(slider).getKeyboardParentProvider()(), &view());
    for (auto* slider : {tuning.analogSlider, tuning.noiseSlider})
        EXPECT_FALSE(q7(slider).getKeyboardParentProvider()) << "the slider's own: none set";

    // Without a parent of the menu, or of the page, there is none.
    ZefMobilePTSettingsComponent loose(*processor);
    auto& looseMidi = *dynamic_cast<ZefMobileMidiSettingsComponent*>(loose.getCurrentPage());
    EXPECT_EQ(q7(looseMidi.vibratoDepthSlider).getKeyboardParentProvider()(), nullptr);
    ZefMobileTuningSettingsComponent alone(*processor);
    EXPECT_EQ(q7(alone.a4Slider).getKeyboardParentProvider()(), nullptr);
}

// Lets a connection fail for real, then reports a failure by hand while another page is shown, to
// prove that the alert comes from the MIDI page and not from the menu.
TEST_F(MenuPagesTest, ARemoteDeviceFailureGivesOneAlertOverTheWholeMenu)
{
    // Set before the connection is asked for, so the fake device never gives an answer and the
    // attempt fails. The wait below is long because that failure takes time to be declared.
    device.silent = true;
    auto& menu = openLandscape();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(pumpUntil([&] { return findAlert(menu) != nullptr; }, 10000));
    // Gives a second alert, if one were queued, the chance to appear before the count.
    flushMessages();
    int alerts = 0;
    for (auto* child : menu.getChildren())
        alerts += dynamic_cast<q7juce::Q7AlertComponent*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(alerts, 1) << "the MIDI page reports it; the menu is no listener";
    auto* alert = findAlert(menu);
    EXPECT_EQ(alert->getMessageLabel().getText(), "The selected MIDI device is not VELMORAM.");
    EXPECT_EQ(alert->getBounds(), menu.getLocalBounds());
    answer(menu, 1);

    // On the reset page, which follows nothing, no alert comes.
    click(*menu.resetTabButton);
    ASSERT_NE(dynamic_cast<ZefMobileResetSettingsComponent*>(menu.getCurrentPage()), nullptr);
    // Calls the listeners directly instead of waiting for another failed connection, so the result
    // can be checked at once.
    processor->getEngine().callListeners([](ZefManagerListener& l) { l.remoteDeviceConnectionFailed(); });
    EXPECT_EQ(findAlert(menu), nullptr);
}

// Guards against controls that send their starting values while being built. Pages are created and
// deleted with a device connected, and then neither the engine's echoes nor the device may show
// any traffic.
TEST_F(MenuPagesTest, BuildingMenusAndPagesChangesNothing)
{
    makeInstrument();
    connectDevice();
    openShell(ZEFAudioProcessorEditor::portrait);
    // Empties what connecting and opening have produced, so the later check covers the menus
    // alone.
    echoedGlobals();
    const auto before = processor->getRemoteOutputIdentifier();
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // MIDI comes last because the menu already opens on it: by then its first page is deleted, and
    // the click builds a second one.
    for (auto* tab : {menu->tuningTabButton, menu->uiTabButton, menu->resetTabButton, menu->cloudTabButton,
                      menu->testTabButton, menu->midiTabButton})
        click(*tab);
    // A landscape menu outside any view, beside the portrait one in the shell, must be just as
    // silent.
    ZefMobileLSSettingsComponent other(*processor);
    flushMessages();
    // Waits a little longer than a flush, so that anything sent with a delay would also be caught.
    toolkittest::pump(100);
    EXPECT_TRUE(echoedGlobals().empty());
    EXPECT_TRUE(deviceGlobals().empty());
    EXPECT_TRUE(device.getReceived().empty());
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), before);
    EXPECT_EQ(shell->getLayout(), ZEFAudioProcessorEditor::portrait);
}
