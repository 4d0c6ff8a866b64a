/*
 * Checks how an editor view follows the engine. Changes come in as a host or the audio thread
 * would make them, and a pump pass then tells the engine's listeners and brings the controls up to
 * date. The views here are made without a running timer, so the tests call pass() themselves and
 * can count exactly how many passes something takes. The rest covers listener registration, the
 * display line, the background, the tutorial host, the processor load and the buttons that repeat
 * while held.
 */
#include "engine/ZefFactoryPrograms.h"
#include "processor/ParameterMessages.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/editors/EditorTestView.h"
#include "ui/editors/ZefDisplayText.h"

#include <cstring>

using namespace vlm::test;
using toolkittest::RepaintCounter;

namespace
{
std::vector<juce::MidiMessage> nrpn(int index, int value)
{
    std::vector<juce::MidiMessage> messages;
    // One parameter change is a sequence of three-byte messages; they must be sent in this order
    // and together.
    for (const auto& m : vlm::parameterMessage::nrpn(vlm::parameterMessage::flatMsb, index, value))
        messages.emplace_back(m[0], m[1], m[2]);
    return messages;
}

/** Counts the notifications a listener of the engine receives. */
struct CountingListener : ZefManagerListener
{
    // Plain totals: a test either compares them from zero or resets them before the part it
    // measures.
    int parameterCalls = 0, programCalls = 0;
    void parameterChanged(int) override { ++parameterCalls; }
    void programChanged() override { ++programCalls; }
};

/** A value of the parameter other than the one it has. */
int differentFrom(int value)
{
    // Gives 17, or 18 when the value is 17 already, so setting the result is always a real change.
    // Both have to lie in the parameter's range.
    return value == 17 ? 18 : 17;
}

// Finds a value by its exact name, case included, and returns its index; -1 means no such name,
// which the caller has to check before using it as a value.
int valueNamed(const ZefParameterDescription& description, const char* name)
{
    for (int k = 0; k < description.numValueNames; ++k)
        if (std::strcmp(description.valueNames[k], name) == 0)
            return k;
    return -1;
}
} // namespace

TEST_F(EditorTest, AFinishedViewShowsTheEngineBeforeItsTimerRuns)
{
    // The program is chosen before the edits, because choosing it afterwards would load the stored
    // sound over them and the "*" would be gone.
    processor->setCurrentProgram(4);
    const int knobValue = differentFrom(engine().getParameter(EditorTestView::knobParameter));
    setHostParameter(EditorTestView::knobParameter, knobValue);
    setHostParameter(EditorTestView::comboParameter, 1);
    setHostParameter(EditorTestView::ledParameter, 0);

    // Built after the changes and given no pass by the test, so what it shows must have been read
    // while it was being finished.
    EditorTestView view(*processor);
    EXPECT_FALSE(view.isTimerRunning());
    EXPECT_EQ(view.knob.getValue(), knobValue);
    EXPECT_EQ(view.combo.getSelectedItemIndex(), 1);
    EXPECT_EQ(view.comboLabel.getText(), juce::String(engine().getParameterValueText(2)));
    EXPECT_EQ(view.sourceLabel.getText(), processor->getExtSourceName());
    EXPECT_EQ(view.led.getValue(), 0.0f);
    // The indicator follows the same parameter as the LED: at 0 it is off.
    EXPECT_EQ(view.s1Active.getValue(), 0.0f);
    EXPECT_EQ(view.output.getValue(), engine().getGlobalParameter(0));
    EXPECT_EQ(view.displayText(), programLineNow());
    EXPECT_TRUE(view.displayText().startsWith("004*")) << "a parameter was edited";
    EXPECT_EQ(view.version.getText(), processor->getVersionText());
    EXPECT_EQ(view.cpu.getText(), "0%");
    EXPECT_EQ(view.bend.getValue(), 0.5f) << "a centred bend";
}

TEST_F(EditorTest, HostAutomationNrpnAndProgramChangesReachTheControls)
{
    EditorTestView view(*processor);
    // Attached to a finished view; from here on the test compares differences in the count, not
    // totals.
    auto& activeRepaints = RepaintCounter::attachTo(view.s1Active);

    // Host automation, on a host's thread.
    const int knobValue = differentFrom(engine().getParameter(EditorTestView::knobParameter));
    // The thread is joined before the check, so the engine has the new value for certain and the
    // knob's old value shows that nothing but a pass moves it.
    std::thread host([this, knobValue] { setHostParameter(EditorTestView::knobParameter, knobValue); });
    host.join();
    EXPECT_NE(view.knob.getValue(), knobValue) << "controls follow on the pump's pass";
    view.pass();
    EXPECT_EQ(view.knob.getValue(), knobValue);
    EXPECT_TRUE(view.displayText().startsWith("000*"));

    // NRPN parameter messages on the audio thread.
    sendOnAudioThread(nrpn(EditorTestView::ledParameter, 0));
    view.pass();
    EXPECT_EQ(view.s1Active.getValue(), 0.0f);
    // Taken once the indicator is off, so the next change of its state is the first repaint that
    // counts.
    const int repaintsWhileOff = activeRepaints.count;
    sendOnAudioThread(nrpn(EditorTestView::comboParameter, 2));
    // Two changes before a single pass: both must arrive, and the step from 0 to 90 may repaint
    // the indicator just once.
    sendOnAudioThread(nrpn(EditorTestView::ledParameter, 90));
    view.pass();
    EXPECT_EQ(view.combo.getSelectedItemIndex(), 2);
    EXPECT_EQ(view.comboLabel.getText(), juce::String(engine().getParameterValueText(2)));
    // One parameter feeds three controls here: the level and the LED take the raw 90, the
    // indicator turns it into 1.
    EXPECT_EQ(view.level.getValue(), 90.0);
    EXPECT_EQ(view.led.getValue(), 90.0f) << "an LED shows the raw value";
    EXPECT_EQ(view.s1Active.getValue(), 1.0f);
    const int repaintsAfterOn = activeRepaints.count;
    EXPECT_EQ(repaintsAfterOn, repaintsWhileOff + 1);

    // Another non-zero level leaves the indicator alone; zero turns it off.
    sendOnAudioThread(nrpn(EditorTestView::ledParameter, 50));
    // The indicator is at 1 and stays there for 50, so three passes must not add a repaint.
    view.pass(3);
    EXPECT_EQ(activeRepaints.count, repaintsAfterOn);
    sendOnAudioThread(nrpn(EditorTestView::ledParameter, 0));
    view.pass();
    EXPECT_EQ(view.s1Active.getValue(), 0.0f);
    EXPECT_EQ(activeRepaints.count, repaintsAfterOn + 1);

    // A MIDI program change.
    sendOnAudioThread({juce::MidiMessage::programChange(1, 9)});
    view.pass();
    EXPECT_EQ(processor->getCurrentProgram(), 9);
    EXPECT_EQ(view.displayText(), "009:" + processor->getProgramName(9));
    EXPECT_EQ(view.knob.getValue(),
              static_cast<double>(engine().getParameter(EditorTestView::knobParameter)));
}

TEST_F(EditorTest, OnePassServesEveryViewAndAProgramChangeIsAnnouncedOnce)
{
    EditorTestView first(*processor), second(*processor);
    CountingListener counter;
    // The engine outlives this local listener, so it has to be removed again before the test
    // returns.
    engine().addListener(&counter);
    const auto changesBefore = processor->getProgramChangeCount();

    sendOnAudioThread({juce::MidiMessage::programChange(1, 12)});
    first.pass();
    EXPECT_EQ(counter.programCalls, 1);
    EXPECT_EQ(processor->getProgramChangeCount(), changesBefore + 1);
    // Both entries of each view were told.
    EXPECT_EQ(first.programChangedCalls, 2);
    // The second view has not run a pass yet: the notification reaches it through the engine's
    // listener list, where each view is entered twice.
    EXPECT_EQ(second.programChangedCalls, 2);

    second.pass();
    first.pass();
    EXPECT_EQ(counter.programCalls, 1) << "the flags were consumed by the first pass";
    EXPECT_EQ(second.displayText(), "012:" + processor->getProgramName(12));
    EXPECT_EQ(first.displayText(), second.displayText());

    // Cleared so that the next count covers the one parameter message alone.
    counter.parameterCalls = 0;
    sendOnAudioThread(nrpn(EditorTestView::knobParameter, 5));
    first.pass();
    // The first pass announces the change to the listeners; the second view's own pass then just
    // updates its knob, without a second announcement.
    EXPECT_EQ(counter.parameterCalls, 1);
    second.pass();
    EXPECT_EQ(second.knob.getValue(), 5.0) << "marked dirty by the first view's pass";
    EXPECT_EQ(counter.parameterCalls, 1);
    engine().removeListener(&counter);
}

TEST_F(EditorTest, TheKnobModeRestylesEveryViewAtOnce)
{
    EditorTestView first(*processor), second(*processor);
    // The counterexample: a slider of a non-rotary style, which the restyling has to leave as it
    // is.
    juce::Slider linear(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    first.addAndMakeVisible(linear);

    // No pass runs between this call and the checks, so both views must have been restyled from
    // within it.
    engine().setGlobalParameter(ZefGlobals::knobDragMode, 1.0f);
    for (auto* view : {&first, &second})
    {
        EXPECT_EQ(view->knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(view->breathKnob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }
    EXPECT_EQ(linear.getSliderStyle(), juce::Slider::LinearHorizontal) << "only rotary sliders";

    engine().setGlobalParameter(ZefGlobals::knobDragMode, 0.0f);
    for (auto* view : {&first, &second})
        EXPECT_EQ(view->knob.getSliderStyle(), juce::Slider::Rotary);
    first.removeChildComponent(&linear);
}

TEST_F(EditorTest, ADestroyedViewLeavesNoListenerEntry)
{
    const int before = listenerCount(engine());
    auto view = std::make_unique<EditorTestView>(*processor);
    // Kept as an address to look for in the list after the view behind it has been deleted.
    const ZefManagerListener* entry = view.get();
    // A view registers two entries, and its destruction has to take both out.
    EXPECT_EQ(listenerEntries(engine(), entry), 2);
    view.reset();
    EXPECT_EQ(listenerEntries(engine(), entry), 0);
    EXPECT_EQ(listenerCount(engine()), before);
}

TEST_F(EditorTest, APageClosedFromInsideANotificationIsNotCalledAgain)
{
    // Under AddressSanitizer a call into the deleted page would fail here.
    EditorTestView mainView(*processor);
    // Starts empty and is filled only after the closer is registered, so the page's entries were
    // added after the closer's.
    std::unique_ptr<EditorTestView> page;
    struct Closer : ZefManagerListener
    {
        std::unique_ptr<EditorTestView>* page = nullptr;
        // Further parameter notifications find the pointer empty, and resetting an empty pointer
        // does nothing.
        void parameterChanged(int) override { page->reset(); }
    } closer;
    closer.page = &page;
    engine().addListener(&closer);
    page = std::make_unique<EditorTestView>(*processor);

    // Two parameters and a program change give a single pass several notifications, so there are
    // more to deliver after the first has deleted the page.
    sendOnAudioThread(nrpn(1, 3));
    sendOnAudioThread(nrpn(2, 1));
    sendOnAudioThread({juce::MidiMessage::programChange(1, 3)});
    mainView.pass();
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(mainView.displayText(), "003:" + processor->getProgramName(3));
    engine().removeListener(&closer);
}

TEST_F(EditorTest, TheValueDisplayHoldsFor100Passes)
{
    EditorTestView view(*processor);
    const auto& wave = engine().getParameterDescriptions()[2];
    // Looked up by name so that the test does not depend on where the wave stands in the list of
    // names.
    const int saw = valueNamed(wave, "SAW");
    ASSERT_GE(saw, 0);
    setHostParameter(2, saw);
    view.pass();
    // Read after the edit and its pass, so that it carries whatever mark the edit gave the line.
    const auto programLine = programLineNow();

    struct Step
    {
        const char* action; // "p": select parameter 2, "g": select global 1, "c": program change, "": none
        int passes;
        const char* display; // "program" for the program line
    };
    // The rows build on each other: each does its action, runs its passes and checks the display.
    // A selection shows at once, still shows after 100 passes and is gone after the 101st.
    // Selecting again after 50 passes starts a new hold, as the text is still there 100 passes
    // later. A program change ends the hold early, in the 11th pass after the selection.
    const Step steps[] = {
        {"p", 0, "OSC-1 WAVE :SAW"},  {"", 100, "OSC-1 WAVE :SAW"},  {"", 1, "program"},
        {"p", 50, "OSC-1 WAVE :SAW"}, {"p", 100, "OSC-1 WAVE :SAW"}, {"", 1, "program"},
        {"g", 0, "TUNING:440.0Hz"},   {"", 100, "TUNING:440.0Hz"},   {"", 1, "program"},
        {"g", 10, "TUNING:440.0Hz"},  {"c", 1, "program"},
    };
    int row = 0;
    for (const auto& step : steps)
    {
        const juce::String action(step.action);
        if (action == "p")
            engine().selectParameter(2);
        else if (action == "g")
            engine().selectGlobalParameter(1);
        else if (action == "c")
            view.programChanged();
        // With 0 passes this does nothing, so those rows check what the selection itself has
        // written.
        view.pass(step.passes);
        const juce::String expected = juce::String(step.display) == "program" ? programLine : step.display;
        EXPECT_EQ(view.displayText(), expected) << "row " << row;
        ++row;
    }
    engine().selectParameter(2);
    // Selecting also gives the value control the range and value of what was selected, again
    // without a pass.
    EXPECT_EQ(view.value.getMinimum(), wave.minimum);
    EXPECT_EQ(view.value.getMaximum(), wave.maximum);
    EXPECT_EQ(view.value.getValue(), saw);
    // A global parameter brings its own range, here 435 to 445 with the value at 440.
    engine().selectGlobalParameter(1);
    EXPECT_EQ(view.value.getMinimum(), 435.0);
    EXPECT_EQ(view.value.getMaximum(), 445.0);
    EXPECT_EQ(view.value.getValue(), 440.0);
}

TEST_F(EditorTest, AShownParameterFollowsItsValueAndTheLineMarksEdits)
{
    EditorTestView view(*processor);
    processor->setCurrentProgram(0);
    view.pass();
    EXPECT_EQ(view.displayText(), "000:" + processor->getProgramName(0));

    const int stored = engine().getParameter(EditorTestView::knobParameter);
    engine().selectParameter(EditorTestView::knobParameter);
    // Picks 0 or 1, whichever differs from the stored value, so that the program really counts as
    // edited.
    setHostParameter(EditorTestView::knobParameter, stored == 0 ? 1 : 0);
    view.pass();
    EXPECT_TRUE(view.displayText().startsWith(engine().getParameterName(EditorTestView::knobParameter)));
    EXPECT_TRUE(view.displayText().endsWith(":" + juce::String(engine().getParameterValueText(3))));
    // One pass more than the hold of 100, which brings the program line back.
    view.pass(101);
    EXPECT_EQ(view.displayText(), "000*" + processor->getProgramName(0));

    // Back at the stored value: the next pass shows ":" again.
    setHostParameter(EditorTestView::knobParameter, stored);
    // The mark compares the sound with the stored program; it is not a flag that stays set after
    // the first edit.
    view.pass();
    EXPECT_EQ(view.displayText(), "000:" + processor->getProgramName(0));

    // Renaming is not an edit of the sound.
    processor->changeProgramName(0, "RENAMED");
    // Called directly to have the line written again, since a changed name is what it has to pick
    // up.
    view.programChanged();
    view.pass();
    EXPECT_EQ(view.displayText(), "000:RENAMED");
}

TEST_F(EditorTest, TheCpuLabelChangesAboutOnceASecond)
{
    EditorTestView view(*processor);
    EXPECT_EQ(view.cpu.getText(), "0%") << "written by the first pass";
    // A marker that lasts until the label is next written. The view's first pass, these 32 and one
    // more make 34, and 34 * 30 ms is 1020 ms.
    view.cpu.setText("x", juce::dontSendNotification);
    view.pass(32);
    EXPECT_EQ(view.cpu.getText(), "x");
    view.pass();
    EXPECT_EQ(view.cpu.getText(), "0%") << "34 passes of 30 ms";
}

TEST_F(EditorTest, TheBreathSmoothingKnobShowsOnlyForItsModes)
{
    EditorTestView view(*processor);
    for (int mode = 0; mode <= 3; ++mode)
    {
        sendOnAudioThread(nrpn(83, mode));
        view.pass();
        // Modes 1 and 2 show the knob and hide its placeholder; modes 0 and 3 do the reverse.
        const bool applies = mode == 1 || mode == 2;
        EXPECT_EQ(view.breathKnob.isVisible(), applies) << "mode " << mode;
        EXPECT_EQ(view.breathKnob.isEnabled(), applies) << "mode " << mode;
        EXPECT_EQ(view.placeholder.isVisible(), !applies) << "mode " << mode;
        EXPECT_TRUE(view.knob.isVisible());
    }
    // Both start as true, so finding them false proves that the call filled them in. The
    // placeholder must not catch clicks itself or through children.
    bool clicksOnPlaceholder = true, clicksOnItsChildren = true;
    view.placeholder.getInterceptsMouseClicks(clicksOnPlaceholder, clicksOnItsChildren);
    EXPECT_FALSE(clicksOnPlaceholder || clicksOnItsChildren);
}

TEST_F(EditorTest, LiveControllersLightTheIndicators)
{
    EditorTestView view(*processor);
    // 127 and 16383 are the top of the 7-bit controller range and the 14-bit wheel range, so both
    // indicators should end near 1.
    sendOnAudioThread(
        {juce::MidiMessage::controllerEvent(1, 2, 127), juce::MidiMessage::pitchWheel(1, 16383)});
    sendOnAudioThread({});
    view.pass();
    EXPECT_NEAR(view.breath.getValue(), 1.0f, 0.02f);
    EXPECT_NEAR(view.bend.getValue(), 1.0f, 0.01f);
}

TEST_F(EditorTest, ALibraryChangeRefreshesTheSourceControls)
{
    EditorTestView view(*processor);
    // A marker that a needless refresh would overwrite; it must survive a pass while the library
    // is unchanged.
    view.sourceLabel.setText("stale", juce::dontSendNotification);
    view.pass();
    EXPECT_EQ(view.sourceLabel.getText(), "stale") << "nothing changed";

    installSoundFont(*processor, timGm6mb);
    view.pass();
    EXPECT_EQ(view.sourceLabel.getText(), processor->getExtSourceName());
}

TEST_F(EditorTest, ABackgroundIsStretchedOverTheView)
{
    // The controls are taken away so that only the background shows.
    struct Painted : EditorTestView
    {
        Painted(ZEFAudioProcessor& p, juce::Image image) : EditorTestView(p), art(std::move(image))
        {
            removeAllChildren();
            // Run from this constructor because a virtual call made while the base class is being
            // constructed would not reach the getBackgroundImage below. By now the image member is
            // set as well.
            finishInitialisation();
        }
        std::unique_ptr<juce::Drawable> getBackgroundImage() override
        {
            auto drawable = std::make_unique<juce::DrawableImage>();
            drawable->setImage(art);
            return drawable;
        }
        juce::Image art;
    };

    juce::Image red(juce::Image::ARGB, 2, 2, true);
    red.clear(red.getBounds(), juce::Colours::red);
    Painted painted(*processor, red);
    // One pixel is left out on each side of the 40 x 10 view, so 38 * 8 pixels must be red
    // although the image is just 2 x 2.
    painted.setSize(40, 10);
    const auto image = toolkittest::snapshot(painted);
    // The image's edge pixels blend into the black around it.
    EXPECT_EQ(toolkittest::countPixels(image, image.getBounds().reduced(1), juce::Colours::red), 38 * 8);

    // A drawable without an image has empty bounds: the view stays black.
    Painted empty(*processor, juce::Image());
    empty.setSize(40, 10);
    const auto black = toolkittest::snapshot(empty);
    // The whole view counts here, 40 * 10 = 400 pixels, since there is no image edge to leave out.
    EXPECT_EQ(toolkittest::countPixels(black, black.getBounds(), juce::Colours::black), 400);
}

TEST_F(EditorTest, TheTutorialHostAnswersFromTheViewAndTheProcessor)
{
    EditorTestView view(*processor);
    EXPECT_EQ(&view.getHostComponent(), &view);
    EXPECT_EQ(view.getLayoutName(), "desktop");
    EXPECT_EQ(view.getDesignBounds("portrait"), juce::Rectangle<int>(0, 0, 320, 568));
    EXPECT_EQ(view.getDesignBounds("landscape"), juce::Rectangle<int>(0, 0, 568, 320));
    EXPECT_EQ(view.getDesignBounds("desktop"), juce::Rectangle<int>(0, 0, 1024, 768));
    // An unknown layout name gets the desktop size.
    EXPECT_EQ(view.getDesignBounds("other"), juce::Rectangle<int>(0, 0, 1024, 768));
    EXPECT_EQ(view.getCurrentPlace(), "main");
    EXPECT_TRUE(view.getHighlightAreaForStep("preset-list").isEmpty());
    EXPECT_TRUE(view.isStandalone());

    // A second processor made as a plug-in; the fixture's own one counts as standalone.
    auto plugin = makeProcessor(juce::AudioProcessor::wrapperType_VST3);
    EditorTestView pluginView(*plugin);
    EXPECT_FALSE(pluginView.isStandalone());

    const char* language = std::getenv("LANGUAGE");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is set again.
    const juce::String saved = language != nullptr ? language : "";
    // The first entry of the list decides, and its region is ignored; German, in the next check,
    // falls back to English.
    setenv("LANGUAGE", "ja_JP:en", 1);
    EXPECT_EQ(view.getLanguage(), "ja");
    setenv("LANGUAGE", "de_DE", 1);
    EXPECT_EQ(view.getLanguage(), "en");
    // The environment belongs to the whole process, so it is put back for later tests; a variable
    // that was not set is removed, not left empty.
    if (language != nullptr)
        setenv("LANGUAGE", saved.toRawUTF8(), 1);
    else
        unsetenv("LANGUAGE");
}

TEST_F(EditorTest, ATutorialProgramComesAndGoesThroughTheView)
{
    EditorTestView view(*processor);
    processor->setCurrentProgram(6);
    setHostParameter(10, differentFrom(engine().getProgram(6).parameters[10])); // not stored
    processor->changeProgramName(6, "MINE");
    // A copy of the edited sound, taken before the tutorial program replaces it, to compare byte
    // by byte afterwards.
    const auto edit = engine().getEditBuffer();

    view.loadTutorialProgram(2, {});
    EXPECT_TRUE(view.isTutorialProgramLoaded());
    EXPECT_EQ(engine().getParameter(10), factoryBank()[2].parameters[10]);

    view.restoreProgramAfterTutorial();
    EXPECT_FALSE(view.isTutorialProgramLoaded());
    // The unsaved edit has to return exactly, not just the stored program 6.
    EXPECT_EQ(std::memcmp(engine().getEditBuffer().bytes(), edit.bytes(), ProgramRecord::size), 0);
    EXPECT_EQ(engine().getProgramName(6), "MINE");
    EXPECT_EQ(processor->getCurrentProgram(), 6);
    view.pass();
    // The "*" is still there because the restored sound differs from the stored one, and the new
    // name has survived too.
    EXPECT_EQ(view.displayText(), "006*MINE");
}

TEST_F(EditorTest, InTheStandaloneApplicationTheLoadIsTheDevices)
{
    // The callback below holds a reference to this variable, so a later assignment changes what
    // the device reports.
    double usage = 0.427;
    processor->setStandaloneDeviceLoad([&] { return usage; });
    EditorTestView view(*processor);
    // The label cuts the fraction off, 42.7 becoming 42, while the meter takes 0.427 as it is.
    EXPECT_EQ(view.cpu.getText(), "42%");
    EXPECT_FLOAT_EQ(view.meter.getValue(), 0.427f);
    usage = 3.0; // a device reporting nonsense still shows at most all of it
    // The label is written about once a second, so it takes this many passes to be sure of a new
    // text.
    view.pass(34);
    EXPECT_EQ(view.cpu.getText(), "100%");
    // The processor outlives the local variable the callback refers to, so the callback is taken
    // away before the test returns.
    processor->setStandaloneDeviceLoad({});
}

TEST_F(EditorTest, TheViewsButtonsLeaveTheFocusAndTheSteppersRepeatWhileHeld)
{
    struct WithButtons : EditorTestView
    {
        explicit WithButtons(ZEFAudioProcessor& p) : EditorTestView(p)
        {
            for (auto* b : {&previous, &next, &down, &up, &write, &send, &receive})
                addAndMakeVisible(b);
            addAndMakeVisible(keyboard);
            addAndMakeVisible(extra);
            // These pointers tell the base view which controls to look after. They are set before
            // finishInitialisation runs again, as the base constructor ran before these members
            // existed.
            previousProgramButton = &previous;
            nextProgramButton = &next;
            valueDownButton = &down;
            valueUpButton = &up;
            programWriteButton = &write;
            sendProgramsButton = &send;
            receiveProgramsButton = &receive;
            onScreenKeyboard = &keyboard;
            optionalIndicators[3] = &extra;
            previous.setBounds(0, 0, 40, 20);
            finishInitialisation();
        }
        juce::TextButton previous, next, down, up, write, send, receive;
        juce::Component keyboard, extra;
    };

    toolkittest::TestWindow window(400, 300);
    WithButtons view(*processor);
    window.content().addAndMakeVisible(view);
    // The send and receive buttons are not part of this check; they are looked at for visibility
    // below.
    for (auto* b : {&view.previous, &view.next, &view.down, &view.up, &view.write})
    {
        EXPECT_FALSE(b->getWantsKeyboardFocus());
        EXPECT_FALSE(b->getMouseClickGrabsKeyboardFocus());
    }
    EXPECT_FALSE(view.send.isVisible()) << "no device output is open";
    EXPECT_FALSE(view.receive.isVisible());
    EXPECT_FALSE(view.keyboard.isVisible());
    EXPECT_FALSE(view.extra.isVisible());

    // Held: one step at the press (not at the release), the first repeat
    // after 500 ms, then one every 100 ms. Only lower bounds on the times,
    // less the framework's timer earliness: a loaded machine runs timers
    // late, or early by up to that.
    int steps = 0;
    juce::uint32 firstRepeatAt = 0, lastStepAt = 0;
    view.previous.onClick = [&]
    {
        lastStepAt = juce::Time::getMillisecondCounter();
        // The first step belongs to the press, so the second is the first repeat.
        if (++steps == 2)
            firstRepeatAt = lastStepAt;
    };
    // Read before the press, so the measured delay can come out longer than the real one but not
    // shorter.
    const auto pressedAt = juce::Time::getMillisecondCounter();
    window.mouseDown(view.previous, {10, 10});
    EXPECT_EQ(steps, 1);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return steps >= 5; }));
    window.mouseUp(view.previous, {10, 10});
    EXPECT_GE(firstRepeatAt - pressedAt, 500u - vlm::test::frameworkTimerEarlinessMs);
    // From the second step to the last there are steps - 2 intervals: with 5 steps that is 3 * 90
    // = 270 ms. Counting 90 instead of 100 for each leaves room for early timers.
    EXPECT_GE(lastStepAt - firstRepeatAt, (juce::uint32)(steps - 2) * 90u);
    const int released = steps;
    // Long enough for three more repeats, had the release not stopped them.
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(300));
    EXPECT_EQ(steps, released) << "no step at the release, no repeat after it";
    window.content().removeChildComponent(&view);
}
