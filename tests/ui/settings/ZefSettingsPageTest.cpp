/*
 * Drives the desktop settings page through real clicks, typed text and combo choices, and compares
 * three results: the engine's globals, the parameter messages echoed for them, and what the page
 * shows. A test typically makes the instrument first, then opens a page on it, because the page
 * takes its starting values from the processor. Echoes are collected and emptied by the same call,
 * so several tests make that call once beforehand to discard earlier traffic. Later tests put the
 * page inside the real desktop editor, where closing, tutorial gating and the audio panel depend
 * on the surrounding view. The last one destroys the page and looks at what was saved.
 */
#include "tests/ui/settings/SettingsTestSupport.h"

#include "engine/ZefGlobals.h"
#include "processor/ParameterMessages.h"
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

using namespace vlm::test;

namespace
{
// Looks through the direct children only and returns the first label whose text matches exactly,
// line breaks included. The result is null when nothing matches, so callers assert on it before
// use.
juce::Label* findLabel(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            return label;
    return nullptr;
}

/** The instrument's editor in the desktop layout, shown in the test window,
    with the full editor as its view; the instrument forgets it at the end. */
class ShownDesktopEditor
{
public:
    // A failed cast leaves view null instead of failing here, since a constructor cannot use the
    // ASSERT macros. Tests therefore assert on view before they use it.
    ShownDesktopEditor(ZEFAudioProcessor& owner, juce::Component& content)
        : processor(owner), editor(owner.createEditorIfNeeded())
    {
        if (auto* shell = dynamic_cast<ZEFAudioProcessorEditor*>(editor.get()))
        {
            content.addAndMakeVisible(*shell);
            view = shell->getFullEditor();
        }
    }
    // The body runs before the members are destroyed, so the processor is told while the editor
    // still exists. The unique_ptr deletes the editor afterwards.
    ~ShownDesktopEditor() { processor.editorBeingDeleted(editor.get()); }

    /** The desktop settings page the view shows, or null. */
    ZEFSettingsComponent* settingsPage() const
    {
        // Requires view to be set. The search runs afresh on each call, because the page comes and
        // goes as the view opens and closes it.
        for (auto* child : view->getChildren())
            if (auto* page = dynamic_cast<ZEFSettingsComponent*>(child))
                return page;
        return nullptr;
    }

    // Used again in the destructor, so the processor has to outlive this object.
    ZEFAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Points into the editor and is not owned; it becomes invalid when the editor is deleted.
    ZefMainLargeComponent* view = nullptr;
};
} // namespace

TEST_F(SettingsPageTest, ANewPageShowsTheEnginesValuesAndHidesWhatNoPageOffers)
{
    makeInstrument();
    auto& page = openPage();

    EXPECT_EQ(page.breathCcCombo->getText(), "02:BREATH");
    EXPECT_EQ(page.glideCcCombo->getText(), "05:PORTA TIME");
    EXPECT_EQ(page.vibratoCcCombo->getText(), "01:MODULATION");
    // An item's index is the value it stands for: indices 0 to 95 are controllers, where 31 has no
    // name and shows its bare number, and index 96 is the extra AFT TOUCH entry. That makes 97
    // items.
    EXPECT_EQ(page.breathCcCombo->getNumItems(), 97);
    EXPECT_EQ(page.breathCcCombo->getItemText(96), "AFT TOUCH");
    EXPECT_EQ(page.breathCcCombo->getItemText(31), "31");
    EXPECT_EQ(page.breathCcCombo->getItemText(95), "95:PHASER");
    EXPECT_TRUE(page.receiveProgramChangeToggle->getToggleState());
    EXPECT_TRUE(page.pitchBendVibratoToggle->getToggleState());
    EXPECT_TRUE(page.rotaryKnobModeButton->getToggleState());
    EXPECT_FALSE(page.linearKnobModeButton->getToggleState());
    EXPECT_TRUE(page.lpfSmoothingButton->getToggleState());
    EXPECT_FALSE(page.rerSmoothingButton->getToggleState());
    EXPECT_TRUE(page.smoothingTimeSlider->isEnabled());
    EXPECT_TRUE(page.accuracyMediumButton->getToggleState());
    EXPECT_FALSE(page.accuracyHighButton->getToggleState());
    for (auto* bypass : {page.bypassExciterToggle, page.bypassDoublingToggle, page.bypassDelayToggle,
                         page.bypassReverbToggle})
        EXPECT_FALSE(bypass->getToggleState());
    EXPECT_DOUBLE_EQ(page.a4Slider->getValue(), 440.0);
    EXPECT_DOUBLE_EQ(page.analogSlider->getValue(), 10.0);
    EXPECT_DOUBLE_EQ(page.smoothingTimeSlider->getValue(), 55.0);
    EXPECT_DOUBLE_EQ(page.vibratoDepthSlider->getValue(), 50.0);

    // The list type is spelled out because the members are of different component classes, so the
    // compiler could not deduce a common pointer type from the braces.
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             page.remoteSectionLabel, page.remoteNoteLabel, page.remoteDeviceLabel, page.remoteDeviceCombo,
             page.sendAllProgramsButton, page.receiveAllProgramsButton, page.testSectionLabel,
             page.apfFrequencySlider, page.bpfGainLabel, page.vibratoReturnSpeedSlider,
             page.vibratoSmoothingLabel, page.uiSizeCombo, page.signOutButton})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(page.uiModeLabel->isVisible());
    EXPECT_TRUE(page.uiModeCombo->isVisible());
    EXPECT_EQ(page.uiModeLabel->getBounds(), juce::Rectangle<int>(704, 136, 72, 24));
    // The combo starts where its label ends: 704 + 72 = 776, on the same row.
    EXPECT_EQ(page.uiModeCombo->getBounds(), juce::Rectangle<int>(776, 136, 200, 24));
    EXPECT_TRUE(page.audioDeviceButton->isVisible());
    EXPECT_TRUE(page.audioDeviceButton->isEnabled());
    // The hidden extras are kept in step all the same.
    EXPECT_NEAR(page.vibratoReturnSpeedSlider->getValue(), 1.4, 1e-6);
    EXPECT_DOUBLE_EQ(page.bpfFrequencySlider->getValue(), 500.0);

    auto& storage = *page.presetSaveLocationCombo;
    ASSERT_EQ(storage.getNumItems(), 4);
    EXPECT_EQ(storage.getText(), "Local");
    EXPECT_EQ(storage.getItemText(3), "OneDrive");
    // isItemEnabled takes an item ID, while getItemText above takes an index counted from zero, so
    // the numbers in the two groups of checks do not correspond.
    EXPECT_TRUE(storage.isItemEnabled(1));
    EXPECT_TRUE(storage.isItemEnabled(2));
    EXPECT_FALSE(storage.isItemEnabled(3));
    EXPECT_FALSE(storage.isItemEnabled(4));
    EXPECT_FALSE(page.signOutButton->isEnabled());
}

TEST_F(SettingsPageTest, TheStorageComboSelectsTheCurrentLocation)
{
    makeInstrument();
    // Set before the page exists, so the text below shows that a new page reads the stored
    // location instead of starting at Local.
    processor->setPresetSaveLocation(1);
    auto& page = openPage();
    EXPECT_EQ(page.presetSaveLocationCombo->getText(), "iCloud");
}

TEST_F(SettingsPageTest, OpeningAPageChangesNothing)
{
    makeInstrument();
    connectDevice();
    const auto outputBefore = processor->getRemoteOutputIdentifier();
    // The result is dropped on purpose: this empties the collected echoes, so that the check below
    // sees only what opening the page caused.
    echoedGlobals();
    GlobalRecorder recorder;
    processor->getEngine().addListener(&recorder);
    auto& page = openPage();
    // A change posted for later would be missed by checking at once, so the queue is flushed and
    // the message loop runs a little longer before anything is compared.
    flushMessages();
    toolkittest::pump(100);
    // The recorder is a local object, so it has to leave the engine's listeners before it goes out
    // of scope.
    processor->getEngine().removeListener(&recorder);

    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_TRUE(echoedGlobals().empty());
    EXPECT_TRUE(device.getReceived().empty());
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), outputBefore);
    EXPECT_EQ(page.breathCcCombo->getText(), "02:BREATH");
}

TEST_F(SettingsPageTest, ThePageHasItsBoundsFillAndColumnLines)
{
    makeInstrument();
    // Built directly and never placed in a parent, so the size checked below is the one the page
    // gives itself.
    ZEFSettingsComponent page(*processor);
    EXPECT_EQ(page.getWidth(), 1024);
    EXPECT_EQ(page.getHeight(), 768);
    EXPECT_EQ(page.closeButton->getBounds(), juce::Rectangle<int>(24, 24, 32, 32));
    EXPECT_EQ(page.a4Slider->getBounds(), juce::Rectangle<int>(104, 248, 208, 24));
    EXPECT_EQ(page.presetSaveLocationCombo->getBounds(), juce::Rectangle<int>(384, 288, 168, 24));
    EXPECT_EQ(page.a4Slider->getTextBoxWidth(), 60);
    EXPECT_EQ(page.vibratoDepthSlider->getTextBoxWidth(), 40);
    EXPECT_EQ(page.a4Slider->findColour(juce::Slider::textBoxBackgroundColourId), juce::Colour(0xff263238));

    auto* heading = findLabel(page, "BREATH RESPONSE");
    ASSERT_NE(heading, nullptr);
    EXPECT_FLOAT_EQ(heading->getFont().getHeight(), 20.0f);
    EXPECT_EQ(heading->getFont().getTypefaceStyle(), "Regular");
    auto* note = findLabel(page, "* Only available when you connect VELMORAM\nhardware device.");
    ASSERT_NE(note, nullptr);
    EXPECT_FLOAT_EQ(note->getFont().getHeight(), 13.0f);

    const auto image = toolkittest::snapshot(page);
    toolkittest::savePreview(image, "settings-page.png");
    // The samples tell fill from column lines: x = 360 and x = 680 are white where a line runs,
    // while (370, 740) is plain fill. At x = 680 the line is present at y = 30 but gone at y =
    // 760, so it stops short of the bottom edge.
    EXPECT_EQ(image.getPixelAt(370, 740), juce::Colour(0xff323e44));
    EXPECT_EQ(image.getPixelAt(360, 400), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(680, 30), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(680, 760), juce::Colour(0xff323e44));
    // The right column shows nothing below the knob mode and the layout.
    EXPECT_EQ(toolkittest::countPixels(image, {700, 168, 300, 560}, juce::Colour(0xff323e44)), 300 * 560);
}

TEST_F(SettingsPageTest, ClickedTogglesSetTheirGlobalAndEchoIt)
{
    makeInstrument();
    auto& page = openPage();
    connectDevice();
    echoedGlobals();

    // The rows run in order on one page, so each expected value builds on the rows before it. The
    // exciter bypass, for example, goes to 1 in the first row and back to 0 in the last. Moving a
    // row can change what others should expect.
    const struct
    {
        // A pointer to member names the control without needing a page; page.*c.role below turns
        // it into the actual button.
        juce::Button* ZEFSettingsComponent::*role;
        int global;
        float after;
    } cases[] = {
        {&ZEFSettingsComponent::bypassExciterToggle, 17, 1.0f},
        {&ZEFSettingsComponent::bypassDoublingToggle, 18, 1.0f},
        {&ZEFSettingsComponent::bypassDelayToggle, 19, 1.0f},
        {&ZEFSettingsComponent::bypassReverbToggle, 20, 1.0f},
        {&ZEFSettingsComponent::pitchBendVibratoToggle, 23, 0.0f},
        {&ZEFSettingsComponent::receiveProgramChangeToggle, 5, 0.0f},
        {&ZEFSettingsComponent::linearKnobModeButton, 6, 1.0f},
        {&ZEFSettingsComponent::rotaryKnobModeButton, 6, 0.0f},
        {&ZEFSettingsComponent::rerSmoothingButton, 7, 2.0f},
        {&ZEFSettingsComponent::linearSmoothingButton, 7, 1.0f},
        {&ZEFSettingsComponent::lpfSmoothingButton, 7, 0.0f},
        {&ZEFSettingsComponent::lpfSmoothingButton, 7, 0.0f}, // the lit one again
        {&ZEFSettingsComponent::accuracyMaxButton, 27, 2.0f},
        {&ZEFSettingsComponent::accuracyMaxButton, 27, 2.0f},
        {&ZEFSettingsComponent::accuracyMediumButton, 27, 0.0f},
        {&ZEFSettingsComponent::bypassExciterToggle, 17, 0.0f},
    };
    for (const auto& c : cases)
    {
        auto* button = page.*c.role;
        SCOPED_TRACE(button->getButtonText().toStdString());
        // Emptied before the click so that the count of exactly one message further down belongs
        // to this row alone.
        device.clearReceived();
        click(*button);
        EXPECT_EQ(global(c.global), c.after);
        // Comparing with a whole set also catches extra echoes: a radio choice that unlights its
        // neighbour must not send anything for a second global. Clicking the button that is
        // already lit must still echo.
        EXPECT_EQ(echoedGlobals(), std::set<int>{c.global});
        // Delivery to the device is not immediate, so the test waits for something to arrive
        // before it reads the messages.
        ASSERT_TRUE(device.waitForReceived([](const auto& r) { return !r.empty(); }));
        const auto sent = deviceGlobals();
        ASSERT_EQ(sent.size(), 1u);
        // Byte 5 of the device message, counted from zero, carries the number of the global.
        EXPECT_EQ(sent[0][5], c.global);
        // A button that picks one of several values is lit after its click whatever that value is:
        // the rotary button sets 0 and still lights. A plain toggle instead mirrors its value, so
        // the pitch bend vibrato toggle is off once its global is 0.
        if (button->getRadioGroupId() != 0 || c.global == 6 || c.global == 7)
            EXPECT_TRUE(button->getToggleState()) << "a choice stays lit";
        else
            EXPECT_EQ(button->getToggleState(), c.after != 0.0f);
    }
    // The last smoothing row chose LPF and the last knob mode row chose rotary, so those two must
    // be lit and their alternatives dark. This catches a group that leaves two buttons on.
    EXPECT_TRUE(page.lpfSmoothingButton->getToggleState());
    EXPECT_FALSE(page.rerSmoothingButton->getToggleState());
    EXPECT_FALSE(page.linearSmoothingButton->getToggleState());
    EXPECT_TRUE(page.rotaryKnobModeButton->getToggleState());
    EXPECT_FALSE(page.linearKnobModeButton->getToggleState());
}

TEST_F(SettingsPageTest, WithoutADeviceOnlyTheNrpnEchoIsSent)
{
    makeInstrument();
    auto& page = openPage();
    echoedGlobals();
    click(*page.bypassDelayToggle);
    EXPECT_EQ(global(19), 1.0f);
    EXPECT_EQ(echoedGlobals(), std::set<int>{19});
    // The device object exists in the fixture but was never connected here, so an empty list means
    // the page sent it nothing.
    EXPECT_TRUE(device.getReceived().empty());
}

TEST_F(SettingsPageTest, TypedSliderValuesAreLimitedAndSetTheirGlobal)
{
    makeInstrument();
    auto& page = openPage();
    echoedGlobals();

    // The rows cover the limits and the rounding: 450 is cut to 445, -5 is raised to 0, and 436.25
    // becomes 436.3, one decimal. Each expected value differs from the one its slider held before,
    // so every row is a real change and has an echo to check.
    const struct
    {
        juce::Slider* ZEFSettingsComponent::*role;
        const char* typed;
        int global;
        float expected;
    } cases[] = {
        {&ZEFSettingsComponent::a4Slider, "450", 1, 445.0f},
        {&ZEFSettingsComponent::a4Slider, "436.25", 1, 436.3f},
        {&ZEFSettingsComponent::analogSlider, "33", 28, 33.0f},
        {&ZEFSettingsComponent::noiseSlider, "40", 29, 40.0f},
        {&ZEFSettingsComponent::noiseSlider, "-5", 29, 0.0f},
        {&ZEFSettingsComponent::smoothingTimeSlider, "70", 8, 70.0f},
        {&ZEFSettingsComponent::vibratoDepthSlider, "12", 24, 12.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        auto& slider = *(page.*c.role);
        juce::Label* box = nullptr;
        // A JUCE slider keeps its text box as a child label, which is found by type because the
        // slider does not hand it out.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                box = label;
        ASSERT_NE(box, nullptr);
        click(*box);
        ASSERT_TRUE(box->isBeingEdited());
        // Selects the whole text, so that the typed characters replace the old number rather than
        // joining it.
        window->pressKey(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
        window->type(c.typed);
        window->pressKey(juce::KeyPress(juce::KeyPress::returnKey));
        flushMessages(); // the editor posts its return key
        // The tolerance is needed because the expected value is a float while the slider holds a
        // double: 436.3f is about 0.00001 away from 436.3, well inside 0.0001.
        EXPECT_NEAR(global(c.global), c.expected, 1e-4);
        EXPECT_NEAR(slider.getValue(), c.expected, 1e-4);
        EXPECT_EQ(echoedGlobals(), std::set<int>{c.global});
    }
}

TEST_F(SettingsPageTest, ControllerCombosSetTheirGlobal)
{
    makeInstrument();
    auto& page = openPage();
    echoedGlobals();
    // The synchronous notification runs the page's handler inside this call, so the global can be
    // read on the next line. Index 96 is the AFT TOUCH entry, and it is stored as 96.
    page.glideCcCombo->setSelectedItemIndex(96, juce::sendNotificationSync);
    EXPECT_EQ(global(3), 96.0f);
    EXPECT_EQ(echoedGlobals(), std::set<int>{3});
    page.breathCcCombo->setSelectedItemIndex(11, juce::sendNotificationSync);
    EXPECT_EQ(global(2), 11.0f);
    EXPECT_EQ(page.breathCcCombo->getText(), "11:EXPRESSION");
}

TEST_F(SettingsPageTest, GlobalsChangedElsewhereMoveTheControlsOfEveryOpenPageWithoutEcho)
{
    makeInstrument();
    auto& first = openPage();
    // A second page on the same processor, so that one change has to reach both and not just the
    // page opened last.
    ZEFSettingsComponent second(*processor);
    echoedGlobals();

    auto& engine = processor->getEngine();
    // Value 2 of global 7 is the RER choice, which has no use for the smoothing time: the slider
    // is disabled and dimmed to 0.4, yet must still follow global 8 to 80. Later in the test,
    // value 1 enables it again at full opacity.
    engine.setGlobalParameter(7, 2.0f);
    engine.setGlobalParameter(8, 80.0f);
    engine.setGlobalParameter(4, 96.0f);
    engine.setGlobalParameter(27, 1.0f);
    engine.setGlobalParameter(6, 1.0f);
    for (auto* page : {&first, &second})
    {
        EXPECT_TRUE(page->rerSmoothingButton->getToggleState());
        EXPECT_FALSE(page->lpfSmoothingButton->getToggleState());
        EXPECT_FALSE(page->smoothingTimeSlider->isEnabled());
        EXPECT_FLOAT_EQ(page->smoothingTimeSlider->getAlpha(), 0.4f);
        EXPECT_DOUBLE_EQ(page->smoothingTimeSlider->getValue(), 80.0);
        EXPECT_EQ(page->vibratoCcCombo->getText(), "AFT TOUCH");
        EXPECT_TRUE(page->accuracyHighButton->getToggleState());
        EXPECT_FALSE(page->accuracyMediumButton->getToggleState());
        EXPECT_TRUE(page->linearKnobModeButton->getToggleState());
        EXPECT_FALSE(page->rotaryKnobModeButton->getToggleState());
    }
    // A page that moves its controls in response to the engine must not treat that as user input,
    // or each change would be sent back out.
    EXPECT_TRUE(echoedGlobals().empty());

    // The same through an NRPN message from outside, on the audio thread.
    juce::MidiBuffer midi;
    // The NRPN is made up of several three-byte messages, all placed at sample 0. MidiBuffer keeps
    // events with equal times in the order they were added, which the sequence relies on.
    for (const auto& m : vlm::parameterMessage::nrpn(vlm::parameterMessage::globalMsb, 7, 1))
        midi.addEvent(m.data(), 3, 0);
    // Rendering on a thread of its own imitates a host's audio thread. The lambda captures locals
    // by reference, so the join must come before they are read again or go out of scope.
    std::thread audio([&] { render(*processor, 64, midi); });
    audio.join();
    // Passes on what the audio thread left pending, here on the test's own thread, so that both
    // pages are up to date before their controls are read.
    engine.deliverPendingChanges();
    ASSERT_EQ(global(7), 1.0f);
    for (auto* page : {&first, &second})
    {
        EXPECT_TRUE(page->linearSmoothingButton->getToggleState());
        EXPECT_FALSE(page->rerSmoothingButton->getToggleState());
        EXPECT_TRUE(page->smoothingTimeSlider->isEnabled());
        EXPECT_FLOAT_EQ(page->smoothingTimeSlider->getAlpha(), 1.0f);
    }
}

TEST_F(SettingsPageTest, OutsideTheStandaloneApplicationTheRemoteDeviceAndAudioPanelAreUnavailable)
{
    makeInstrument(juce::AudioProcessor::wrapperType_VST3);
    auto& page = openPage();
    EXPECT_EQ(page.remoteNoteLabel->getText(), "This is only available in standalone app.");
    EXPECT_FALSE(page.remoteDeviceCombo->isEnabled());
    EXPECT_EQ(page.remoteDeviceCombo->getNumItems(), 0);
    EXPECT_FALSE(page.audioDeviceButton->isEnabled());
    EXPECT_TRUE(page.bluetoothMidiButton->isEnabled());

    // Enabled again by the tutorial gating, the button still opens nothing.
    page.audioDeviceButton->setEnabled(true);
    click(*page.audioDeviceButton);
    flushMessages();
    EXPECT_EQ(page.getAudioSettingsPanel(), nullptr);
}

TEST_F(SettingsPageTest, TheSizeComboIsDisabledUnderAnAudioUnitV3Host)
{
    makeInstrument(juce::AudioProcessor::wrapperType_AudioUnitv3);
    auto& page = openPage();
    EXPECT_FALSE(page.uiSizeCombo->isEnabled());
    // The list is still filled with its five sizes; under this host it just cannot be operated.
    EXPECT_EQ(page.uiSizeCombo->getNumItems(), 5);
}

TEST_F(SettingsPageTest, InTheDesktopShellTheLayoutAndSizeCombosFollowTheEditor)
{
    makeInstrument();
    processor->addSeenTutorial("ftue"); // no first-run tutorial over the page
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
    auto* shell = dynamic_cast<ZEFAudioProcessorEditor*>(editor.get());
    ASSERT_NE(shell, nullptr);
    window->content().addAndMakeVisible(*shell);
    // 768 of 1024 and 576 of 768 are both three quarters, which the combo shows as SMALL. The size
    // is set before the page is built, so the page has to read it from the editor.
    shell->setSize(768, 576); // three quarters of the full editor
    auto* view = shell->getFullEditor();
    ASSERT_NE(view, nullptr);

    // Held by pointer, so that the test can destroy the page by itself and see what happens to the
    // panel while the view lives on.
    auto page = std::make_unique<ZEFSettingsComponent>(*processor);
    page->setBounds(view->getLocalBounds());
    view->addAndMakeVisible(*page);
    EXPECT_EQ(page->uiModeCombo->getText(), "DESKTOP");
    EXPECT_EQ(page->uiSizeCombo->getText(), "SMALL");
    // Gives any posted reaction time to run: filling the two combos must neither switch the layout
    // nor resize the editor.
    flushMessages();
    EXPECT_EQ(shell->getLayout(), ZEFAudioProcessorEditor::desktop);
    EXPECT_EQ(shell->getWidth(), 768);

    // The audio device panel goes over the editing view, not the page.
    click(*page->audioDeviceButton);
    // A SafePointer turns null when its component is deleted, which lets the test check the panel
    // after the page is gone without touching freed memory.
    juce::Component::SafePointer<juce::Component> panel(page->getAudioSettingsPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParentComponent(), view);
    EXPECT_EQ(panel->getBounds(), view->getLocalBounds());
    page.reset();
    EXPECT_EQ(panel, nullptr) << "the panel goes with its page";
    // The page went first, since it sits in the editor's view. Now the processor is told, and only
    // then is the editor deleted.
    processor->editorBeingDeleted(editor.get());
    editor.reset();
}

TEST_F(SettingsPageTest, TheDesktopViewOpensTheDesktopPageAndClosesIt)
{
    makeInstrument();
    ShownDesktopEditor shown(*processor, window->content());
    ASSERT_NE(shown.view, nullptr);
    shown.view->showSettings(true);
    auto* page = shown.settingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getBounds(), shown.view->getLocalBounds());
    EXPECT_TRUE(page->isShowing());
    // The click below deletes the page, so the raw pointer must not be used after it; this one can
    // still be asked whether the page exists.
    juce::Component::SafePointer<juce::Component> alive(page);
    // Removed beforehand, so that finding the file after the click proves that closing the page
    // wrote it.
    systemSettingsFile().deleteFile();
    click(*page->closeButton);
    EXPECT_EQ(alive, nullptr) << "the view deletes it";
    EXPECT_TRUE(systemSettingsFile().existsAsFile());
}

TEST_F(SettingsPageTest, ARunningTutorialDisablesTheLayoutSwitchOfTheDesktopPage)
{
    makeInstrument();
    processor->addSeenTutorial("ftue"); // only the tutorial started below
    ShownDesktopEditor shown(*processor, window->content());
    auto* view = shown.view;
    ASSERT_NE(view, nullptr);

    // The tutorial leads into the settings and waits there.
    juce::TemporaryFile script(".json");
    // The step advances on an event named "never", which this test does not send, so the tutorial
    // stays on it and keeps running while the page is examined. The id in the script matches the
    // one passed to startTutorial.
    ASSERT_TRUE(script.getFile().replaceWithText(
        R"({"id": "layout-gate", "layouts": ["desktop"], "steps": [{"id": "wait", "advance": "events",
            "place": "settings", "events": ["never"],
            "desktop": {"card": {"x": 700, "y": 620, "w": 300, "h": 120}}}]})"));
    view->startTutorial("layout-gate", script.getFile());
    ASSERT_TRUE(view->getTutorialPlayer() != nullptr && view->getTutorialPlayer()->isRunning());
    // Opened while the tutorial is running, so the page has to come up with the gate already
    // applied.
    view->showSettings(true);
    auto* page = shown.settingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->uiModeCombo->isEnabled()) << "a layout switch would delete the view the tutorial runs on";
    EXPECT_TRUE(page->closeButton->isEnabled());

    view->getTutorialPlayer()->stop();
    // Asks the view to work out the gated controls again now that the tutorial has stopped, before
    // the combo is checked.
    view->updateTutorialGatedControls();
    EXPECT_TRUE(page->uiModeCombo->isEnabled());
}

// The parameter is true for the standalone application and false for a plug-in.
class PageSavingTest : public SettingsPageTest, public testing::WithParamInterface<bool>
{
};

TEST_P(PageSavingTest, DestroyingAPageSavesTheSettingsAndTheStandaloneState)
{
    const bool standalone = GetParam();
    makeInstrument(standalone ? juce::AudioProcessor::wrapperType_Standalone
                              : juce::AudioProcessor::wrapperType_VST3);
    systemSettingsFile().deleteFile();
    openPage();
    // Reset after the page is open, so that just the saves made by its destruction are counted.
    stateSaves = 0;
    host.page.reset();
    EXPECT_TRUE(systemSettingsFile().existsAsFile());
    // The settings file is written in both cases, but the standalone state is saved once in the
    // application and not at all in a plug-in.
    EXPECT_EQ(stateSaves, standalone ? 1 : 0);
}

// Bool() supplies false and true, so the test runs once as a plug-in and once as the standalone
// application.
INSTANTIATE_TEST_SUITE_P(StandaloneAndPlugIn, PageSavingTest, testing::Bool());
