/*
 * Checks what an editor view lays over its controls: the section pages, the external source
 * picker, the program list, the settings and the on-screen keyboard. The fixture puts a fresh view
 * into a test window for each test; presses go through that window, and the results are read from
 * the view's accessors, its LED values and the order of its child components. The last two tests
 * run a small tutorial script, built as JSON by the helpers, and follow its current step to see
 * which events the view posts and which overlays it refuses to open.
 */
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/ControlsTestView.h"
#include "ui/editors/ZefSectionPageFactory.h"

using namespace vlm::test;
using toolkittest::TestWindow;

namespace
{
class EditorOverlaysTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the view below is built on its processor.
        EditorTest::SetUp();
        window = std::make_unique<TestWindow>(1024, 768);
        view = std::make_unique<ControlsTestView>(*processor);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
    }

    void TearDown() override
    {
        // Taken down in reverse order: the view leaves while its parent window and the processor
        // it refers to still exist.
        view.reset();
        window.reset();
        EditorTest::TearDown();
    }

    // The click position is in the button's own coordinates, so it holds wherever the button sits
    // in the view.
    void press(juce::Button& button) { window->click(button, button.getLocalBounds().getCentre()); }
    juce::TextButton& pageButton(int page) { return view->pages[static_cast<size_t>(page)]; }

    float pageLed(int page) const { return view->pageLedControls[static_cast<size_t>(page)].getValue(); }
    std::pair<float, float> sourceLeds() const
    {
        return {view->sourceLeds[0].getValue(), view->sourceLeds[1].getValue()};
    }
    // A higher index is nearer the front; a component that is not a child of the view gives -1.
    int zOrder(juce::Component* c) const { return view->getIndexOfChildComponent(c); }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<ControlsTestView> view;
};

/** A script whose steps all run on the desktop, with the card out of the
    way of the test view's buttons. */
juce::String script(const juce::String& steps)
{
    // The steps are pasted into the JSON array as they are, so a caller joining several has to
    // supply the commas.
    return R"({"id": "test", "layouts": ["desktop"], "steps": [)" + steps + "]}";
}

juce::String step(const juce::String& id, const juce::String& rest)
{
    // The extra properties get their leading comma only when there are some, so a bare
    // step("done", {}) is still valid JSON. The card spans x 700 to 1000 and y 620 to 740, which
    // fits the 1024 x 768 window.
    return R"({"id": ")" + id + R"(", "advance": "events", "desktop": {"card": {"x": 700, "y": 620, "w": 300, "h": 120}})" +
           (rest.isEmpty() ? juce::String() : ", " + rest) + "}";
}

juce::String currentStep(ControlsTestView& view)
{
    // Without a current step a readable text is returned, so a failed comparison prints it instead
    // of following a null pointer.
    const auto* s = view.player()->getCurrentStep();
    return s != nullptr ? s->id : juce::String("(none)");
}
} // namespace

TEST_F(EditorOverlaysTest, PageButtonsOpenPagesAtTheAnchorAndSwitchTheSource)
{
    // Selected beforehand so that the -1 expected after the press shows a clearing and not merely
    // the initial state.
    engine().selectParameter(3);
    press(pageButton(0));
    auto* page = view->page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getName(), "VCO0");
    EXPECT_EQ(page->getBounds(), view->anchor.getBounds()) << "at the anchor, in its own 288 x 288";
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isTimerRunning()) << "a page runs its own change pump";
    EXPECT_EQ(engine().getSelectedParameter(), -1) << "opening a page clears the selection";
    EXPECT_EQ(pageLed(0), 1.0f);
    EXPECT_EQ(sourceLeds(), std::make_pair(1.0f, 0.0f));
    // Both transfer buttons are expected above the page, with the receive button in front of the
    // send button.
    EXPECT_GT(zOrder(&view->send), zOrder(page));
    EXPECT_GT(zOrder(&view->receive), zOrder(&view->send));

    // The open source page again: the other source, on a new page.
    press(pageButton(0));
    EXPECT_EQ(view->source(), 1);
    ASSERT_NE(view->page(), nullptr);
    EXPECT_EQ(view->page()->getName(), "VCO1");
    EXPECT_EQ(sourceLeds(), std::make_pair(0.0f, 1.0f));

    // The source buttons switch only to the other source.
    press(view->sources[1]);
    EXPECT_EQ(view->page()->getName(), "VCO1");
    // Source 1 was showing already, so its own button left VCO1 in place; this press is a real
    // switch back.
    press(view->sources[0]);
    EXPECT_EQ(view->page()->getName(), "VCO0");

    // Another source page keeps the source.
    press(pageButton(2));
    // The digit is the source chosen on the VCO page before, carried over to the new page.
    EXPECT_EQ(view->page()->getName(), "VCA0");
    EXPECT_EQ(pageLed(0), 0.0f);
    EXPECT_EQ(pageLed(2), 1.0f);

    // Pages 4 to 7 edit both sources; opening the open one changes nothing.
    press(pageButton(5));
    // Kept to compare addresses later: the same pointer means that no new page was put in its
    // place.
    auto* fx = view->page();
    EXPECT_EQ(fx->getName(), "FX0");
    EXPECT_EQ(sourceLeds(), std::make_pair(1.0f, 1.0f));
    // A marker: opening a page resets the selection to -1, so a 7 that survives the next two
    // presses shows that neither opened one.
    engine().selectParameter(7);
    press(pageButton(5));
    press(view->sources[1]);
    EXPECT_EQ(view->page(), fx);
    // The source stays 0 although both source LEDs are lit and the button of source 1 was pressed.
    EXPECT_EQ(view->source(), 0);
    EXPECT_EQ(engine().getSelectedParameter(), 7);
    EXPECT_EQ(pageLed(2), 0.0f);
    EXPECT_EQ(pageLed(5), 1.0f);
}

TEST_F(EditorOverlaysTest, TheSectionPageTableNamesEveryPage)
{
    // The position in both tables is the page number, so they need an entry for each page the loop
    // visits. Short and component names need not match: page 4 is "vib" but "VIBEFF1", the last
    // digit being the source passed in.
    const char* names[] = {"vco", "vcf", "vca", "breath", "vib", "fx", "master", "meter"};
    const char* components[] = {"VCO1", "VCF1", "VCA1", "BREATH1", "VIBEFF1", "FX1", "MASTER1", "METER1"};
    for (int page = 0; page < ZefSectionPageFactory::numPages; ++page)
    {
        EXPECT_EQ(ZefSectionPageFactory::pageName(page), names[page]);
        EXPECT_EQ(ZefSectionPageFactory::pageForName(names[page]), page);
        EXPECT_EQ(ZefSectionPageFactory::componentName(page, 1), components[page]);
        auto made = ZefSectionPageFactory::create(page, *processor, 1);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getWidth(), 288);
        EXPECT_EQ(made->getHeight(), 288);
    }
    // Values outside the table have fixed answers: an empty name for the page after the last, -1
    // for an unknown name and a null pointer for a negative page.
    EXPECT_EQ(ZefSectionPageFactory::pageName(8), "");
    EXPECT_EQ(ZefSectionPageFactory::pageForName("settings"), -1);
    EXPECT_TRUE(ZefSectionPageFactory::create(-1, *processor, 0) == nullptr);
}

TEST_F(EditorOverlaysTest, ThePickerTakesTheAnchorHidesTheKeyboardAndClosesWhenAsked)
{
    // The keyboard has to be showing first, or neither its hiding nor its return could be
    // observed.
    press(view->keyboardToggle);
    ASSERT_TRUE(view->keyboard.isVisible());

    ASSERT_TRUE(view->showExtSrcPicker(true));
    auto* picker = view->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getBounds(), view->anchor.getBounds());
    EXPECT_FALSE(view->keyboard.isVisible());
    // Opening alone styles the knobs and synchronises the picker once each, before a pump pass has
    // run.
    EXPECT_EQ(picker->knobStyleUpdates, 1);
    EXPECT_EQ(picker->syncs, 1);
    EXPECT_TRUE(picker->presets.hasKeyboardFocus(true)) << "its presets have rows";
    EXPECT_GT(zOrder(&view->send), zOrder(picker)) << "the transfer buttons stay above";

    view->pass();
    EXPECT_EQ(picker->syncs, 2) << "every pump pass";
    // No pass follows this call, so a higher count means that the style was pushed from within the
    // change itself.
    engine().setGlobalParameter(ZefGlobals::knobDragMode, 1.0f);
    EXPECT_GT(picker->knobStyleUpdates, 1) << "the knob mode at once";
    EXPECT_TRUE(view->showExtSrcPicker(true));
    EXPECT_EQ(view->pickersMade, 1) << "an open picker is reused";

    // The picker asks to be closed from its own handlers: it closes once the
    // call is back.
    picker->onCloseRequested();
    // Still open straight after the request: deleting the picker here would destroy the object
    // whose callback is running. The pumped message loop does the closing, and the picker pointer
    // must not be used after that.
    EXPECT_TRUE(view->isExtSrcPickerOpen());
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return !view->isExtSrcPickerOpen(); }));
    EXPECT_TRUE(view->keyboard.isVisible()) << "the keyboard is given back";

    // A picker without presets focuses its banks; one that keeps the
    // keyboard leaves it alone.
    view->pickerPresetRows = 0;
    // Set while no picker is open, because the next one is to be opened with these settings.
    view->pickerHidesKeyboard = false;
    ASSERT_TRUE(view->showExtSrcPicker(true));
    EXPECT_TRUE(view->picker()->banks.hasKeyboardFocus(true));
    EXPECT_TRUE(view->keyboard.isVisible());
    view->showExtSrcPicker(false);
    EXPECT_TRUE(view->keyboard.isVisible());
}

TEST_F(EditorOverlaysTest, ThePickerNeedsAnAreaAndASelector)
{
    // A default-constructed component has zero width and height, which counts as no area just as a
    // null anchor does.
    juce::Component emptyAnchor;
    view->setAnchor(&emptyAnchor);
    EXPECT_FALSE(view->showExtSrcPicker(true));
    view->setAnchor(nullptr);
    EXPECT_FALSE(view->showExtSrcPicker(true));
    // Both refusals came before a picker was made, not after one had been made and thrown away.
    EXPECT_EQ(view->pickersMade, 0);

    // With a usable anchor back in place, the refusals below can come only from the kind of
    // component made.
    view->setAnchor(&view->anchor);
    // The baseline for the loop: a rejected component must not stay behind as a child of the view.
    const int children = view->getNumChildComponents();
    for (auto kind : {ControlsTestView::PickerKind::none, ControlsTestView::PickerKind::plainComponent})
    {
        view->pickerKind = kind;
        EXPECT_FALSE(view->showExtSrcPicker(true));
        EXPECT_FALSE(view->isExtSrcPickerOpen());
        EXPECT_EQ(view->getNumChildComponents(), children);
    }
}

TEST_F(EditorOverlaysTest, OnlyTheVcoPageKeepsAnOpenPicker)
{
    // Starting on another page makes the next press open the VCO page instead of switching its
    // source.
    press(pageButton(1));
    ASSERT_TRUE(view->showExtSrcPicker(true));
    press(pageButton(0));
    EXPECT_TRUE(view->isExtSrcPickerOpen());
    EXPECT_GT(zOrder(view->picker()), zOrder(view->page())) << "the picker stays above the new page";
    for (int page = 1; page < ZefSectionPageFactory::numPages; ++page)
    {
        // Each round needs a VCO page and an open picker again, since the previous round ended
        // with the picker closed. In the first round VCO is already open and this press just
        // switches the source.
        press(pageButton(0));
        ASSERT_TRUE(view->showExtSrcPicker(true));
        press(pageButton(page));
        EXPECT_FALSE(view->isExtSrcPickerOpen()) << page;
    }
}

TEST_F(EditorOverlaysTest, TheProgramListAndTheSettingsCoverTheViewInOrder)
{
    press(view->writeButton);
    auto* list = view->list();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->writeMode);
    EXPECT_TRUE(view->listInWriteMode());
    EXPECT_EQ(list->getBounds(), view->getLocalBounds());
    // Asks for the other mode while the write list is showing; the same object has to come back.
    view->showProgramList(true, false);
    EXPECT_EQ(view->list(), list) << "a shown list keeps its mode";

    // The list's own close action.
    const int destroyedBefore = TestProgramList::destroyed;
    // The list is destroyed during this call, so its pointer is dead afterwards.
    EXPECT_TRUE(list->close());
    EXPECT_EQ(view->list(), nullptr);
    EXPECT_EQ(TestProgramList::destroyed, destroyedBefore + 1);
    TestProgramList loose(false);
    EXPECT_FALSE(loose.close()) << "outside an editing view";

    // Opening an overlay closes the picker.
    ASSERT_TRUE(view->showExtSrcPicker(true));
    press(view->listButton);
    ASSERT_NE(view->list(), nullptr);
    EXPECT_FALSE(view->list()->writeMode);
    EXPECT_FALSE(view->isExtSrcPickerOpen());
    view->handleButton(&view->settings); // the list covers the button
    ASSERT_NE(view->settingsOverlay(), nullptr);
    EXPECT_EQ(view->settingsOverlay()->getBounds(), view->getLocalBounds());

    // Front to back: the tutorial overlay (none here), the list, the settings,
    // the keyboard, the transfer buttons, the picker.
    view->pickerHidesKeyboard = false;
    view->keyboard.setVisible(true);
    // The picker is opened last and still has to end up lowest: the order follows the kind of
    // overlay, not the time of opening.
    view->showExtSrcPicker(true);
    EXPECT_LT(zOrder(view->picker()), zOrder(&view->send));
    EXPECT_LT(zOrder(&view->send), zOrder(&view->receive));
    EXPECT_LT(zOrder(&view->receive), zOrder(&view->keyboard));
    EXPECT_LT(zOrder(&view->keyboard), zOrder(view->settingsOverlay()));
    EXPECT_LT(zOrder(view->settingsOverlay()), zOrder(view->list()));
    EXPECT_EQ(zOrder(view->list()), view->getNumChildComponents() - 1);

    view->showSettings(false);
    view->showProgramList(false, false);
    EXPECT_EQ(view->settingsOverlay(), nullptr);
    EXPECT_EQ(view->list(), nullptr);

    // Factories that make nothing leave the overlays closed.
    view->makeList = view->makeSettings = false;
    // The factories are switched off by now, so both presses must leave a null overlay.
    press(view->listButton);
    press(view->settings);
    EXPECT_EQ(view->list(), nullptr);
    EXPECT_EQ(view->settingsOverlay(), nullptr);
}

TEST_F(EditorOverlaysTest, TheKeyboardButtonTogglesTheKeyboard)
{
    EXPECT_FALSE(view->keyboard.isVisible()) << "hidden when the view is finished";
    press(view->keyboardToggle);
    EXPECT_TRUE(view->keyboard.isVisible());
    // With no overlay open, the last child index is the very front.
    EXPECT_EQ(zOrder(&view->keyboard), view->getNumChildComponents() - 1);
    press(view->keyboardToggle);
    EXPECT_FALSE(view->keyboard.isVisible());
}

TEST_F(EditorOverlaysTest, SectionPageButtonsPostClosedAndOpenedEvents)
{
    // Each step waits for the events the next press must post; a step jumps
    // to "wrong" on an event that must not come.
    ASSERT_TRUE(view->startScript(script(step("first", R"("events": ["vco.opened"], "onEvent": {"vco.closed": "wrong"})") +
                                         "," + step("second", R"("events": ["vco.closed", "vcf.opened"])") + "," +
                                         step("again", R"("events": ["vcf.opened"], "onEvent": {"vcf.closed": "wrong"})") +
                                         "," + step("done", {}) + "," + step("wrong", {}))));
    // No page was open, so there is nothing to close; a "vco.closed" here would lead to "wrong".
    press(pageButton(0));
    EXPECT_EQ(currentStep(*view), "second");
    EXPECT_EQ(view->currentPageName(), "vco");
    // Changing pages has to post both events the step lists, the closing of the old page and the
    // opening of the new one.
    press(pageButton(1));
    EXPECT_EQ(currentStep(*view), "again");
    // Switching the source puts up a new page but counts as opening only: "vcf.closed" would jump
    // to "wrong" instead of "done".
    press(pageButton(1));
    EXPECT_EQ(currentStep(*view), "done");
    EXPECT_EQ(view->page()->getName(), "VCF1") << "the open source page again: the other source";
}

TEST_F(EditorOverlaysTest, ARunningTutorialGatesTheSettingsAndTheProgramList)
{
    // The last step waits for an event that this test does not post, which holds the script there
    // until the player is stopped.
    ASSERT_TRUE(view->startScript(
        script(step("list", R"("place": "main", "events": ["programList.opened"])") + "," +
               step("settings", R"("place": "settings", "events": ["audio.opened"], "onEvent": {"settings.opened": "audio"})") +
               "," + step("audio", R"("place": "settings", "events": ["audio.opened"])") + "," +
               step("end", R"("events": ["never"])"))));

    // The step waits for the program list: the settings and the write list
    // stay closed, and nothing is posted.
    EXPECT_FALSE(view->isTutorialActionAllowed("settings.opened"));
    press(view->settings);
    // The write list is refused even though the step waits for the program list; the plain list
    // button below is let through.
    press(view->writeButton);
    EXPECT_EQ(view->settingsOverlay(), nullptr);
    EXPECT_EQ(view->list(), nullptr);
    EXPECT_EQ(currentStep(*view), "list");
    press(view->listButton);
    EXPECT_EQ(currentStep(*view), "settings") << "\"programList.opened\" was posted";
    EXPECT_EQ(view->list(), nullptr) << "the next step leads elsewhere: the list closed again";

    // The step's place is the settings: they open and "settings.opened" is
    // posted (the step jumps on it).
    EXPECT_TRUE(view->isTutorialActionAllowed("settings.opened"));
    press(view->settings);
    auto* settings = view->settingsOverlay();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(currentStep(*view), "audio");

    // The gating of the settings page's controls follows the step.
    EXPECT_TRUE(settings->close.isEnabled());
    // The step waits for "audio.opened", so the controls leading to the audio panel stay usable
    // while the other tabs are locked.
    EXPECT_TRUE(settings->audioTab.isEnabled());
    EXPECT_TRUE(settings->audioDevice.isEnabled());
    EXPECT_FALSE(settings->midiTab.isEnabled());
    EXPECT_FALSE(settings->uiTab.isEnabled());
    EXPECT_FALSE(settings->layoutCombo.isEnabled()) << "a layout switch would delete the view";
    settings->showAudioSettingsComponent(true);
    // Disabled by hand, so that finding it enabled after the next step shows that the gating
    // turned it on again.
    settings->panelClose.setEnabled(false);
    view->postTutorialEvent("audio.opened");
    EXPECT_EQ(currentStep(*view), "end");
    EXPECT_FALSE(settings->audioTab.isEnabled()) << "the last step does not lead to the audio panel";
    EXPECT_FALSE(settings->audioDevice.isEnabled());
    EXPECT_TRUE(settings->panelClose.isEnabled());

    view->player()->stop();
    // Applies the gating afresh now that no step is active, which must release whatever the last
    // step had locked.
    view->updateTutorialGatedControls();
    for (auto* b : {&settings->close, &settings->audioTab, &settings->audioDevice, &settings->midiTab, &settings->uiTab})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(settings->layoutCombo.isEnabled());
    EXPECT_TRUE(view->isTutorialActionAllowed("anything"));
}
