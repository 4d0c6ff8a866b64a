/*
 * Builds the landscape main view on a real processor with a device link, then checks what it shows
 * and does. The fixtures stack up: the plain one prepares the processor and makes the view, a
 * second leaves the first-run tutorial unseen, and a third puts the view in a window so that tests
 * can send it mouse events. Tests read the view's protected state through a thin subclass and
 * compare it with the control table, the engine, the injected MIDI queue and the bytes the device
 * receives. Much of the behaviour is driven by timers, so tests pump the message loop until a
 * condition holds instead of expecting results at once. The view holds on to the processor and
 * must be destroyed before it.
 */
#include "ui/mobile/ZefMainMobileLSComponent.h"

#include "engine/ZefManager.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/support/gui/CaptionLayout.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/editors/IdleRepaints.h"
#include "tests/ui/mobile/MobileViewTestSupport.h"
#include "ui/editors/ZefSectionPageFactory.h"
#include "ui/programs/ZefProgramListLS.h"
#include "ui/settings/ZefMobileLSSettingsComponent.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <MobileBinaryData.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using vlm::test::DeviceLinkTest;
using namespace vlm::test::mobile;

namespace
{
/** The view with the base's state it keeps to itself readable, and its
    engine notifications counted. */
class LandscapeView : public ZefMainMobileLSComponent
{
public:
    using ZefMainMobileLSComponent::ZefMainMobileLSComponent;

    // Counts the call and still passes it on, so the view under test behaves as it would without
    // the counter.
    void programChanged() override
    {
        ++programChangedCalls;
        ZefMainMobileLSComponent::programChanged();
    }

    // These readers only forward protected members. The pointers among them stay owned by the view
    // and are stale once it changes page, closes the overlay or is destroyed.
    int page() const { return currentPage; }
    int source() const { return sourceIndex; }
    juce::Component* sectionPage() const { return sectionEditor.get(); }
    ZefSettingsOverlay* settings() const { return settingsPage.get(); }
    bool listInWriteMode() const { return programListWriteMode; }
    const std::vector<q7juce::Q7Led*>& basePageLeds() const { return pageLeds; }
    // Takes effect only if set before the view's delayed first-run check has run, as that check
    // happens once per view.
    void setAutoStartTutorial(bool on) { autoStartTutorial = on; }

    int programChangedCalls = 0;
};

// Owns one view per test, built after the processor is ready and destroyed before the base fixture
// takes the processor down.
class LandscapeViewTest : public DeviceLinkTest
{
protected:
    // The order matters: the base provides the processor, the processor is prepared, the tutorial
    // is marked as seen, and only then is the view made, because its construction already
    // schedules the first-run check.
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        prepare(*processor, 48000.0, 256);
        // The first-run tutorial would lie over the controls.
        if (firstRunSeen)
            processor->addSeenTutorial("ftue_ls");
        view = std::make_unique<LandscapeView>(*processor);
    }

    void TearDown() override
    {
        // A test may have reset the view itself; resetting an empty pointer again does nothing.
        view.reset();
        DeviceLinkTest::TearDown();
    }

    ZefManager& engine() { return processor->getEngine(); }
    // Asks the current view on each call. A test that replaces the view has to call this again,
    // since a reference kept from before belongs to the destroyed one.
    const ZefMainMobileLSComponent::Controls& controls() const { return view->getControls(); }

    // Read once in SetUp(), so a derived fixture has to change it in its constructor; a change in
    // the test body comes too late.
    bool firstRunSeen = true;
    std::unique_ptr<LandscapeView> view;
};

/** Views whose first-run tutorial has not been seen. */
class LandscapeFirstRunTest : public LandscapeViewTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp(), so the flag is already false when
    // the view is about to be made.
    LandscapeFirstRunTest() { firstRunSeen = false; }
};

// Shows the view at its design size at the window's origin, so the view's coordinates are also
// those of the window's content.
class LandscapeWindowTest : public LandscapeViewTest
{
protected:
    void SetUp() override
    {
        LandscapeViewTest::SetUp();
        window = std::make_unique<toolkittest::TestWindow>(ZefMainMobileLSComponent::designWidth,
                                                           ZefMainMobileLSComponent::designHeight);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
    }

    void TearDown() override
    {
        // The fixture owns the view, the window only shows it. It is detached first so that the
        // window goes without a child that is still alive elsewhere. After a test that destroyed
        // the view this passes null, which matches no child.
        window->content().removeChildComponent(view.get());
        window.reset();
        LandscapeViewTest::TearDown();
    }

    void click(juce::Component& target) { clickOn(*window, target); }

    // Declared in the derived fixture but released in TearDown() before the view, not left to the
    // destructors.
    std::unique_ptr<toolkittest::TestWindow> window;
};

//==============================================================================
// The layout as the view's design gives it, in the order the controls are
// made.

std::vector<Row> layoutTable()
{
    // Only the program line asks for this face; a row without a face must use the default sans
    // serif. Rows with empty text, such as the version and the CPU load, leave the text unchecked
    // because it is set at run time. A colour of nullopt demands that the label sets none of its
    // own, while leaving the argument out demands black.
    const char* const lcdFace = "LCD 5x7";
    return {
        label({232, 0, 120, 15}, "", 12.0f, cl, black, "DejaVu Sans"), // version
        label({88, 211, 48, 12}, "FX", 12.0f, cl),
        label({24, 211, 48, 12}, "VIB/EFF", 12.0f, cl),
        key({118, 0, 104, 16}, 0, true), // title
        label({24, 32, 216, 32}, "", 15.0f, cl, black, lcdFace),
        key({176, 104, 32, 32}, 128, true), // KEYB.
        key({224, 104, 32, 32}, 128, true), // SETTINGS
        {Kind::area, {272, 16, 288, 288}},
        key({60, 272, 52, 32}, 208, false), // VALUE +
        label({64, 256, 48, 16}, "+", 12.0f, cc),
        key({8, 272, 52, 32}, 208, false), // VALUE -
        label({8, 256, 48, 16}, "-", 12.0f, cc),
        {Kind::slider, {120, 272, 144, 32}},
        label({120, 256, 144, 16}, "VALUE", 12.0f, cc),
        led({12, 164, 12, 12}),
        led({76, 164, 12, 12}),
        led({140, 164, 12, 12}),
        led({204, 164, 12, 12}),
        led({12, 212, 12, 12}),
        led({76, 212, 12, 12}),
        led({140, 212, 12, 12}),
        led({204, 212, 12, 12}),
        key({128, 104, 32, 32}, 128, true), // WRITE
        label({120, 88, 48, 16}, "WRITE", 12.0f, cc),
        key({60, 104, 52, 32}, 208, false), // program +
        key({8, 104, 52, 32}, 208, false),  // program -
        label({168, 88, 48, 16}, "KEYB.", 12.0f, cc),
        label({208, 88, 64, 16}, "SETTINGS", 12.0f, cc),
        label({52, 143, 64, 12}, "SOURCE 1", 12.0f, cl),
        label({124, 143, 64, 12}, "SOURCE 2", 12.0f, cl),
        led({40, 144, 12, 12}),
        led({112, 144, 12, 12}),
        meter({48, 68, 80, 6}), // breath
        label({8, 64, 40, 15}, "BREATH", 10.0f, cl, std::nullopt),
        meter({168, 78, 80, 6}), // pitch bend
        label({128, 74, 40, 15}, "P.BEND", 10.0f, cl, std::nullopt),
        meter({168, 68, 80, 6}), // glide
        label({8, 74, 40, 16}, "VIB", 10.0f, cl, std::nullopt),
        meter({48, 78, 80, 6}), // vibrato
        label({128, 64, 40, 14}, "GLIDE", 10.0f, cl, std::nullopt),
        label({28, 18, 56, 12}, "SOURCE 1", 12.0f, cl, white),
        label({100, 18, 56, 12}, "SOURCE 2", 12.0f, cl, white),
        led({16, 18, 12, 12}),
        led({88, 18, 12, 12}),
        {Kind::keyboard, {0, 24, 568, 40}},
        key({24, 32, 216, 32}, 0, true), // over the LCD line
        label({8, 143, 32, 12}, "EDIT", 12.0f, cl),
        label({216, 18, 40, 12}, "", 12.0f, cr, white), // CPU load
        meter({176, 22, 48, 6}),
        key({8, 176, 64, 32}, 288, false), // VCO
        label({24, 163, 48, 12}, "VCO", 12.0f, cl),
        key({72, 176, 64, 32}, 288, false), // VCF
        label({88, 163, 48, 12}, "VCF", 12.0f, cl),
        key({136, 176, 64, 32}, 288, false), // VCA
        key({200, 176, 64, 32}, 288, false), // BREATH
        label({152, 163, 48, 12}, "VCA", 12.0f, cl),
        label({216, 163, 48, 12}, "BREATH", 12.0f, cl),
        key({8, 224, 64, 32}, 288, false),   // VIB/EFF
        key({72, 224, 64, 32}, 288, false),  // FX
        key({136, 224, 64, 32}, 288, false), // MASTER
        label({152, 211, 48, 12}, "MASTER", 12.0f, cl),
        key({200, 224, 64, 32}, 288, false), // METER
        label({216, 211, 48, 12}, "METER", 12.0f, cl),
        label({152, 18, 24, 12}, "CPU", 10.0f, cl, white),
        key({112, 142, 64, 16}, 0, true), // SOURCE 2, over its LED and caption
        key({40, 142, 64, 16}, 0, true),  // SOURCE 1
        label({16, 88, 16, 16}, "-", 12.0f, cc),
        label({88, 88, 16, 16}, "+", 12.0f, cc),
        label({32, 88, 56, 16}, "PROGRAM", 12.0f, cc),
        {Kind::textButton, {408, 32, 72, 24}, "SEND"},
        {Kind::textButton, {488, 32, 72, 24}, "RECEIVE"},
    };
}

} // namespace

//==============================================================================
TEST_F(LandscapeViewTest, TheControlsAreBuiltAsTheLayoutTableGivesThemInCreationOrder)
{
    // The open section page is the view's child too; the base stacks the
    // hidden keyboard, SEND and RECEIVE above it when it opens the page.
    const auto rows = layoutTable();
    // The section page is told apart by pointer, not by type, as it is a component the table does
    // not describe.
    std::vector<juce::Component*> children;
    for (auto* child : view->getChildren())
        if (child != view->sectionPage())
            children.push_back(child);
    // Has to be an assertion that stops the test: the loop below indexes the children by position
    // and would run past the end if one were missing.
    ASSERT_EQ(children.size(), rows.size());

    // Turns table order into stacking order in three passes: everything else, then the keyboard,
    // then the text buttons. With 71 rows, the keyboard is row 44 but is expected at position 68,
    // SEND and RECEIVE follow at 69 and 70, and row 45 moves down to position 44.
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind != Kind::keyboard && rows[i].kind != Kind::textButton)
            order.push_back(i);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == Kind::keyboard)
            order.push_back(i);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == Kind::textButton)
            order.push_back(i);

    for (size_t position = 0; position < order.size(); ++position)
    {
        const auto& row = rows[order[position]];
        // An ASSERT inside expectRow() leaves only that function, so the loop goes on to the next
        // control; the trace tells which table row a failure belongs to.
        SCOPED_TRACE("row " + std::to_string(order[position]) + " at " + row.bounds.toString().toStdString());
        expectRow(*children[position], row);
    }

    // Stacking that the clicks rely on.
    view->setVisible(true);
    // getComponentAt() passes over hidden components, which is why the view is made visible first.
    // The hidden keyboard also spans this point, and being hidden it does not take it.
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(100, 48)), controls().programListButton)
        << "over the LCD";
    // The point lies on the source LED, at 40 to 51 across, as well as inside the key at 40 to
    // 103. The key is made later, so it is in front and gets the click.
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(45, 150)), controls().source1Button);
    // Here the key overlaps its caption, which starts at x 124; the key ends at 175, so 170 is
    // near its right end.
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(170, 150)), controls().source2Button);
}

TEST_F(LandscapeViewTest, EveryCaptionReadsWholeAndApartFromTheOthers)
{
    // Comparing with an empty list, not just its size, makes a failure print the faults
    // themselves.
    EXPECT_EQ(toolkittest::captionFaults(*view), std::vector<std::string>{});
}

TEST_F(LandscapeViewTest, TheControlsGoToTheBasesRoleSlotsInPageOrder)
{
    const auto& c = controls();
    // Guards the indexing below: the base's list is a vector whose length depends on how the view
    // filled it.
    ASSERT_EQ(view->basePageLeds().size(), 8u);
    for (size_t page = 0; page < 8; ++page)
        EXPECT_EQ(view->basePageLeds()[page], c.pageLeds[page]) << page;
    // Pages 0 to 3 sit in the upper row and 4 to 7 in the lower, so index 4 is the first LED of
    // the second row and 7 its last.
    EXPECT_EQ(c.pageLeds[4]->getBounds(), juce::Rectangle<int>(12, 212, 12, 12)) << "left of VIB/EFF";
    EXPECT_EQ(c.pageLeds[7]->getBounds(), juce::Rectangle<int>(204, 212, 12, 12)) << "left of METER";
    EXPECT_EQ(c.pageButtons[4]->getBounds(), juce::Rectangle<int>(8, 224, 64, 32));
    EXPECT_EQ(c.pageLabels[7]->getText(), "METER");
    EXPECT_NE(dynamic_cast<ZefHorizontalSlierLookAndFeel*>(&c.valueSlider->getLookAndFeel()), nullptr)
        << "the base's slider look";
    EXPECT_EQ(c.valueSlider->getMinimum(), 0.0);
    EXPECT_EQ(c.valueSlider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(c.keyboardComponent->getLowestVisibleKey(), 48);
    EXPECT_EQ(c.keyboardComponent->getMidiChannel(), 1);
    // The steppers must not ask for keyboard focus, so clicking one does not make it the focused
    // component.
    for (auto* stepper : {c.previousProgramButton, c.nextProgramButton, c.valueDownButton, c.valueUpButton})
    {
        EXPECT_FALSE(stepper->getWantsKeyboardFocus());
    }
}

TEST_F(LandscapeViewTest, AfterConstructionTheMeterPageShowsWithBothSourcesLit)
{
    const auto& c = controls();
    EXPECT_EQ(view->getWidth(), 568);
    EXPECT_EQ(view->getHeight(), 320);
    EXPECT_EQ(view->page(), 7);
    EXPECT_EQ(view->source(), 0);
    ASSERT_NE(view->sectionPage(), nullptr);
    // The page's component name is made from page and source, which lets the tests identify the
    // open page without knowing its class.
    EXPECT_EQ(view->sectionPage()->getName(), ZefSectionPageFactory::componentName(7, 0));
    EXPECT_EQ(view->sectionPage()->getPosition(), c.pageArea->getPosition());
    // Exactly one page LED may be lit; the comparison with page == 7 checks the seven dark ones as
    // well.
    for (size_t page = 0; page < 8; ++page)
        EXPECT_EQ(lit(c.pageLeds[page]), page == 7) << page;
    EXPECT_TRUE(lit(c.source1Led) && lit(c.source2Led)) << "the METER page serves both sources";
    EXPECT_FALSE(c.keyboardComponent->isVisible());
    EXPECT_FALSE(c.sendButton->isVisible()) << "no device output";
    EXPECT_FALSE(c.receiveButton->isVisible());
    EXPECT_TRUE(c.versionLabel->getText().startsWith("VER. "));
    EXPECT_NE(c.versionLabel->getText(), "VER. 0.0.0");
    EXPECT_TRUE(c.versionLabel->getText().endsWith("Standalone"));
    EXPECT_NE(c.lcdLabel->getText(), "0123456789ABCDEF") << "the pump wrote the program line";
    // The pump is this timer: it polls every 30 ms, and the notification test below relies on it
    // to deliver engine changes.
    EXPECT_TRUE(view->isTimerRunning());
    EXPECT_EQ(view->getTimerInterval(), 30);
}

TEST_F(LandscapeViewTest, EveryEngineNotificationReachesTheViewOnce)
{
    // A second registration would leave the view working but deliver each notification twice, so
    // the count is checked as well as the calls.
    EXPECT_EQ(listenerEntries(engine(), view.get()), 1);
    processor->setCurrentProgram(3);
    // The view hears it at a tick of its pump, which a loaded machine may
    // run late; then no second time.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->programChangedCalls > 0; }, 30000));
    // 100 ms spans about three ticks of the 30 ms pump, enough for a repeated notification to show
    // up in the count.
    vlm::test::pumpFor(100);
    EXPECT_EQ(view->programChangedCalls, 1);

    // Kept only as an address to compare with the engine's list; it is never dereferenced after
    // the view has gone.
    const ZefManagerListener* gone = view.get();
    view.reset();
    EXPECT_EQ(listenerEntries(engine(), gone), 0);
}

TEST_F(LandscapeViewTest, SendAndReceiveFollowTheDeviceOutput)
{
    // The view already exists when the output opens, so this part checks that it picks up the
    // change. The part below covers the other order.
    ASSERT_TRUE(connect(device));
    EXPECT_TRUE(controls().sendButton->isVisible());
    EXPECT_TRUE(controls().receiveButton->isVisible());

    // A view built while the output is open shows them from the start.
    view = std::make_unique<LandscapeView>(*processor);
    // controls() now refers to the new view. The assignment built it before destroying the old
    // one, so for a moment both were attached to the same processor.
    EXPECT_TRUE(controls().sendButton->isVisible());
    EXPECT_TRUE(controls().receiveButton->isVisible());
}

//==============================================================================
// Buttons and the slider, clicked in a window

TEST_F(LandscapeWindowTest, PageKeysOpenTheirPagesAndSourceKeysWorkOnlyOnSourcePages)
{
    const auto& c = controls();
    // The view starts on METER, where the source keys have to leave both the source and its two
    // LEDs as they are.
    click(*c.source2Button);
    EXPECT_EQ(view->source(), 0) << "the METER page serves both sources";
    EXPECT_TRUE(lit(c.source1Led) && lit(c.source2Led));

    // Starts from page 7 and ends on it, so each click changes to a different page. That matters
    // because a click on the page already open switches the source instead.
    for (int page = 0; page < 8; ++page)
    {
        SCOPED_TRACE(page);
        click(*c.pageButtons[static_cast<size_t>(page)]);
        EXPECT_EQ(view->page(), page);
        EXPECT_EQ(view->source(), 0) << "one click, one call: a second would switch the source";
        ASSERT_NE(view->sectionPage(), nullptr);
        EXPECT_EQ(view->sectionPage()->getName(), ZefSectionPageFactory::componentName(page, 0));
        for (int other = 0; other < 8; ++other)
            EXPECT_EQ(lit(c.pageLeds[static_cast<size_t>(other)]), other == page) << other;
    }

    // Page 1 has separate editors for the two sources, so from here only one source LED may be
    // lit.
    click(*c.pageButtons[1]);
    EXPECT_FALSE(lit(c.source2Led));
    click(*c.source2Button);
    EXPECT_EQ(view->source(), 1);
    EXPECT_EQ(view->sectionPage()->getName(), ZefSectionPageFactory::componentName(1, 1));
    EXPECT_TRUE(!lit(c.source1Led) && lit(c.source2Led));
    // A source key selects and does not toggle: a second click on the same one keeps source 1.
    click(*c.source2Button);
    EXPECT_EQ(view->source(), 1) << "already edited";
    click(*c.source1Button);
    EXPECT_EQ(view->source(), 0);
    EXPECT_TRUE(lit(c.source1Led) && !lit(c.source2Led));
}

TEST_F(LandscapeWindowTest, TheKeyboardKeyShowsTheKeyboardOverTheLcdStrip)
{
    const auto& c = controls();
    // Without an open output SEND and RECEIVE stay hidden, and the check that the keyboard covers
    // them would prove nothing.
    ASSERT_TRUE(connect(device));
    click(*c.keyboardButton);
    ASSERT_TRUE(c.keyboardComponent->isVisible());
    for (const auto& point :
         {juce::Point<int>(100, 48), juce::Point<int>(440, 40), juce::Point<int>(520, 40)})
        EXPECT_EQ(view->getComponentAt(point), c.keyboardComponent)
            << "over the LCD line, SEND and RECEIVE at " << point.toString();
    click(*c.keyboardButton);
    EXPECT_FALSE(c.keyboardComponent->isVisible());
    // SEND must be reachable again once the keyboard is hidden, so hiding it may not leave
    // anything over the strip.
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(440, 40)), c.sendButton);
}

TEST_F(LandscapeWindowTest, TheLcdLineOpensTheListForSelectionAndWriteForWriting)
{
    click(*controls().programListButton);
    ASSERT_NE(dynamic_cast<ZefProgramListLS*>(view->getProgramList()), nullptr);
    EXPECT_FALSE(view->listInWriteMode());
    EXPECT_EQ(view->getProgramList()->getBounds(), view->getLocalBounds());
    // The list covers the whole view, the WRITE key included, so it is closed before the next
    // click.
    view->showProgramList(false, false);

    click(*controls().writeButton);
    ASSERT_NE(dynamic_cast<ZefProgramListLS*>(view->getProgramList()), nullptr);
    EXPECT_TRUE(view->listInWriteMode());
    view->showProgramList(false, true);

    click(*controls().settingsButton);
    // The cast also rejects null, so this one check proves both that the overlay opened and that
    // it is the landscape one.
    EXPECT_NE(dynamic_cast<ZefMobileLSSettingsComponent*>(view->settings()), nullptr);
    view->showSettings(false);
}

TEST_F(LandscapeWindowTest, ProgramAndValueKeysStepOncePerClickAndRepeatWhileHeld)
{
    const auto& c = controls();
    // Starts away from the ends of the program range, so that a step either way is a plain change
    // by one.
    processor->setCurrentProgram(10);
    click(*c.nextProgramButton);
    EXPECT_EQ(processor->getCurrentProgram(), 11);
    click(*c.previousProgramButton);
    EXPECT_EQ(processor->getCurrentProgram(), 10);

    const auto centre = c.nextProgramButton->getLocalBounds().getCentre();
    // Press and release are sent apart, because a click would end before the repeat could begin.
    window->mouseDown(*c.nextProgramButton, centre);
    EXPECT_EQ(processor->getCurrentProgram(), 11) << "on mouse down";
    // The press itself gives 11, so reaching 13 takes at least two repeats; one late step could
    // not pass for a repeat.
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return processor->getCurrentProgram() >= 13; }))
        << "repeats while held";
    window->mouseUp(*c.nextProgramButton, centre);
    // Read after the release, since a loaded machine may have let the program run past 13 by then.
    const int released = processor->getCurrentProgram();
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(300));
    EXPECT_EQ(processor->getCurrentProgram(), released) << "and stops when released";

    // VALUE - and + step the selected parameter (S1 OUT LEVEL).
    engine().selectParameter(25);
    const int level = engine().getParameter(25);
    click(*c.valueDownButton);
    EXPECT_EQ(engine().getParameter(25), level - 1);
    click(*c.valueUpButton);
    click(*c.valueUpButton);
    // One step down and two up end one above the start, unless the range stops them: a level of
    // 100 goes to 99, 100 and stays at 100.
    EXPECT_EQ(engine().getParameter(25), juce::jmin(level + 1, 100));
}

TEST_F(LandscapeWindowTest, TheValueSliderEditsTheSelectedParameterAndTheTitleDoesNothing)
{
    const auto& c = controls();
    engine().selectParameter(11); // S1 RESO, 0 to 100
    // The slider has to take over the range of the newly selected parameter before the drag, as
    // the 50 below is half of this 100.
    ASSERT_EQ(c.valueSlider->getMaximum(), 100.0);
    auto& slider = *c.valueSlider;
    const auto y = slider.getHeight() / 2;
    // Presses in the middle and drags to the last pixel inside, so the value ends in the upper
    // half whatever the thumb's width.
    window->mouseDown(slider, {slider.getWidth() / 2, y});
    window->mouseDrag(slider, {slider.getWidth() - 1, y});
    window->mouseUp(slider, {slider.getWidth() - 1, y});
    EXPECT_GT(engine().getParameter(11), 50);
    // The parameter is an integer, the slider's value a double; both have to name the same whole
    // number after the drag.
    EXPECT_EQ(engine().getParameter(11), static_cast<int>(slider.getValue()));

    // The state is noted after the drag, so that the title click is compared with what was there
    // just before it.
    const int program = processor->getCurrentProgram();
    const int selected = engine().getSelectedParameter();
    click(*c.titleButton);
    EXPECT_EQ(view->getProgramList(), nullptr);
    EXPECT_EQ(view->settings(), nullptr);
    EXPECT_EQ(processor->getCurrentProgram(), program);
    EXPECT_EQ(engine().getSelectedParameter(), selected);
    EXPECT_EQ(view->page(), 7);
}

//==============================================================================
// The on-screen keyboard

TEST_F(LandscapeViewTest, KeysPlayNoteAndBreathIntoTheInstrumentAndTheDevice)
{
    // Empties the queue of whatever was injected before, since the comparison below is with its
    // whole content.
    drainInjectedMidi(*processor);
    view->handleNoteOn(nullptr, 1, 60, 1.0f);
    view->handleNoteOn(nullptr, 1, 62, 0.5f);
    view->handleNoteOff(nullptr, 1, 62, 0.5f);
    // Each note message is followed by MIDI controller 2, breath: 100 for a note on and 0 for a
    // note off. Velocity 0.5 gives 63, so 63.5 is cut and not rounded. Releasing 62 sends breath 0
    // although 60 is still held.
    EXPECT_EQ(
        injectedMidi(*processor),
        (Bytes{
            {0x90, 60, 127}, {0xb0, 2, 100}, {0x90, 62, 63}, {0xb0, 2, 100}, {0x80, 62, 63}, {0xb0, 2, 0}}))
        << "without a device the instrument still plays";

    // Reading the queue leaves the messages in it, so the first part's six have to be taken out
    // before the second part starts.
    drainInjectedMidi(*processor);
    ASSERT_TRUE(connect(device));
    // Opening the connection may itself have sent something; only what the keys send should be
    // compared.
    device.clearReceived();
    view->handleNoteOn(nullptr, 3, 64, 1.0f);
    view->handleNoteOff(nullptr, 3, 64, 0.0f);
    EXPECT_EQ(injectedMidi(*processor), (Bytes{{0x90, 64, 127}, {0xb0, 2, 100}, {0x80, 64, 0}, {0xb0, 2, 0}}))
        << "the instrument hears channel 1 whatever the keyboard's channel";
    // The device receives on its own time, so the test waits for four messages. Later traffic may
    // follow them, hence the cut to the first four.
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 4; }));
    auto sent = device.getReceived();
    sent.resize(4);
    // Channel 3 is stored as 2 in the status byte's low half: 0x90 becomes 0x92, 0xb0 becomes 0xb2
    // and 0x80 becomes 0x82.
    EXPECT_EQ(sent, (Bytes{{0x92, 64, 127}, {0xb2, 2, 100}, {0x82, 64, 0}, {0xb2, 2, 0}}))
        << "the device hears the keyboard's channel";
}

TEST_F(LandscapeWindowTest, AClickAtAKeysTopEdgeStillPlaysANote)
{
    ASSERT_TRUE(connect(device));
    click(*controls().keyboardButton);
    auto& keys = *controls().keyboardComponent;
    ASSERT_TRUE(keys.isVisible());
    drainInjectedMidi(*processor);
    device.clearReceived();

    // The framework's keyboard gives velocity 0 at the top edge, which as a
    // note-on byte would be a note-off.
    const auto area = keys.getRectangleForKey(60).toNearestInt();
    // Key 60 is a white key with a black one to its right that also reaches the top edge; a point
    // left of the centre keeps clear of it.
    const juce::Point<int> top(area.getCentreX() - 2, area.getY());
    window->mouseDown(keys, top);
    window->mouseUp(keys, top);
    const auto injected = injectedMidi(*processor);
    ASSERT_EQ(injected.size(), 4u);
    // Velocity 0 has to be raised to 1, the smallest value that MIDI still reads as a note-on.
    EXPECT_EQ(injected[0], (std::vector<std::uint8_t>{0x90, 60, 1}));
    EXPECT_EQ(injected[1], (std::vector<std::uint8_t>{0xb0, 2, 100}));
    // Only the status is compared, leaving the release velocity open.
    EXPECT_EQ(injected[2][0], 0x80);
    EXPECT_EQ(injected[3], (std::vector<std::uint8_t>{0xb0, 2, 0}));
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 4; }));
    auto sent = device.getReceived();
    sent.resize(4);
    // The on-screen keyboard plays on channel 1, so here the device's bytes equal the injected
    // ones with no change of channel.
    EXPECT_EQ(sent, injected);
}

//==============================================================================
// Painting

TEST_F(LandscapeViewTest, PaintDrawsThePageTheLcdWindowTheRulesAndTheNames)
{
    juce::Image picture(juce::Image::ARGB, 568, 320, true);
    {
        // The Graphics object lives in its own scope so that its drawing is finished before the
        // pixels are read. Calling paint() directly draws the view's own background only, without
        // its children.
        juce::Graphics g(picture);
        view->paint(g);
    }
    // The local black is a juce::Colour and hides the integer constant of the same name that the
    // layout table uses.
    const juce::Colour page(0xfff0ede4), glass(0xff4cdb00), black(0xff000000), makerRed(0xffae2222);
    EXPECT_EQ(picture.getPixelAt(4, 310), page);
    EXPECT_EQ(picture.getPixelAt(400, 200), page);
    // The bezel is pinned by its corners: 8 to 255 across and 16 to 87 down, with the first pixel
    // beyond the right and bottom edges back in the page colour.
    EXPECT_EQ(picture.getPixelAt(8, 16), black) << "bezel";
    EXPECT_EQ(picture.getPixelAt(255, 87), black);
    EXPECT_EQ(picture.getPixelAt(256, 87), page);
    EXPECT_EQ(picture.getPixelAt(8, 88), page);
    // The glass runs from 16 to 247 across and 32 to 63 down; the pixels just left and right of it
    // belong to the bezel.
    EXPECT_EQ(picture.getPixelAt(16, 32), glass);
    EXPECT_EQ(picture.getPixelAt(247, 63), glass);
    EXPECT_EQ(picture.getPixelAt(248, 63), black);
    EXPECT_EQ(picture.getPixelAt(15, 48), black);
    EXPECT_EQ(picture.getPixelAt(100, 20), black) << "no gloss on the landscape bezel";
    for (const auto& rule : {juce::Rectangle<int>(100, 264, 72, 1), juce::Rectangle<int>(40, 264, 36, 1)})
    {
        // All pixels of the rule must be pure black and the rows above and below pure page colour,
        // which fails if the line is blurred over two rows.
        EXPECT_EQ(toolkittest::countPixels(picture, rule, black), rule.getWidth());
        EXPECT_EQ(toolkittest::countPixels(picture, rule.translated(0, 1), page), rule.getWidth());
        EXPECT_EQ(toolkittest::countPixels(picture, rule.translated(0, -1), page), rule.getWidth());
    }
    // The pixel before the first rule and the one after the second, at 40 + 36 = 76, bound the gap
    // between them.
    EXPECT_EQ(picture.getPixelAt(99, 264), page);
    EXPECT_EQ(picture.getPixelAt(76, 264), page);

    // The names: dark red in the maker's box, black in the product's; the
    // 18-pixel face may overhang the 16-pixel boxes by a pixel.
    EXPECT_GT(toolkittest::countPixels(picture, {10, 0, 104, 17}, makerRed, 8), 40);
    EXPECT_EQ(toolkittest::countPixels(picture, {118, 0, 108, 17}, makerRed, 8), 0);
    EXPECT_GT(toolkittest::countPixels(picture, {118, 0, 108, 17}, black, 8), 40);
    EXPECT_EQ(toolkittest::countPixels(picture, {0, 0, 9, 16}, page), 9 * 16) << "left of the maker's box";
    // 230 + 338 = 568, so this reaches the view's right edge.
    EXPECT_EQ(toolkittest::countPixels(picture, {230, 0, 338, 16}, page), 338 * 16) << "right of the names";
}

TEST_F(LandscapeViewTest, TheKeysShowTheirArtwork)
{
    // Rendered with the children: the page keys show the beige key, the
    // WRITE key the red one, the LEDs their frames.
    const auto shot = toolkittest::snapshot(*view);
    const auto pageKey = juce::ImageCache::getFromMemory(MobileBinaryData::PageKeyNormal_png,
                                                         MobileBinaryData::PageKeyNormal_pngSize);
    // The reference colour is taken from the artwork itself, so new artwork needs no change here.
    const auto face = pageKey.getPixelAt(pageKey.getWidth() / 2, pageKey.getHeight() / 2);
    const auto& c = controls();
    for (auto* key : c.pageButtons)
    {
        const auto centre = key->getBounds().getCentre();
        // A few levels of difference are allowed because the picture is scaled to the key's size
        // before it is drawn.
        EXPECT_LE(std::abs(shot.getPixelAt(centre.x, centre.y).getRed() - face.getRed()), 4);
        EXPECT_LE(std::abs(shot.getPixelAt(centre.x, centre.y).getBlue() - face.getBlue()), 4);
    }
    // The centre of the WRITE key, which spans 128 to 159 across and 104 to 135 down.
    const auto write = shot.getPixelAt(144, 120);
    EXPECT_GT(write.getRed(), 150);
    EXPECT_LT(write.getGreen(), 90);
    // The lit METER LED against the unlit VCO LED.
    const auto meterLed = shot.getPixelAt(210, 218), vcoLed = shot.getPixelAt(18, 170);
    // Both points are LED centres. Comparing the two with each other avoids fixing the exact
    // colours of the strip's frames.
    EXPECT_GT(meterLed.getRed(), vcoLed.getRed() + 60);
}

TEST_F(LandscapeWindowTest, AScreenshotOfTheViewInItsWindow)
{
    // Gives the 30 ms pump time to fill the displays before the picture is taken.
    toolkittest::pump(100);
    const auto shot = toolkittest::snapshot(window->content());
    const auto file = toolkittest::savePreview(shot, "mobile-landscape.png");
    EXPECT_TRUE(file.existsAsFile());
    click(*controls().keyboardButton);
    toolkittest::savePreview(toolkittest::snapshot(window->content()), "mobile-landscape-keyboard.png");
}

//==============================================================================
// Resize, first-run tutorial and teardown

TEST_F(LandscapeFirstRunTest, ResizingLaysOutTheOverlaysAndSchedulesTheFirstRunTutorialOnce)
{
    // The first try, with auto start off, starts nothing.
    view->setAutoStartTutorial(false);
    // Waits for the check to have happened and not for a fixed time; otherwise a missing player
    // could just mean that it is still pending.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->hasCheckedFirstRunTutorial(); }, 30000));
    ASSERT_EQ(view->getTutorialPlayer(), nullptr);

    // Later resizes schedule nothing more.
    view->setAutoStartTutorial(true);
    view->setSize(600, 400);
    view->setSize(568, 320);
    // Waits the full delay, so a call wrongly scheduled by one of the resizes would have run by
    // now.
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(ZefMobileEditorBase::firstRunTutorialDelayMs));
    EXPECT_EQ(view->getTutorialPlayer(), nullptr);
    view.reset();

    // A view destroyed 100 ms after its first layout starts nothing (its
    // pending call would run on a deleted view).
    auto early = std::make_unique<LandscapeView>(*processor);
    // 100 ms is well inside the 400 ms delay, so the call is still pending when the view is
    // destroyed.
    toolkittest::pump(100);
    early.reset();
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(ZefMobileEditorBase::firstRunTutorialDelayMs));
    // With the view gone there is no player to ask, so the processor is asked whether a tutorial
    // loaded its program.
    EXPECT_FALSE(processor->isTutorialProgramLoaded());

    // A view left alone plays its tutorial 400 ms after its first layout;
    // the overlay covers the view, also after a resize.
    const auto created = juce::Time::getMillisecondCounter();
    view = std::make_unique<LandscapeView>(*processor);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getTutorialPlayer() != nullptr; }, 30000));
    // Only the lower bound is checked, as a loaded machine may run late. The timer's known
    // earliness is allowed for, and the unsigned difference stays right even if the millisecond
    // counter wraps.
    EXPECT_GE(juce::Time::getMillisecondCounter() - created, 400u - vlm::test::frameworkTimerEarlinessMs) << "about 400 ms later";
    EXPECT_EQ(view->getTutorialPlayer()->getScript().id, "ftue_ls");
    auto* overlay = view->getTutorialPlayer()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    view->setSize(600, 400);
    EXPECT_EQ(overlay->getBounds(), view->getLocalBounds());
}

TEST_F(LandscapeWindowTest, TheViewGoesCleanlyWithTheKeyboardFocusedAndOverlaysOpen)
{
    const auto& c = controls();
    click(*c.keyboardButton);
    auto& keys = *c.keyboardComponent;
    const auto area = keys.getRectangleForKey(60).toNearestInt();
    // The mouse button is deliberately not released, so a key is still held down while the view is
    // taken apart.
    window->mouseDown(keys, area.getCentre());
    click(*c.pageButtons[0]);
    ASSERT_TRUE(view->showExtSrcPicker(true));
    view->showProgramList(true, false);
    ASSERT_NE(view->getProgramList(), nullptr);

    const ZefManagerListener* gone = view.get();
    // Detached by hand because the view is destroyed before TearDown() runs, which then finds
    // nothing left to remove.
    window->content().removeChildComponent(view.get());
    view.reset();
    EXPECT_EQ(listenerEntries(engine(), gone), 0);
    // Changes the program with the view gone and lets the message loop run, so that a callback or
    // timer still aimed at the view would come to light here.
    processor->setCurrentProgram(5);
    toolkittest::pump(100);
}

TEST(MobileViewArtwork, AGlossLightensOnlyItsOwnRows)
{
    // The portrait view's numbers: the gloss over the bezel's upper half.
    ZefMobileViewArtwork picture;
    // Bezel rows 16 to 55, glass rows 28 to 51 and gloss rows 16 to 35: the gloss overlaps both,
    // and the loops below follow from these numbers.
    picture.bezel = {16, 16, 288, 40};
    picture.glass = {40, 28, 168, 24};
    picture.glassColour = juce::Colour(0xff2ae000);
    picture.gloss = {16, 16, 288, 20};
    picture.makerBox = {8, 0, 104, 16};
    picture.productBox = {116, 0, 108, 16};
    juce::Image image(juce::Image::ARGB, 320, 568, true);
    {
        juce::Graphics g(image);
        picture.paint(g, nullptr);
    }
    const juce::Colour black(0xff000000), glass(0xff2ae000);
    for (int y = 16; y < 36; ++y)
    {
        // Column 20 is left of the glass, which starts at 40, so it shows the bezel alone; column
        // 100 further down shows the glass.
        EXPECT_NE(image.getPixelAt(20, y), black) << "glossed bezel, row " << y;
        EXPECT_GT(image.getPixelAt(20, y).getRed(), 0);
    }
    for (int y = 28; y < 36; ++y)
        EXPECT_NE(image.getPixelAt(100, y), glass) << "glossed glass, row " << y;
    for (int y = 36; y < 56; ++y)
        EXPECT_EQ(image.getPixelAt(20, y), black) << "plain bezel, row " << y;
    for (int y = 36; y < 52; ++y)
        EXPECT_EQ(image.getPixelAt(100, y), glass) << "plain glass, row " << y;
    // A quarter of white over black at the gradient's start, an eighth at
    // its end and beyond.
    EXPECT_NEAR(image.getPixelAt(20, 20).getRed(), 64, 3);
    // White at an eighth over black is 255 / 8, about 32, and a quarter is about 64. Column 250 is
    // right of the glass, which ends at 207, so black is underneath.
    EXPECT_NEAR(image.getPixelAt(250, 30).getRed(), 32, 3);
}

TEST_F(LandscapeViewTest, AnIdleViewOnItsMeterPageAsksForNoRepaint)
{
    // Makes sure the page with its two scopes is really open, because a view without them could
    // stay idle for the wrong reason.
    ASSERT_EQ(findAllBelow<ZefScopeComponent>(*view).size(), 2u) << "the meter page's";
    const auto& repaints = repaintsOfAnIdleView(*view, 40);
    EXPECT_EQ(repaints.count, 0) << repaints.area.toString();
}
