/*
 * Drives a panel that has its runtime attached and checks both directions: what buttons, keys,
 * knobs and the fader do to the engine, and what the engine's state puts on the knobs, lamps and
 * LCD. A control's action passes through the runtime, which either sets the engine directly or
 * hands a button to the panel model; the tests then read the model's mode and line, or the
 * engine's parameters, globals and current program. LCD messages and lamp blinking depend on time,
 * so tests move the clock with tick() or clockMs instead of waiting. The later cases add rendered
 * audio blocks, real X key events and a connected device, and the name conversion is tested
 * without a panel.
 */
#include "ui/panel/view/PanelNameCodes.h"
#include "ui/panel/view/RerComponent.h"
#include "ui/panel/view/RerComponentRuntime.h"

#include "tests/ui/panel/view/PanelRuntimeFixture.h"
#include "tests/ui/panel/view/TypedPanelKey.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/support/gui/XKeyEvents.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using vlm::rer::PanelMode;
using Runtime = RerComponent::Runtime;

namespace
{
using vlm::test::PanelRuntimeTest;

/** Remembers whether SETTINGS reached it. */
class RecordingRuntime : public Runtime
{
public:
    // The counter is taken by reference because setRuntime takes ownership of the runtime; the
    // test reads the count from its own variable and needs no pointer to the runtime.
    RecordingRuntime(RerComponent& view, ZEFAudioProcessor& processor, int& settingsCalls)
        : Runtime(view, processor), calls(settingsCalls)
    {
    }
    void showSettings() override { ++calls; }

private:
    // Refers to a local of the test, which has to outlive this runtime.
    int& calls;
};

// Indexes for getPanelButton, press and keyHeld. Banks take 0 to 7 and numbers 8 to 15, so NUMBER
// n is number1 + n - 1. The programs expected below follow 64 * half + 8 * (bank - 1) + (number -
// 1): BANK 2, NUMBER 4 in the upper half is 64 + 8 + 3 = 75.
constexpr int bank1 = 0, bank2 = 1, number1 = 8, editButton = 16, writeButton = 20, midiButton = 22, tapeButton = 23,
              transposeButton = 24;
} // namespace

TEST_F(PanelRuntimeTest, BindsTheKnobsLcdAndButtons)
{
    // Pairs of knob index and engine global. Knob 6 is missing because it works on a program
    // parameter, number 9, and is checked separately below.
    const std::pair<int, int> globals[] = {{0, 16}, {1, 24}, {2, 25}, {3, 30}, {4, 1}, {5, 0}};
    for (const auto& [knob, global] : globals)
    {
        const auto& info = ZefManager::globalParameterInfo[global];
        auto& slider = panel->getKnob(knob);
        EXPECT_EQ(slider.getMinimum(), info.min) << knob;
        EXPECT_EQ(slider.getMaximum(), info.max) << knob;
        // The step follows from the global's scale: a scale of 10 gives steps of 0.1, a scale of 1
        // whole steps.
        EXPECT_DOUBLE_EQ(slider.getInterval(), 1.0 / info.scale) << knob;
        EXPECT_DOUBLE_EQ(slider.getDoubleClickReturnValue(), info.defaultValue) << knob;
        EXPECT_FLOAT_EQ((float)slider.getValue(), engine().getGlobalParameter(global)) << knob;
    }
    const auto& input = engine().getParameterDescriptions()[9];
    EXPECT_EQ(panel->getKnob(6).getRange(), juce::Range<double>(input.minimum, input.maximum));
    EXPECT_EQ(panel->getKnob(6).getValue(), engine().getParameter(9));
    // Binding widens the fader to 0 to 255; a panel without a runtime has it at 0 to 10.
    EXPECT_EQ(panel->getDataFader().getRange(), juce::Range<double>(0, 255));

    // Binding also turns the LCD into a single line of 16 characters; without a runtime it has two
    // rows.
    auto& lcd = panel->getLcd();
    EXPECT_EQ(lcd.getColumns(), 16);
    EXPECT_EQ(lcd.getRows(), 1);
    for (int code = 0; code < 256; ++code)
        EXPECT_TRUE(lcd.hasGlyph((juce::uint32)code)) << code;
    EXPECT_EQ(lcdText(), model().lcdLine(runtime()));

    EXPECT_TRUE(panel->getWantsKeyboardFocus());
    // A button that took the focus on a click would take the keys away from the panel, which
    // handles them itself.
    for (int i = 0; i < RerComponent::numPanelButtons; ++i)
        EXPECT_FALSE(panel->getPanelButton(i).getWantsKeyboardFocus()) << i;
    EXPECT_TRUE(panel->getPanelButton(writeButton).getTooltip().startsWith("Click WRITE (W)"));
    EXPECT_TRUE(panel->getPanelButton(transposeButton).getTooltip().startsWith("Click TRANSPOSE (X)"));

    // The stored contrast is set before bind(), since binding is what carries it to the knob and
    // from there to the LCD colours.
    processor->lcdContrast = 80;
    bind();
    EXPECT_EQ(panel->getContrastKnob().getValue(), 80.0);
    EXPECT_EQ(panel->getLcd().getLitColour().getAlpha(), RerComponent::lcdColoursForContrast(80).first.getAlpha());
    // The knob's range ends at 100, so 130 is stored as 100.
    panel->getContrastKnob().setValue(130.0, juce::sendNotificationSync);
    EXPECT_EQ(processor->lcdContrast.load(), 100);
}

TEST_F(PanelRuntimeTest, UnbindingClearsEveryCallbackAndTheLcdListener)
{
    // The click is counted once while bound, which proves that the hook works before the runtime
    // goes; otherwise the unchanged count at the end would prove nothing.
    int lcdClicks = 0;
    panel->onLcdClicked = [&] { ++lcdClicks; };
    clickOn(*window, panel->getLcd());
    EXPECT_EQ(lcdClicks, 1);

    // The controls belong to the panel and outlive the runtime. A callback left on one of them
    // would run with a runtime that is gone, so each is checked to be empty.
    panel->setRuntime(nullptr);
    for (int i = 0; i < RerComponent::numPanelButtons; ++i)
    {
        EXPECT_FALSE(panel->getPanelButton(i).onStateChange) << i;
        EXPECT_FALSE(panel->getPanelButton(i).onClick) << i;
    }
    for (int i = 0; i < RerComponent::numKnobs; ++i)
    {
        EXPECT_FALSE(panel->getKnob(i).onValueChange) << i;
        EXPECT_FALSE(panel->getKnob(i).onDragStart) << i;
    }
    EXPECT_FALSE(panel->getDataFader().onValueChange);
    EXPECT_FALSE(panel->getContrastKnob().onValueChange);
    // The hook itself is still set here. The count stays at 1 because the runtime was what
    // listened to the LCD and called it.
    clickOn(*window, panel->getLcd());
    EXPECT_EQ(lcdClicks, 1);
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress('1')));
}

TEST_F(PanelRuntimeTest, PanelValuesOfTheOscillatorFrequenciesAreOffsetBy12)
{
    // Panel values count from 0 where the engine counts from -12. Engine parameter 0 at -12 reads
    // as panel value 0, and engine parameter 31 at 5 reads as 17 at panel index 36. The two sides
    // also number their parameters differently.
    engine().setParameter(0, -12);
    engine().setParameter(31, 5);
    auto program = runtime().readEditBuffer();
    EXPECT_EQ(program.values[0], 0);
    EXPECT_EQ(program.values[36], 17);
    int low = 0, high = 0;
    // The range given to the panel is moved by the same 12, so limits and values can be compared
    // without converting either.
    ASSERT_TRUE(runtime().parameterRange(0, low, high));
    const auto& description = engine().getParameterDescriptions()[0];
    EXPECT_EQ(low, description.minimum + 12);
    EXPECT_EQ(high, description.maximum + 12);

    // The way back subtracts 12: panel value 24 becomes 12 in the engine. Panel index 28 has no
    // offset, but is written to two engine parameters, 61 and 77.
    program.values[0] = 24;
    program.values[28] = 7;
    runtime().applyPanelEdits(program);
    EXPECT_EQ(engine().getParameter(0), 12);
    EXPECT_EQ(engine().getParameter(61), 7);
    EXPECT_EQ(engine().getParameter(77), 7) << "BEND UP WIDTH follows BEND DOWN WIDTH";
}

TEST_F(PanelRuntimeTest, APanelEditIsOneGestureAndNothingWhenTheValueIsThere)
{
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        // Counts each half of a gesture separately, so a begin without its end would show.
        int begins = 0, ends = 0, changes = 0;
        void parameterValueChanged(int, float) override { ++changes; }
        void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
    } gestures;
    // Panel index 8 is engine parameter 10, so the listener sits on the host parameter with that
    // number.
    auto& parameter = processor->getHostParameter(10);
    parameter.addListener(&gestures);
    auto program = runtime().readEditBuffer();
    // Choosing between 50 and 60 makes sure that the value really changes, whatever the program
    // holds.
    program.values[8] = program.values[8] == 50 ? 60 : 50;
    runtime().applyPanelEdits(program);
    EXPECT_EQ(engine().getParameter(10), program.values[8]);
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    EXPECT_EQ(gestures.changes, 1);
    // The same values again: applyPanelEdits compares with what the engine has, so no second
    // gesture begins.
    runtime().applyPanelEdits(program);
    EXPECT_EQ(gestures.begins, 1);
    parameter.removeListener(&gestures);
}

TEST_F(PanelRuntimeTest, WriteStoresIntoTheChosenSlotAndMakesItCurrent)
{
    // Program 5 lies in BANK 1 of the lower half. The first press of button 1 therefore selects
    // BANK 2, the second switches to the upper half, and NUMBER 4 completes slot 75.
    processor->setCurrentProgram(5);
    runtime().refreshDisplay();
    engine().setParameter(10, 33);
    // The edit buffer is copied before WRITE is pressed, so the stored program is compared with
    // what was edited and not with whatever the buffer holds after the store.
    const auto edited = engine().getEditBuffer();
    for (const int button : {writeButton, 1, 1, number1 + 3})
        press(button);
    EXPECT_EQ(panel->getWriteLed().getValue(), 1.0f) << "steady once the target is complete";
    // The first WRITE opened the mode and the digits chose the slot; this second press is the one
    // that stores.
    press(writeButton);
    EXPECT_EQ(engine().getCurrentProgram(), 75);
    const auto stored = engine().getProgram(75);
    EXPECT_EQ(std::memcmp(stored.parameters.data(), edited.parameters.data(), stored.parameters.size()), 0);
}

TEST_F(PanelRuntimeTest, WithMemoryProtectedWriteStoresNothingAndTheLampBlinks)
{
    const auto before = engine().getProgram(75);
    // The edit buffer must differ from slot 75, or a store that went through by mistake would
    // leave the slot looking untouched.
    engine().setParameter(10, before.parameters[10] == 33 ? 34 : 33);
    for (const int button : {writeButton, 1, 1, number1 + 3})
        press(button);
    ASSERT_EQ(model().mode(), PanelMode::Write);
    // Protection is switched on after the target has been chosen, because with it on, WRITE does
    // not enter Write mode at all, as the last press shows.
    engine().memoryProtect = true;
    // 400 ms on, 400 ms off, starting on.
    const std::pair<double, float> lamp[] = {{0, 1.0f}, {390, 1.0f}, {20, 0.0f}, {380, 0.0f}, {20, 1.0f}};
    // The first number is the time added, not the time reached. The steps land at 0, 390, 410, 790
    // and 810 ms, so each change of the lamp at 400 and 800 ms is caught 10 ms before and 10 ms
    // after.
    for (const auto& [ms, on] : lamp)
    {
        clockMs += ms;
        runtime().refreshDisplay();
        EXPECT_EQ(panel->getWriteLed().getValue(), on) << clockMs;
    }
    press(writeButton);
    EXPECT_EQ(engine().getProgram(75).parameters, before.parameters);
    // Calls the store directly, past the model, so the protection has to hold in the runtime as
    // well. The slot keeps its contents, yet it is the current program afterwards.
    runtime().writeProgram(75);
    EXPECT_EQ(engine().getProgram(75).parameters, before.parameters);
    EXPECT_EQ(engine().getCurrentProgram(), 75);
    // Pressed while protected, WRITE only says so.
    press(writeButton);
    EXPECT_NE(model().mode(), PanelMode::Write);
}

TEST_F(PanelRuntimeTest, TransposeSetsGlobal16LimitedTo24)
{
    // A value beyond 24 either way is not clamped: 25 and -30 both give 0, while 7 and -24 pass
    // unchanged. Switched off, the result is 0 whatever the semitones say.
    const std::tuple<bool, int, float> table[] = {{true, 7, 7.0f}, {true, -24, -24.0f}, {true, 25, 0.0f},
                                                  {false, 12, 0.0f}, {true, -30, 0.0f}};
    for (const auto& [on, semitones, expected] : table)
    {
        runtime().setTranspose(on, semitones);
        EXPECT_EQ(engine().getGlobalParameter(16), expected) << semitones;
    }
    runtime().setTranspose(true, 5);
    // The lamp is read only after a refresh, which is what carries the engine's transposition to
    // the panel.
    runtime().refreshDisplay();
    EXPECT_EQ(panel->getTransposeLed().getValue(), 1.0f);
    runtime().setTranspose(false, 0);
    runtime().refreshDisplay();
    EXPECT_EQ(panel->getTransposeLed().getValue(), 0.0f);
}

TEST_F(PanelRuntimeTest, TransposeModeAndTheFaderSetTheTransposition)
{
    press(transposeButton);
    ASSERT_EQ(model().mode(), PanelMode::Transpose);
    auto& fader = panel->getDataFader();
    // A slider notifies only when its value changes. Going to 0 first makes the step to 255 a real
    // change wherever the fader stood, and the fader's top end gives the highest transposition,
    // 24.
    fader.setValue(0.0, juce::sendNotificationSync);
    fader.setValue(255.0, juce::sendNotificationSync);
    press(transposeButton);
    EXPECT_EQ(engine().getGlobalParameter(16), 24.0f);
}

TEST_F(PanelRuntimeTest, EditThenTapePutsTheCursorOnColumn3)
{
    press(editButton);
    ASSERT_EQ(model().mode(), PanelMode::Edit);
    press(tapeButton);
    runtime().refreshDisplay();
    // The cursor shows on the model's line; the LCD draws it where it is.
    ASSERT_EQ(model().editRow(), 16);
    EXPECT_EQ(panel->getLcd().getCursorColumn(), 3);
    EXPECT_NE(panel->getLcd().getCursorStyle(), q7juce::Q7CharacterLcd::noCursor);
    EXPECT_EQ(lcdText(), model().lcdLine(runtime()));
    // A knob's line hides the cursor while it shows; back on the model's line it returns.
    panel->getKnob(1).setValue(panel->getKnob(1).getValue() == 10 ? 20 : 10, juce::sendNotificationSync);
    // The knob's message replaces the whole line, so a cursor left on would mark a column of text
    // it does not belong to.
    EXPECT_EQ(panel->getLcd().getCursorStyle(), q7juce::Q7CharacterLcd::noCursor);
    EXPECT_EQ(lcdText().substr(0, 7), "VIBRATO");
    // One millisecond past the 1000 ms a knob's message lasts, so the model's line and its cursor
    // are due again.
    tick(1001);
    EXPECT_EQ(panel->getLcd().getCursorColumn(), 3);
    // Leaving Edit hides it.
    press(editButton);
    EXPECT_EQ(panel->getLcd().getCursorColumn(), -1);
}

TEST_F(PanelRuntimeTest, KnobLinesOnTheLcd)
{
    // The result has 16 characters: the label on the left, the trimmed value on the right and at
    // least one space between. The value has priority: "-100" leaves 16 - 4 - 1 = 11 for the
    // label, so "BREATH CURVE" loses its E. A value is itself cut to 15 characters, which leaves
    // no room for the label "X", and an empty value still keeps the last column blank.
    const std::tuple<const char*, const char*, const char*> lines[] = {
        {"BREATH CURVE", "-100", "BREATH CURV -100"},
        {"VIBRATO", "50", "VIBRATO       50"},
        {"TUNE Hz", "440.0", "TUNE Hz    440.0"},
        {"GLIDE", "", "GLIDE           "},
        {"A VERY LONG LABEL TEXT", "", "A VERY LONG LAB "},
        {"X", "123456789012345678", " 123456789012345"},
        {"INPUT dB", "  -3 ", "INPUT dB      -3"},
    };
    for (const auto& [label, value, expected] : lines)
        EXPECT_EQ(Runtime::formatLcdMessage(label, value), expected);

    // A knob's line lasts 1000 ms after its last change without hold.
    auto& transpose = panel->getKnob(0);
    // The knob holds -1 semitone, but the line shows it as a note, "B-1", so knob messages are not
    // simply the number.
    transpose.setValue(-1.0, juce::sendNotificationSync);
    EXPECT_EQ(lcdText(), "TRANSPOSE    B-1");
    // 990 ms and then 20 more put the two checks on either side of the 1000 ms limit.
    tick(990);
    EXPECT_EQ(lcdText(), "TRANSPOSE    B-1");
    tick(20);
    EXPECT_EQ(lcdText(), model().lcdLine(runtime()));
    panel->getKnob(4).setValue(439.0, juce::sendNotificationSync);
    EXPECT_EQ(lcdText(), "TUNE Hz    439.0");
    // While held, the line stays.
    runtime().showLcdMessage("GLIDE", "20", true);
    // Five times the normal life of a message; with hold set, time alone does not end it.
    tick(5000);
    EXPECT_EQ(lcdText(), "GLIDE         20");
    // The message was text only: transposition still has the -1 set by its knob above.
    EXPECT_EQ(engine().getGlobalParameter(16), -1.0f);
}

TEST_F(PanelRuntimeTest, MidiActsOnReleaseWhileOtherButtonsFollowTheMouse)
{
    auto& midi = panel->getPanelButton(midiButton);
    // Pressing and releasing are sent separately here, because a complete click could not tell
    // which of the two changed the mode.
    window->mouseDown(midi, {5, 5});
    EXPECT_EQ(model().mode(), PanelMode::Play);
    window->mouseUp(midi, {5, 5});
    EXPECT_EQ(model().mode(), PanelMode::Midi);
    clickOn(*window, midi);
    EXPECT_EQ(model().mode(), PanelMode::Play);

    auto& edit = panel->getPanelButton(editButton);
    window->mouseDown(edit, {5, 5});
    EXPECT_EQ(model().mode(), PanelMode::Edit) << "a press acts at once";
    window->mouseUp(edit, {5, 5});
}

TEST_F(PanelRuntimeTest, AQuickClickIsOnePressThoughTheButtonFlashesAfterIt)
{
    // Press and release arrive with no paint between them, as a quick real
    // click does: the framework then shows the button down again for a
    // moment after the release, which must not press it a second time.
    auto& tape = panel->getPanelButton(tapeButton);
    clickOn(*window, tape);
    EXPECT_EQ(model().mode(), PanelMode::Tape) << "TAPE turned on and straight off again";
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return tape.getState() != juce::Button::buttonDown; })); // the flash ends
    EXPECT_EQ(model().mode(), PanelMode::Tape);
    clickOn(*window, tape);
    EXPECT_EQ(model().mode(), PanelMode::Play);

    // BANK 1 of the selected bank switches halves once per click.
    ASSERT_EQ(engine().getCurrentProgram(), 0);
    // Program 0 already lies in BANK 1, so pressing that bank moves to the same place in the other
    // half, 0 + 64. A second press counted by mistake would bring it straight back to 0.
    clickOn(*window, panel->getPanelButton(bank1));
    EXPECT_EQ(engine().getCurrentProgram(), 64);
    // The flash has to end before the next click, so that the next press starts from a button that
    // is up.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return panel->getPanelButton(bank1).getState() != juce::Button::buttonDown; }));
    clickOn(*window, panel->getPanelButton(bank1));
    EXPECT_EQ(engine().getCurrentProgram(), 0);

    // A slow click, painted while held, is one press too, and the button is
    // down in the model only while the mouse holds it.
    auto& number3 = panel->getPanelButton(number1 + 2);
    window->mouseDown(number3, {5, 5});
    toolkittest::pumpUntil([&] { return number3.isMouseButtonDown(); });
    toolkittest::pump(50);
    EXPECT_TRUE(Runtime::isHeldByMouse(number3));
    // NUMBER 3 acts while it is still held: program 0 becomes 2, with bank and half kept. The
    // check after the release shows that letting go does not select again.
    EXPECT_EQ(engine().getCurrentProgram(), 2);
    window->mouseUp(number3, {5, 5});
    EXPECT_FALSE(Runtime::isHeldByMouse(number3));
    EXPECT_EQ(engine().getCurrentProgram(), 2);
}

TEST_F(PanelRuntimeTest, AKnobHeldByTheMouseIsLeftAloneByTheRefresh)
{
    auto& vibrato = panel->getKnob(1);
    const double held = vibrato.getValue();
    window->mouseDown(vibrato, {18, 18});
    ASSERT_TRUE(vibrato.isMouseButtonDown());
    // The engine gets a value that differs from the knob's, so a refresh that ignored the mouse
    // would visibly move the knob under the user's hand.
    engine().setGlobalParameter(24, held == 77.0 ? 66.0f : 77.0f);
    tick(10);
    EXPECT_EQ(vibrato.getValue(), held);
    window->mouseUp(vibrato, {18, 18});
    // Once released, the next refresh brings in the engine's value that was held back.
    tick(10);
    EXPECT_EQ((float)vibrato.getValue(), engine().getGlobalParameter(24));
}

TEST_F(PanelRuntimeTest, OnlyAnUndraggedLcdClickCallsTheHook)
{
    int clicks = 0;
    panel->onLcdClicked = [&] { ++clicks; };
    auto& lcd = panel->getLcd();
    // The mouse moves 50 pixels between press and release, which makes it a drag and not a click.
    window->mouseDown(lcd, {10, 8});
    window->mouseDrag(lcd, {60, 8});
    window->mouseUp(lcd, {60, 8});
    EXPECT_EQ(clicks, 0);
    clickOn(*window, lcd);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelRuntimeTest, PanelKeysAreConsumedAndFocusLossReleasesThemInOrder)
{
    for (const int code : {(int)'1', (int)'A', (int)'K', (int)'W', (int)'X', juce::KeyPress::upKey,
                           juce::KeyPress::downKey})
        EXPECT_TRUE(panel->keyPressed(juce::KeyPress(code))) << code;
    // Keys the panel has no use for return false, so that they go on to whoever else handles keys.
    for (const int code : {(int)'Z', (int)'9', juce::KeyPress::leftKey, juce::KeyPress::rightKey})
        EXPECT_FALSE(panel->keyPressed(juce::KeyPress(code))) << code;
    EXPECT_TRUE(panel->keyPressed(juce::KeyPress('A', juce::ModifierKeys::shiftModifier, 'A')));
    // A code of 0 marks a button without a key. Exactly one is allowed, so a new button added
    // without its key shows up here.
    EXPECT_EQ(std::count(RerComponent::panelKeyCodes().begin(), RerComponent::panelKeyCodes().end(), 0), 1);
    EXPECT_EQ(RerComponent::panelKeyCodes()[21], 0) << "AUTO TUNE has no key";

    // Keys of BANK 1 and NUMBER 1 held: the focus goes, both are let go.
    runtime().keyHeld[bank1] = runtime().keyHeld[number1] = true;
    // A held key is recorded in two places, the runtime's keyHeld and the model's button state.
    // Both are set by hand, as a real key press would leave them.
    model().setButton(bank1, true, runtime());
    model().setButton(number1, true, runtime());
    panel->focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(runtime().keyHeld[bank1]);
    EXPECT_FALSE(runtime().keyHeld[number1]);
}

TEST_F(PanelRuntimeTest, SettingsFallsBackToTheRuntimeWithoutItsHook)
{
    int runtimeSettings = 0, settings = 0;
    // The old runtime is removed first. make_unique builds the new one before setRuntime is
    // entered, so a direct exchange would have two runtimes bound to one panel for a moment.
    panel->setRuntime(nullptr);
    panel->setRuntime(std::make_unique<RecordingRuntime>(*panel, *processor, runtimeSettings));
    clickOn(*window, panel->getSettingsButton());
    EXPECT_EQ(runtimeSettings, 1);
    // With the hook set, the click goes to it instead of the runtime, so the runtime's count stays
    // at 1.
    panel->onSettingsClicked = [&] { ++settings; };
    clickOn(*window, panel->getSettingsButton());
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(runtimeSettings, 1);
}

TEST_F(PanelRuntimeTest, APanelWithARuntimeGoesCleanly)
{
    // Each panel goes while its EDIT is held. Only a press after a release
    // counts, so EDIT switches between Play and Edit each round only when
    // the panel that went released it.
    ASSERT_EQ(model().mode(), PanelMode::Play);
    for (int round = 0; round < 3; ++round)
    {
        auto other = std::make_unique<RerComponent>();
        window->content().addAndMakeVisible(*other);
        other->setRuntime(std::make_unique<Runtime>(*other, *processor));
        toolkittest::pump();
        // The press is given to the model through the second panel's runtime. The model is shared
        // with the fixture's panel, which is why a button left down there would outlast the panel
        // that pressed it.
        model().setButton(editButton, true, *other->getRuntime());
        other.reset();
        // The mode goes Edit, Play, Edit. If a panel left EDIT down, the next round's press would
        // not count and the mode would stay as it was.
        EXPECT_EQ(model().mode(), round % 2 == 0 ? PanelMode::Edit : PanelMode::Play) << "round " << round;
    }
}

TEST_F(PanelRuntimeTest, RealKeysPressAndReleaseThePanelButtonsWithTheirKeys)
{
    panel->grabKeyboardFocus();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return panel->hasKeyboardFocus(false); }));
    processor->setCurrentProgram(13); // BANK 2, NUMBER 6
    // Button -1 stands for a key without a panel button, such as Shift; there is no state to wait
    // for, so events are just pumped briefly. A failed ASSERT inside the lambda ends the lambda,
    // not the test.
    const auto key = [&](unsigned long symbol, bool down, int button)
    {
        ASSERT_TRUE(toolkittest::sendXKey(symbol, down));
        if (button >= 0)
            ASSERT_TRUE(toolkittest::pumpUntil([&] { return runtime().keyHeld[(size_t)button] == down; }))
                << symbol;
        else
            toolkittest::pump(50);
    };
    // 1 then A: BANK 1, then NUMBER 1, each up with its key.
    key(XK_1, true, bank1);
    key(XK_a, true, number1);
    // Starting from BANK 2 matters: with BANK 1 already selected, the 1 key would have switched
    // halves and ended at 64.
    EXPECT_EQ(engine().getCurrentProgram(), 0);
    key(XK_1, false, bank1);
    EXPECT_TRUE(runtime().keyHeld[number1]);
    key(XK_a, false, number1);

    // A letter with Shift acts as the letter: NUMBER 4.
    key(XK_Shift_L, true, -1);
    key(XK_f, true, number1 + 3);
    key(XK_f, false, number1 + 3);
    key(XK_Shift_L, false, -1);
    EXPECT_EQ(engine().getCurrentProgram(), 3);

    // Held keys are let go when the focus leaves; a button the mouse holds stays.
    key(XK_2, true, 1);
    window->mouseDown(panel->getPanelButton(7), {5, 5});
    panel->focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(runtime().keyHeld[1]);
    EXPECT_EQ(panel->getPanelButton(7).getState(), juce::Button::buttonDown);
    window->mouseUp(panel->getPanelButton(7), {5, 5});
    // The 2 was sent down but not yet up, since focusLost was called directly. Sending the release
    // keeps the key from staying down for later tests.
    ASSERT_TRUE(toolkittest::sendXKey(XK_2, false));
    toolkittest::pump(50);
}

TEST_F(PanelRuntimeTest, AClickOnAnyOfThePanelsControlsLeavesItsKeysWorking)
{
    // Hooks that open nothing: a page they open takes the keys, as it should
    // (the overlays' tests show that).
    int hooks = 0;
    panel->onLcdClicked = panel->onSettingsClicked = panel->onViewSwitchClicked = [&] { ++hooks; };
    std::vector<std::pair<juce::String, juce::Component*>> controls = {
        {"POWER", &panel->getPowerButton()},
        {"SETTINGS", &panel->getSettingsButton()},
        {"logo", &panel->getViewSwitchButton()},
        {"LCD", &panel->getLcd()},
        {"LCD contrast", &panel->getContrastKnob()},
        {"VALUE fader", &panel->getDataFader()},
        {"SOURCE 1 lamp", &panel->getSource1Led()},
        {"SOURCE 2 lamp", &panel->getSource2Led()},
        {"WRITE lamp", &panel->getWriteLed()},
        {"TRANSPOSE lamp", &panel->getTransposeLed()},
    };
    for (int i = 0; i < RerComponent::numKnobs; ++i)
        controls.push_back({"knob " + juce::String(i), &panel->getKnob(i)});
    // The buttons last: some of them leave Play for another mode.
    for (int i = 0; i < RerComponent::numPanelButtons; ++i)
        controls.push_back({"button " + juce::String(i), &panel->getPanelButton(i)});
    // 10 named controls, 7 knobs and 25 buttons make 42. A control added to the panel fails here
    // until it is listed above.
    ASSERT_EQ(controls.size(), (size_t)panel->getNumChildComponents()) << "every control of the panel is here";

    for (const auto& [name, control] : controls)
    {
        SCOPED_TRACE(name);
        clickOn(*window, *control);
        // BANK 2 follows its key in every mode the clicks lead to, so it can serve as the probe
        // after each control.
        EXPECT_TRUE(vlm::test::panelButtonFollowsKey(*panel, XK_2, bank2));
    }
    // One call each from the LCD, SETTINGS and the logo; no other control reaches a hook.
    EXPECT_EQ(hooks, 3);
}

TEST_F(PanelRuntimeTest, KnobsEchoToTheDeviceAndPanelEditsDoNot)
{
    // What a view sends to the device is also queued as NRPN for the next
    // block, which applies it again: a value changed behind the queue's back
    // comes back only when it was sent.
    prepare(*processor);
    render(*processor, 64);
    panel->getKnob(1).setValue(30.0, juce::sendNotificationSync); // VIBRATO, global 24
    panel->getKnob(6).setValue(-20.0, juce::sendNotificationSync); // INPUT LEVEL, parameter 9
    // The engine now holds 70 and -40, while the queue still holds the knobs' 30 and -20. The next
    // block applies the queue, so the knob values win.
    engine().setGlobalParameter(24, 70.0f);
    engine().setParameter(9, -40);
    render(*processor, 64);
    EXPECT_EQ(engine().getGlobalParameter(24), 30.0f);
    EXPECT_EQ(engine().getParameter(9), -20);

    auto program = runtime().readEditBuffer();
    program.values[8] = program.values[8] == 50 ? 60 : 50;
    runtime().applyPanelEdits(program);
    press(transposeButton);
    panel->getDataFader().setValue(0.0, juce::sendNotificationSync);
    panel->getDataFader().setValue(200.0, juce::sendNotificationSync);
    press(transposeButton);
    const float transposition = engine().getGlobalParameter(16);
    // The final check expects 0, so it only means something if the fader really set another value
    // here.
    ASSERT_NE(transposition, 0.0f);
    // 7 is neither 50 nor 60, the two values the edit could have sent. If the panel edit had been
    // queued, the block would overwrite the 7.
    engine().setParameter(10, 7);
    engine().setGlobalParameter(16, 0.0f);
    render(*processor, 64);
    EXPECT_EQ(engine().getParameter(10), 7);
    EXPECT_EQ(engine().getGlobalParameter(16), 0.0f);
}

TEST(PanelNameCodes, NamesBecomeOneLcdCodePerCharacterAndKeepWhatThePanelLeftAlone)
{
    using vlm::rer::PanelNameCodes;
    // Builds a name as a record holds it: ten bytes, zeros after the text, anything longer cut
    // off.
    const auto field = [](const std::string& bytes)
    {
        std::array<std::uint8_t, 10> f{};
        std::memcpy(f.data(), bytes.data(), std::min<size_t>(10, bytes.size()));
        return f;
    };
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the
    // 100 would become part of the escape.
    const auto yen = field("\xA5" "100");
    EXPECT_EQ(PanelNameCodes::fromRecordName(yen.data(), 10), "\\100      ");
    // Editing the "1" keeps the yen byte a yen.
    EXPECT_EQ(PanelNameCodes::toUtf8(yen.data(), 10, "\\200      "), "\xC2\xA5" "200");
    // Spaces at the end are padding and are dropped, but the three between 100 and A are inside
    // the name and stay.
    EXPECT_EQ(PanelNameCodes::toUtf8(yen.data(), 10, "\\100   A  "), "\xC2\xA5" "100   A");

    const auto kana = field("A\xEF\xBD\xB1" "BC"); // A, half-width katakana A, B, C
    // The three UTF-8 bytes of the kana become the single code B1, so from there on positions in
    // the record and on the LCD no longer agree. Unchanged characters have to be matched by
    // character, not by byte.
    EXPECT_EQ(PanelNameCodes::fromRecordName(kana.data(), 10), std::string("A\xB1" "BC      "));
    EXPECT_EQ(PanelNameCodes::toUtf8(kana.data(), 10, std::string("A\xB1" "BD      ")), "A\xEF\xBD\xB1" "BD");
    EXPECT_EQ(PanelNameCodes::toUtf8(kana.data(), 10, std::string("A\xB1" "BC  Z   ")), "A\xEF\xBD\xB1" "BC  Z");

    const auto other = field("\xE2\x82\xAC" "ab"); // the euro sign has no LCD code
    EXPECT_EQ(PanelNameCodes::fromRecordName(other.data(), 10), "?ab       ");
    // The "?" is unchanged at its place, so the euro sign behind it is kept; only b becomes c.
    EXPECT_EQ(PanelNameCodes::toUtf8(other.data(), 10, "?ac       "), "\xE2\x82\xAC" "ac");
}

TEST_F(PanelRuntimeTest, ANameEditKeepsTheCharactersThePanelDidNotChange)
{
    // The name comes in as UTF-8 with a two-byte yen sign, but the record checked below holds it
    // as the single byte A5.
    processor->changeProgramName(engine().getCurrentProgram(), juce::CharPointer_UTF8("\xC2\xA5" "100"));
    auto program = runtime().readEditBuffer();
    ASSERT_EQ(program.name, "\\100      ");
    program.name[1] = '2';
    runtime().applyPanelEdits(program);
    const auto record = engine().getEditBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.name.data()), 4), "\xA5" "200");
    EXPECT_EQ(record.name[4], 0);
}

TEST_F(PanelRuntimeTest, ScreenshotsOfAFactoryProgramsPlayLine)
{
    processor->setCurrentProgram(0);
    tick(10);
    for (const float scale : {1.0f, 2.0f})
        toolkittest::savePreview(panel->createComponentSnapshot(panel->getLocalBounds(), true, scale),
                                 "RerComponentBound-x" + juce::String((int)scale) + ".png");
}

TEST_F(PanelRuntimeTest, TheDeviceHearsKnobsTheProgramChangeSwitchAndRenamesButNoPanelEdit)
{
    ASSERT_TRUE(connect(device));
    // Byte 5 of a received message is where these tests find the parameter or global number.
    const auto indexesOf = [&](int command)
    {
        std::vector<int> indexes;
        for (const auto& message : device.getReceived(command))
            indexes.push_back(message[5]);
        return indexes;
    };
    // Messages arrive later than the action that caused them, so the whole list is searched again
    // whenever the device is asked, until the index turns up.
    const auto waitFor = [&](int command, int index)
    {
        return device.waitForReceived(
            [&](const auto&)
            {
                const auto indexes = indexesOf(command);
                return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
            });
    };

    // Edits made with the panel buttons, the fader and VALUE, and a
    // transposition set in Transpose mode, stay in the instrument. A knob
    // moved afterwards marks the end of what the device heard.
    device.clearReceived();
    auto program = runtime().readEditBuffer();
    program.values[8] = program.values[8] == 50 ? 60 : 50;
    runtime().applyPanelEdits(program);
    press(editButton);
    panel->getDataFader().setValue(0.0, juce::sendNotificationSync);
    panel->getDataFader().setValue(255.0, juce::sendNotificationSync);
    clickOn(*window, panel->getPanelButton(19)); // VALUE UP
    press(editButton);
    press(transposeButton);
    panel->getDataFader().setValue(200.0, juce::sendNotificationSync);
    press(transposeButton);
    ASSERT_NE(engine().getGlobalParameter(16), 0.0f);
    auto& vibrato = panel->getKnob(1);
    vibrato.setValue(vibrato.getValue() == vibrato.getMaximum() ? vibrato.getMinimum() : vibrato.getMaximum(),
                     juce::sendNotificationSync);
    // Waiting for the knob comes before the checks for absence: an empty list read at once could
    // just mean that nothing had arrived yet.
    ASSERT_TRUE(waitFor(0x02, 24));
    EXPECT_TRUE(device.getReceived(0x00).empty()) << "no program parameter went out";
    EXPECT_EQ(indexesOf(0x02), std::vector<int>{24}) << "no global but the knob's went out";

    // The six global knobs and INPUT LEVEL.
    device.clearReceived();
    const std::pair<int, int> knobs[] = {{0, 16}, {1, 24}, {2, 25}, {3, 30}, {4, 1}, {5, 0}};
    for (const auto& [knob, global] : knobs)
    {
        auto& slider = panel->getKnob(knob);
        // Jumping to the opposite end guarantees a change; setting the value a knob already has
        // would notify nobody and send nothing.
        slider.setValue(slider.getValue() == slider.getMinimum() ? slider.getMaximum() : slider.getMinimum(),
                        juce::sendNotificationSync);
        EXPECT_TRUE(waitFor(0x02, global)) << "global " << global;
    }
    auto& input = panel->getKnob(6);
    input.setValue(input.getValue() == input.getMinimum() ? input.getMaximum() : input.getMinimum(),
                   juce::sendNotificationSync);
    EXPECT_TRUE(waitFor(0x00, 9));

    // The program-change switch, with real clicks: MIDI, then VALUE.
    const bool receiving = runtime().isProgramChangeEnabled();
    clickOn(*window, panel->getPanelButton(midiButton));
    ASSERT_EQ(model().mode(), PanelMode::Midi);
    // VALUE DOWN (18) switches reception off and VALUE UP (19) on, so the button is chosen to
    // reverse the present state.
    clickOn(*window, panel->getPanelButton(receiving ? 18 : 19));
    EXPECT_NE(runtime().isProgramChangeEnabled(), receiving);
    EXPECT_TRUE(waitFor(0x02, 5));
    clickOn(*window, panel->getPanelButton(midiButton));

    // A rename on the panel.
    program = runtime().readEditBuffer();
    // Exactly ten characters, the full length of a name, so the bytes 5 to 14 compared below
    // contain no padding.
    program.name = "PANEL NAME";
    runtime().applyPanelEdits(program);
    ASSERT_TRUE(device.waitForReceived([&](const auto&) { return !device.getReceived(0x04).empty(); }));
    const auto name = device.getReceived(0x04).back();
    EXPECT_EQ(std::string(name.begin() + 5, name.begin() + 15), "PANEL NAME");
}
