/*
 * Drives the large list with clicks, keys, timer ticks and rendered blocks, and checks what
 * reaches the engine. In play mode a selection loads its program at once; in write mode it only
 * marks a destination. Changes made elsewhere travel the other way and reach the list box through
 * its timer. Closing is only a request, counted in closeRequests, so a list stays usable until the
 * test resets it. Listeners that live in a test body are removed before they go out of scope, as
 * the fixture's engine lives on until TearDown.
 */
#include "engine/voice/ZefCore.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/ui/programs/ProgramListFixture.h"
#include "ui/programs/ZefProgramListLarge.h"

#include <thread>

using namespace vlm::test;
using toolkittest::pump;

namespace
{
/** Counts the engine's program announcements. */
struct ProgramCounter : ZefManagerListener
{
    int calls = 0;
    void programChanged() override { ++calls; }
};
} // namespace

TEST_F(ProgramListTest, OpensOnTheCurrentProgramWithoutLoadingIt)
{
    // Comes before the counter is registered, so that the counter sees only what opening the list
    // causes.
    processor->setCurrentProgram(9);
    ProgramCounter counter;
    engine().addListener(&counter);
    auto& shown = open<ZefProgramListLarge>(false);
    EXPECT_EQ(shown.getNumRows(), 128);
    EXPECT_EQ(shown.getSelectedRow(), 9);
    EXPECT_EQ(counter.calls, 0) << "opening shows where the player is and loads nothing";
    EXPECT_EQ(listenerEntries(engine(), list.get()), 1);
    EXPECT_TRUE(list->isTimerRunning());
    engine().removeListener(&counter);
}

TEST_F(ProgramListTest, PlayModeClickAndArrowsLoadAndStayDoubleClickAndReturnClose)
{
    open<ZefProgramListLarge>(false);
    clickRow(3);
    EXPECT_EQ(engine().getCurrentProgram(), 3);
    EXPECT_EQ(closeRequests, 0);

    // The click must leave the focus in the list box, or the arrow key below would not reach it.
    ASSERT_TRUE(box().hasKeyboardFocus(true));
    window->pressKey(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(engine().getCurrentProgram(), 4);
    EXPECT_EQ(closeRequests, 0);

    // Two press and release pairs must give one load target and a single close request.
    doubleClickRow(6);
    EXPECT_EQ(engine().getCurrentProgram(), 6);
    EXPECT_EQ(closeRequests, 1);

    // Up moves from row 6 to 5 and loads it; return then adds the second request. The list still
    // answers because onClose here only counts.
    window->pressKey(juce::KeyPress(juce::KeyPress::upKey));
    window->pressKey(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(engine().getCurrentProgram(), 5);
    EXPECT_EQ(closeRequests, 2);
}

TEST_F(ProgramListTest, LoadingSavesNothing)
{
    const auto bankFile = processor->getBankFile();
    const auto before = bankFile.getLastModificationTime();
    int stateSaves = 0;
    processor->setStandaloneStateSave([&] { ++stateSaves; });
    open<ZefProgramListLarge>(false);
    clickRow(2);
    doubleClickRow(7);
    // Destroyed before the checks, so that a save made while closing would show up as well.
    list.reset();
    EXPECT_EQ(engine().getCurrentProgram(), 7);
    EXPECT_EQ(bankFile.getLastModificationTime(), before);
    EXPECT_EQ(stateSaves, 0);
}

TEST_F(ProgramListTest, WriteModeClickOnlySelectsDoubleClickAndReturnAsk)
{
    // Differs from the clicked row 10, so an unwanted load would be noticed.
    processor->setCurrentProgram(1);
    open<ZefProgramListLarge>(true);
    clickRow(10);
    EXPECT_EQ(list->getSelectedRow(), 10);
    EXPECT_EQ(engine().getCurrentProgram(), 1);

    doubleClickRow(10);
    auto* question = alertOver(*list);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitleLabel().getText(), "Write a program");
    EXPECT_EQ(closeRequests, 0);
    clickOn(*window, question->getButton(2)); // No
    // The question may go away only after further messages have run, so the test waits for it.
    pumpUntil([&] { return alertOver(*list) == nullptr; });
    EXPECT_EQ(alertOver(*list), nullptr);

    // Return goes to the focused component, so the list box takes the focus back after the
    // question.
    box().grabKeyboardFocus();
    window->pressKey(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_NE(alertOver(*list), nullptr);
    EXPECT_EQ(closeRequests, 0);
    EXPECT_EQ(engine().getCurrentProgram(), 1);
}

TEST_F(ProgramListTest, EscapeClosesInBothModesAndWritesNothing)
{
    for (const bool writeMode : {false, true})
    {
        // A copy taken before the click, to compare the whole bank with afterwards.
        const auto bank = engine().getBank();
        // The fixture's counter lasts through both passes and must start each from zero.
        closeRequests = 0;
        open<ZefProgramListLarge>(writeMode);
        clickRow(4);
        window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_EQ(closeRequests, 1) << writeMode;
        EXPECT_TRUE(sameBanks(engine().getBank(), bank)) << writeMode;
        list.reset();
    }
}

TEST_F(ProgramListTest, FollowsAProgramChangeMadeElsewhereOnTheNextTick)
{
    open<ZefProgramListLarge>(false);
    // A MIDI program change reaches the engine on the audio thread.
    std::thread audio([this] { render(*processor, 64, [] {
        juce::MidiBuffer midi;
        midi.addEvent(shortMessage(0xC0, 120), 0);
        return midi;
    }()); });
    // Joining first means the program is read only after the audio thread has finished.
    audio.join();
    ASSERT_EQ(engine().getCurrentProgram(), 120);
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return list->getSelectedRow() == 120; }));
    const auto visible = box().getViewport()->getViewArea();
    // Rows are 40 high, so row 120 spans y 4800 to 4840 and must lie wholly inside the view; a
    // width of 1 is enough for that.
    EXPECT_TRUE(visible.contains(juce::Rectangle<int>(0, 120 * 40, 1, 40))) << "scrolled into view";
}

TEST_F(ProgramListTest, ManyNotificationsWithinOnePeriodGiveOneUpdate)
{
    open<ZefProgramListLarge>(false);
    ProgramCounter counter;
    engine().addListener(&counter);
    // From here on only the explicit calls below act as ticks, which makes the count exact.
    list->stopTimer();
    for (int program : {3, 5, 9})
        engine().setCurrentProgram(program);
    EXPECT_EQ(list->getSelectedRow(), 0) << "the list box is touched by the timer only";
    list->timerCallback();
    // A second tick must add nothing: the reload made by the first announces a program again, and
    // that must not start another load.
    list->timerCallback();
    EXPECT_EQ(list->getSelectedRow(), 9);
    // Three changes, and the one reload of the newly selected row.
    EXPECT_EQ(counter.calls, 4);
    engine().removeListener(&counter);
}

TEST_F(ProgramListTest, KeyboardPlaysOnChannelOneWithBreath)
{
    open<ZefProgramListLarge>(false);
    auto& core = engine().getCore();
    // The note is played on channel 5 of the keyboard state and reaches the core with the next
    // rendered block, so each step renders before it checks.
    list->getKeyboardState().noteOn(5, 62, 1.0f);
    render(*processor, 64);
    EXPECT_EQ(core.noteCounts[62], 1);
    // Controller 2 is breath: it is raised with the note and must fall back to 0 on release, or
    // the breath would stay on.
    EXPECT_EQ(core.controllerValues[2], 100);

    list->getKeyboardState().noteOff(5, 62, 0.5f);
    render(*processor, 64);
    EXPECT_EQ(core.noteCounts[62], 0);
    EXPECT_EQ(core.controllerValues[2], 0);

    const struct
    {
        float velocity;
        // The expected values match scaling by 127 and dropping the fraction: 0.5 gives 63.5 and
        // so 63, 0.999 gives 126.87 and so 126. Rounding would give 64 and 127.
        int midi;
    } velocities[] = {{1.0f, 127}, {0.5f, 63}, {0.999f, 126}, {0.0f, 0}};
    for (const auto& v : velocities)
        EXPECT_EQ(ZefProgramListBase::midiVelocity(v.velocity), v.midi) << v.velocity;
}

TEST_F(ProgramListTest, KeyboardSendsNothingToTheDevice)
{
    // A device is connected; the list's notes still go only into the processor.
    auto ports = std::make_shared<FakeMidiPorts>();
    FakeDevice device{*ports, "hardware"};
    // Replaces the fixture's processor before a list exists, since a list is built on the
    // processor it is given.
    processor = makeProcessor(ports);
    prepare(*processor);
    markFirstRunTutorialsSeen(*processor);
    LinkEvents events;
    processor->getEngine().addListener(&events);
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    const bool settled = pumpUntil([&] { return events.settled(); });
    // Removed before the asserts: a failing assert leaves the test at once, and events would then
    // go out of scope while still registered.
    processor->getEngine().removeListener(&events);
    ASSERT_TRUE(settled && events.contains("connected"));
    ASSERT_NE(processor->getRemoteMidiOutput(), nullptr);

    open<ZefProgramListLarge>(false);
    toolkittest::pump(50);
    // Drops what the device received while connecting, so that the count below covers only the
    // note and the parameter.
    device.clearReceived();
    list->getKeyboardState().noteOn(1, 60, 1.0f);
    render(*processor, 64);
    EXPECT_EQ(engine().getCore().noteCounts[60], 1);

    // A parameter edit the device must hear marks the end of what it got.
    processor->sendParameterToDevice(0);
    ASSERT_TRUE(device.waitForReceived([](const auto& received) { return !received.empty(); }));
    const auto received = device.getReceived();
    // A note sent to the device would have come before the parameter message and made this more
    // than one.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0][0], 0xF0) << "only the parameter's SysEx message";

    // The list goes before the processor it uses, and both go before the device and ports, which
    // end with this test body and not in TearDown.
    list.reset();
    processor.reset();
}

TEST_F(ProgramListTest, ABaseWithoutFinishingLoadsAndRegistersNothing)
{
    // Derives from the base directly and does no finishing step, so the base's constructor is
    // tested alone.
    struct TapeUser : ZefProgramListBase
    {
        explicit TapeUser(ZEFAudioProcessor& p) : ZefProgramListBase(p, false, false) {}
    };
    processor->setCurrentProgram(2);
    {
        TapeUser tape(*processor);
        // Calls the list box callback by hand, as a row selection would.
        tape.selectedRowsChanged(7);
        EXPECT_EQ(engine().getCurrentProgram(), 2) << "a selection loads only in a finished list";
        EXPECT_EQ(listenerEntries(engine(), &tape), 0);
        EXPECT_FALSE(tape.isTimerRunning());
    }
    // Checked again after the block, so that destroying an unfinished list is covered too.
    EXPECT_EQ(engine().getCurrentProgram(), 2);
}

TEST_F(ProgramListTest, DestructionLeavesTheEngineListeners)
{
    open<ZefProgramListLarge>(false);
    // Keeps the address for the lookup below, since list.get() is null after the reset.
    const auto* shown = list.get();
    list.reset();
    EXPECT_EQ(listenerEntries(engine(), shown), 0);
}
