/*
 * Drives an editing view's controls and checks what arrives in the engine, in the queue of pending
 * echoes and in the gesture log. Most input goes through the window as mouse events; some tests
 * call the view's handlers directly or set a slider or combo with a synchronous notification.
 * Changes made in the engine or by the host reach the controls through a pump pass, so tests call
 * pass() before they use a control. They empty the queue and the log after their preparations, so
 * that what is counted later comes from the action under test.
 */
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/editors/ControlsTestView.h"

#include <algorithm>

using namespace vlm::test;
using toolkittest::TestWindow;

namespace
{
// First field of an expected NrpnEcho: flat for a parameter, global for a global. The second field
// is the index within that group, so the same index can occur under both.
constexpr int flat = vlm::parameterMessage::flatMsb;
constexpr int global = vlm::parameterMessage::globalMsb;

/** Editor tests in a real window: the view fills it, mouse events go
    through the window's peer. Knobs drag vertically and horizontally
    (knob mode 1), so that a drag's direction gives its values. */
class EditorControlsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because it makes the processor that the engine call, the
        // view and the gesture listener need.
        EditorTest::SetUp();
        engine().setGlobalParameter(ZefGlobals::knobDragMode, 1.0f);
        window = std::make_unique<TestWindow>(1024, 768);
        view = std::make_unique<ControlsTestView>(*processor);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
        processor->addListener(&gestures);
        // Whatever the setup has queued goes now, so that each test starts with no pending echoes.
        drainQueue();
    }

    void TearDown() override
    {
        // The order is the reverse of SetUp: the listener leaves while the processor still exists,
        // the view goes before the window that shows it, and the base fixture destroys the
        // processor last.
        processor->removeListener(&gestures);
        view.reset();
        window.reset();
        EditorTest::TearDown();
    }

    /** Empties the injected queue, as the next audio block does. */
    void drainQueue() { renderOnAudioThread({}); }

    // Two presses and releases at the same point in quick succession, which the toolkit counts as
    // a double-click. The target also gets the first press as an ordinary click, so a knob is
    // selected and may open a gesture before the reset. The modifiers go with the presses only.
    void doubleClick(juce::Component& target, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto centre = target.getLocalBounds().getCentre();
        for (int i = 0; i < 2; ++i)
        {
            window->mouseDown(target, centre, mods);
            window->mouseUp(target, centre);
        }
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<ControlsTestView> view;
    // Declared before the gesture listener, which writes into it and so must be destroyed first.
    std::vector<juce::String> log;
    GestureLog gestures{log};
};

// Counts whole entries only: "begin 1" does not match "begin 13".
int countOf(const std::vector<juce::String>& entries, const juce::String& entry)
{
    return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}
} // namespace

TEST_F(EditorControlsTest, ADragIsOneGestureWithOneEchoPerChange)
{
    // The view's events go into the same log as the host gestures, so that the log shows the
    // changes lying between begin and end.
    view->onEvent = [this](const juce::String& what) { log.push_back(what); };
    setHostParameter(ControlsTestView::knobParameter, 10);
    drainQueue();
    // The host's change to 10 is out of both the queue and the log from here on, which leaves them
    // to the drag alone.
    log.clear();

    auto& knob = view->knob;
    const auto centre = knob.getLocalBounds().getCentre();
    // Screen y grows downwards, so the offsets -15, -30, -45 and -60 drag the knob up. The release
    // is at the last drag point and adds no movement.
    window->mouseDown(knob, centre);
    for (int step = 1; step <= 4; ++step)
        window->mouseDrag(knob, centre.translated(0, -15 * step));
    window->mouseUp(knob, centre.translated(0, -60));

    // One begin, at least two changes and one end make four. It is an assertion because front()
    // and back() need a log that is not empty.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "begin 3");
    EXPECT_EQ(log.back(), "end 3");
    const int changes = countOf(log, "change");
    EXPECT_GE(changes, 2);
    EXPECT_EQ(static_cast<int>(log.size()), changes + 2) << "one begin, the changes, one end";

    // Looking at the pending echoes does not remove them; only a rendered block does.
    const auto echoes = pendingEchoes(*processor);
    ASSERT_EQ(static_cast<int>(echoes.size()), changes);
    for (const auto& echo : echoes)
        EXPECT_EQ(echo.lsb, ControlsTestView::knobParameter);
    // The last echo, the engine and the knob must agree, or a receiver of the echoes would end on
    // another value than the one shown.
    EXPECT_EQ(echoes.back().value, engine().getParameter(ControlsTestView::knobParameter));
    EXPECT_EQ(static_cast<double>(engine().getParameter(ControlsTestView::knobParameter)), knob.getValue());
    EXPECT_GT(knob.getValue(), 10.0) << "dragged upwards";
    EXPECT_EQ(engine().getSelectedParameter(), ControlsTestView::knobParameter);
}

TEST_F(EditorControlsTest, DoubleAndAltClicksReturnKnobsToTheirDefaults)
{
    setHostParameter(ControlsTestView::resetParameter, 70);
    // The pass brings the knob to 70, so that the double-click has a distance to go back to 38.
    view->pass();
    drainQueue();

    doubleClick(view->resetKnob);
    EXPECT_EQ(engine().getParameter(ControlsTestView::resetParameter), 38) << "S1 VCF KEY TRK's default";
    ASSERT_FALSE(pendingEchoes(*processor).empty());
    EXPECT_EQ(pendingEchoes(*processor).back(), (NrpnEcho{flat, ControlsTestView::resetParameter, 38}));
    // The press and the double-click each made one whole gesture.
    EXPECT_EQ(countOf(log, "begin 13"), countOf(log, "end 13"));
    // Equal counts would also hold if there were no gesture at all; this entry shows that there
    // was one and that it is closed.
    EXPECT_EQ(log.back(), "end 13");

    // Global knobs: TRANSPOSE returns to 0, VIB DEPTH to its default 50.
    engine().setGlobalParameter(ZefGlobals::globalTranspose, 5.0f);
    engine().setGlobalParameter(ZefGlobals::vibratoDepth, 80.0f);
    // The engine's setters do not move the knobs by themselves here; the pass takes over 5 and 80.
    view->pass();
    EXPECT_EQ(view->transposeKnob.getMinimum(), -24.0);
    EXPECT_EQ(view->transposeKnob.getMaximum(), 24.0);
    EXPECT_EQ(view->transposeKnob.getValue(), 5.0);
    drainQueue();
    // The gestures of the parameter knob go, so that the check for an empty log below covers the
    // global knobs alone.
    log.clear();

    // With Alt held a single click is enough for the reset. It selects the global as well, like a
    // plain press.
    window->click(view->transposeKnob, view->transposeKnob.getLocalBounds().getCentre(),
                  juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_EQ(engine().getGlobalParameter(ZefGlobals::globalTranspose), 0.0f);
    EXPECT_EQ(engine().getSelectedGlobalParameter(), ZefGlobals::globalTranspose);
    doubleClick(view->vibKnob);
    EXPECT_EQ(engine().getGlobalParameter(ZefGlobals::vibratoDepth), 50.0f);
    EXPECT_EQ(pendingEchoes(*processor).back(), (NrpnEcho{global, ZefGlobals::vibratoDepth, 50}));
    EXPECT_TRUE(log.empty()) << "globals are no host parameters: no gestures";
}

TEST_F(EditorControlsTest, PressingAKnobSelectsItAndTheValueControlsFollowIt)
{
    setHostParameter(ControlsTestView::knobParameter, 40);
    view->pass();
    drainQueue();

    window->click(view->knob, view->knob.getLocalBounds().getCentre());
    EXPECT_EQ(engine().getSelectedParameter(), ControlsTestView::knobParameter);
    EXPECT_EQ(engine().getParameter(ControlsTestView::knobParameter), 40) << "pressing only selects";
    EXPECT_EQ(view->display.getText(), juce::String(engine().getParameterName(3)) + ":40");
    EXPECT_EQ(view->value.getMinimum(), 0.0);
    EXPECT_EQ(view->value.getMaximum(), 100.0);
    EXPECT_EQ(view->value.getValue(), 40.0);

    // The data-entry slider and the VALUE buttons edit the selected parameter.
    view->value.setValue(97.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(3), 97);
    // Five presses for a distance of three, so that the last two fall on the maximum.
    for (int i = 0; i < 5; ++i)
        window->click(view->valueUp, view->valueUp.getLocalBounds().getCentre());
    EXPECT_EQ(engine().getParameter(3), 100);
    EXPECT_EQ(view->knob.getValue(), 100.0);
    const auto echoesAtMaximum = pendingEchoes(*processor).size();
    EXPECT_EQ(echoesAtMaximum, 4u) << "97 from the slider, then 98, 99, 100; nothing at the maximum";
    window->click(view->valueDown, view->valueDown.getLocalBounds().getCentre());
    EXPECT_EQ(engine().getParameter(3), 99);
    EXPECT_EQ(pendingEchoes(*processor).back(), (NrpnEcho{flat, 3, 99}));

    // A global knob selects its global; the VALUE buttons then step it.
    window->click(view->vibKnob, view->vibKnob.getLocalBounds().getCentre());
    EXPECT_EQ(engine().getSelectedGlobalParameter(), ZefGlobals::vibratoDepth);
    // Parameter and global selection exclude each other: selecting a global leaves -1 here.
    EXPECT_EQ(engine().getSelectedParameter(), -1);
    EXPECT_TRUE(view->display.getText().startsWith("VIB DEPTH:"));
    // The depth is read, not assumed; from 50 the press gives 51 in the engine and in the echo.
    const float depth = engine().getGlobalParameter(ZefGlobals::vibratoDepth);
    window->click(view->valueUp, view->valueUp.getLocalBounds().getCentre());
    EXPECT_EQ(engine().getGlobalParameter(ZefGlobals::vibratoDepth), depth + 1.0f);
    EXPECT_EQ(pendingEchoes(*processor).back(),
              (NrpnEcho{global, ZefGlobals::vibratoDepth, static_cast<int>(depth) + 1}));
}

TEST_F(EditorControlsTest, TheValueControlsStepGlobalsByTheirScaleWithinTheirRange)
{
    const struct
    {
        int global;
        // The engine starts at start, the slider is set to slid, the engine must then hold
        // expectedSlid, and one press of VALUE up must lead to afterUp. For TRANSPOSE that is 0,
        // -7, -7 and -6.
        float start, slid, expectedSlid, afterUp;
    } cases[] = {
        // Tuning is kept in tenths of a hertz: the slider passes them on.
        {ZefGlobals::tuningA4, 440.0f, 440.3f, 440.3f, 440.4f},
        // Whole numbers for a global of scale 1.
        {ZefGlobals::outputLevel, 50.0f, 61.0f, 61.0f, 62.0f},
        {ZefGlobals::globalTranspose, 0.0f, -7.0f, -7.0f, -6.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.global);
        const auto& info = ZefManager::globalParameterInfo[c.global];
        engine().setGlobalParameter(c.global, c.start);
        engine().selectGlobalParameter(c.global);
        // One step is 1 / scale, so tenths of a hertz mean a scale of 10 and an interval of 0.1.
        // The button uses the same step: 440.3 becomes 440.4.
        EXPECT_NEAR(view->value.getInterval(), 1.0 / info.scale, 1e-9);
        view->value.setValue(c.slid, juce::sendNotificationSync);
        // Compared with a tolerance because tenths have no exact float value; neighbouring floats
        // near 440 are about 0.00003 apart.
        EXPECT_NEAR(engine().getGlobalParameter(c.global), c.expectedSlid, 1e-4);
        view->handleButton(&view->valueUp);
        EXPECT_NEAR(engine().getGlobalParameter(c.global), c.afterUp, 1e-4);

        // At either end of the range the buttons do nothing. (The queued
        // echoes go first: the audio thread would apply them.)
        drainQueue();
        engine().setGlobalParameter(c.global, info.max);
        view->handleButton(&view->valueUp);
        EXPECT_EQ(engine().getGlobalParameter(c.global), info.max);
        engine().setGlobalParameter(c.global, info.min);
        view->handleButton(&view->valueDown);
        EXPECT_EQ(engine().getGlobalParameter(c.global), info.min);
        // Neither the engine's own setter nor a button at the end of the range queues an echo.
        EXPECT_TRUE(pendingEchoes(*processor).empty());
    }
}

TEST_F(EditorControlsTest, CombosListTheValueNamesAndSetTheirParameter)
{
    auto& combo = view->combo;
    const auto& description = engine().getParameterDescriptions()[ControlsTestView::comboParameter];
    // An assertion, because the loop uses the combo's item count to index the description's names.
    ASSERT_EQ(combo.getNumItems(), description.numValueNames);
    for (int k = 0; k < combo.getNumItems(); ++k)
    {
        // Item ids start at 1 because the toolkit keeps 0 for no selection; the parameter's value
        // is the item's index, not its id.
        EXPECT_EQ(combo.getItemId(k), k + 1);
        EXPECT_EQ(combo.getItemText(k), juce::String(description.valueNames[k]));
    }
    EXPECT_EQ(combo.getName(), "2");
    EXPECT_EQ(combo.getSelectedItemIndex(), engine().getParameter(ControlsTestView::comboParameter));
    EXPECT_EQ(combo.findColour(juce::ComboBox::textColourId), juce::Colours::transparentBlack);
    EXPECT_NE(dynamic_cast<ZefLookAndFeelLcdCombo*>(&combo.getLookAndFeel()), nullptr);

    combo.setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(ControlsTestView::comboParameter), 3);
    EXPECT_EQ(pendingEchoes(*processor).back(), (NrpnEcho{flat, ControlsTestView::comboParameter, 3}));
    EXPECT_EQ(engine().getSelectedParameter(), ControlsTestView::comboParameter);

    // The EXT SRC combo: attached to the processor and to this view's picker,
    // never focused, showing the source's name; its items set nothing.
    auto& ext = view->extCombo;
    EXPECT_EQ(ext.processor, processor.get());
    EXPECT_EQ(ext.ownerEditor.getComponent(), view.get());
    EXPECT_FALSE(ext.getWantsKeyboardFocus());
    EXPECT_EQ(ext.getText(), processor->getExtSourceName());
    drainQueue();
    const int source = engine().getParameter(ControlsTestView::extSource);
    // Picks an item other than the current source, 0 for source 1 and 1 for any other, so that a
    // write to the parameter would show.
    ext.setSelectedItemIndex(source == 1 ? 0 : 1, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(ControlsTestView::extSource), source);
    EXPECT_TRUE(pendingEchoes(*processor).empty());

    // A click on it opens the view's picker, the next one closes it.
    window->click(ext, ext.getLocalBounds().getCentre());
    // The picker is awaited with the message loop running, as it need not be open when the click
    // returns.
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return view->isExtSrcPickerOpen(); }));
    toolkittest::pump(300);
    window->click(ext, ext.getLocalBounds().getCentre());
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return !view->isExtSrcPickerOpen(); }));
}

TEST_F(EditorControlsTest, ParameterButtonsToggleOnThePress)
{
    setHostParameter(ControlsTestView::toggleParameter, 0);
    view->pass();
    const auto centre = view->toggle.getLocalBounds().getCentre();
    window->mouseDown(view->toggle, centre);
    EXPECT_EQ(engine().getParameter(ControlsTestView::toggleParameter), 1) << "on the press, before the release";
    window->mouseUp(view->toggle, centre);
    // The parameter changes at once, but the LED takes its value from the pump.
    view->pass();
    EXPECT_EQ(view->toggleLed.getValue(), 1.0f);
    EXPECT_EQ(pendingEchoes(*processor).back(), (NrpnEcho{flat, ControlsTestView::toggleParameter, 1}));
    window->click(view->toggle, centre);
    EXPECT_EQ(engine().getParameter(ControlsTestView::toggleParameter), 0);

    // Controls whose name is no parameter's index are left alone.
    juce::TextButton stranger("x");
    // A plain integer conversion would read "" and "abc" as 0 and so hit parameter 0, and the last
    // name does not fit an int. The names -3 and 124 are numbers, but outside the parameters'
    // range.
    for (const char* name : {"", "-3", "abc", "124", "99999999999"})
    {
        stranger.setName(name);
        view->handleButton(&stranger);
    }
    juce::Slider unnamed;
    // Leading digits are not enough: a conversion that stops at the first letter would edit
    // parameter 7.
    unnamed.setName("7a");
    view->handleSlider(&unnamed);
    view->handleSliderDragStarted(&unnamed);
    view->handleSliderDragEnded(&unnamed);
    // The log is not cleared in this test, so this also covers the presses of the toggle: they
    // open no gesture.
    EXPECT_TRUE(log.empty());
}

TEST_F(EditorControlsTest, ProgramSteppingStopsAtTheEndsOfTheBank)
{
    // Clicks through the window, so the button's own click handling is part of the test.
    auto press = [this](juce::Button& b) { window->click(b, b.getLocalBounds().getCentre()); };
    // Programs run from 0 to 127. At either end the outward button keeps the program instead of
    // wrapping round, and the inward one still moves by one: 0 to 1 and 127 to 126.
    processor->setCurrentProgram(0);
    press(view->previous);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    press(view->next);
    EXPECT_EQ(processor->getCurrentProgram(), 1);
    processor->setCurrentProgram(127);
    press(view->next);
    EXPECT_EQ(processor->getCurrentProgram(), 127);
    press(view->previous);
    EXPECT_EQ(processor->getCurrentProgram(), 126);
}
