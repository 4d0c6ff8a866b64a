/*
 * Tests a play view in a real window by driving it through knob changes, mouse clicks and key
 * presses, then reading back the engine, the LCD and the overlays. The fixture binds one processor
 * to both the panel and the effect knobs, so an edit made on either side can be checked on the
 * other. Tests call the timer callbacks by hand, and panel time moves only when a test advances
 * the fixture's clock. Opening and closing overlays partly runs through the message queue, so
 * those tests pump messages until the expected state appears.
 */
#include "ui/panel/view/PlayComponent.h"
#include "ui/panel/view/PlayComponentRuntime.h"
#include "ui/panel/view/RerComponentRuntime.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/settings/ZefSettingsComponentBase.h"

#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/panel/view/HeldKeyboardNote.h"
#include "tests/ui/panel/view/TypedPanelKey.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
/** A play view in a window, bound to a fresh processor, the panel's clock in the test's hand. */
class PlayViewTest : public vlm::test::ProcessorTest
{
protected:
    // The processor has to exist before bind(), which dereferences it. The final pump lets
    // messages queued during construction and binding run before a test begins.
    void SetUp() override
    {
        processor = makeProcessor();
        window = std::make_unique<toolkittest::TestWindow>(1024, 768);
        view = std::make_unique<PlayComponent>();
        window->content().addAndMakeVisible(*view);
        bind();
        toolkittest::pump();
    }

    // The view goes first, while the window holding it and the processor it is bound to still
    // exist. A test may already have destroyed the view, in which case the first reset does
    // nothing.
    void TearDown() override
    {
        view.reset();
        window.reset();
        processor.reset();
    }

    // The lambda reads clockMs through the fixture at each call, so moving the clock needs no new
    // binding. SetUp calls this once; a test may call it again to check rebinding.
    void bind() { view->bindProcessor(*processor, [this] { return clockMs; }); }

    ZefManager& engine() { return processor->getEngine(); }

    // Reads the 16 characters of row 0, the form in which tests compare it with
    // formatLcdMessage().
    std::string lcdText()
    {
        std::string text;
        for (int c = 0; c < 16; ++c)
            text += (char)view->getPanel().getLcd().getCharacter(c, 0);
        return text;
    }

    // The clock moves before the callback runs, so the panel sees the new time within the same
    // tick. The effect knobs have their own runtime and are not polled here.
    void tickPanel(double ms)
    {
        clockMs += ms;
        view->getPanel().getRuntime()->timerCallback();
    }

    double clockMs = 1000.0;
    std::unique_ptr<ZEFAudioProcessor> processor;
    std::unique_ptr<toolkittest::TestWindow> window;
    std::unique_ptr<PlayComponent> view;
};

// Effect knob i edits engine parameter 109 + i, so the EQ LOW knob, index 12, edits parameter 121.
// bank2 is the index of the panel button BANK 2, counted from 0.
constexpr int firstEffectParameter = 109, eqLow = 12, bank2 = 1;
} // namespace

TEST_F(PlayViewTest, KnobsSitAtTheirPlacesWithTheEnginesRangesDefaultsAndValues)
{
    EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(0, 0, 1024, 768));
    EXPECT_EQ(view->getPanel().getBounds(), juce::Rectangle<int>(0, 0, 1024, 384));
    // The loop below indexes the bindings by knob number, so a wrong count has to end the test
    // here.
    ASSERT_EQ(view->getKnobRuntime()->getBindings().size(), (size_t)PlayComponent::numKnobs);
    for (int i = 0; i < PlayComponent::numKnobs; ++i)
    {
        SCOPED_TRACE(i);
        const auto& place = PlayComponent::knobPlaces[(size_t)i];
        auto& knob = view->getKnob(i);
        EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(place.x, place.y, 32, 32));
        const int parameter = firstEffectParameter + i;
        EXPECT_EQ(view->getKnobRuntime()->getBindings()[(size_t)i].parameterIndex, parameter);
        const auto& description = engine().getParameterDescriptions()[(size_t)parameter];
        EXPECT_EQ(knob.getRange(), juce::Range<double>(description.minimum, description.maximum));
        EXPECT_EQ(knob.getDoubleClickReturnValue(), description.defaultValue);
        EXPECT_EQ(knob.getValue(), engine().getParameter(parameter));
    }
    // The exciter's mix is bipolar in the engine, unlike its initial range.
    EXPECT_EQ(view->getKnob(1).getRange(), juce::Range<double>(-100, 100));

    // A view without a processor shows the knobs' initial ranges, and moving one of its knobs must
    // not reach the engine of the bound view.
    PlayComponent unbound;
    EXPECT_EQ(unbound.getKnob(1).getRange(), juce::Range<double>(0, 100));
    EXPECT_EQ(unbound.getKnob(eqLow).getRange(), juce::Range<double>(-18, 18));
    unbound.getKnob(eqLow).setValue(5.0);
    EXPECT_NE(engine().getParameter(firstEffectParameter + eqLow), 5);
}

TEST_F(PlayViewTest, AKnobEditsTheEngineSelectsTheParameterAndShowsItsLineOnTheLcd)
{
    auto& knob = view->getKnob(eqLow);
    // Synchronous notification runs the knob's callbacks before setValue() returns, so the engine
    // and the LCD can be checked without pumping.
    knob.setValue(-18.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(firstEffectParameter + eqLow), -18);
    EXPECT_EQ(engine().getSelectedParameter(), firstEffectParameter + eqLow);
    EXPECT_EQ(lcdText(), RerComponent::Runtime::formatLcdMessage("EQ LOW", "-18").toStdString());
    // The parameter line is temporary: one tick that moves the clock 1100 ms on is enough to
    // replace it.
    tickPanel(1100.0);
    EXPECT_NE(lcdText(), RerComponent::Runtime::formatLcdMessage("EQ LOW", "-18").toStdString());
}

TEST_F(PlayViewTest, ThePollMovesKnobsToEditsMadeElsewhereAndSendsNothing)
{
    const int parameter = firstEffectParameter + 4;
    engine().setParameter(parameter, 77);
    // Read after the engine edit and before the poll, so the comparison covers the poll alone. A
    // knob that sent a notification while following the engine would select its parameter, here
    // 113.
    const int selected = engine().getSelectedParameter();
    view->getKnobRuntime()->timerCallback();
    EXPECT_EQ(view->getKnob(4).getValue(), 77.0);
    EXPECT_EQ(engine().getSelectedParameter(), selected);
}

TEST_F(PlayViewTest, BindingTwiceLeavesOneLiveSetOfCallbacksOnPanelAndKnobs)
{
    bind();
    ASSERT_EQ(view->getKnobRuntime()->getBindings().size(), (size_t)PlayComponent::numKnobs);
    view->getKnob(5).setValue(33.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(firstEffectParameter + 5), 33);

    auto& panelKnob = view->getPanel().getKnob(0); // TRANSPOSE, global 16
    EXPECT_TRUE(panelKnob.onValueChange != nullptr);
    // Moves the knob to its top through the second binding; the engine must then hold the maximum
    // from its own parameter table.
    panelKnob.setValue(panelKnob.getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ(engine().getGlobalParameter(16), (float)ZefManager::globalParameterInfo[16].max);

    // The panel's buttons and fader play: BANK 2, NUMBER 3 picks program 10;
    // TRANSPOSE with the fader at the top transposes by 24.
    auto& panel = view->getPanel();
    // Number buttons start at index 8, so 8 + 2 is NUMBER 3. With eight programs to a bank, the
    // program is 1 * 8 + 2 = 10, counted from 0.
    clickOn(*window, panel.getPanelButton(1));
    clickOn(*window, panel.getPanelButton(8 + 2));
    EXPECT_EQ(engine().getCurrentProgram(), 10);
    // The knob test above left the transposition at its maximum. Back at 0, the 24 expected below
    // can only come from the fader.
    panelKnob.setValue(0.0, juce::sendNotificationSync);
    ASSERT_EQ(engine().getGlobalParameter(16), 0.0f);
    clickOn(*window, panel.getPanelButton(24));
    // Going to the bottom first makes the move to 255 a real change wherever the fader stood. The
    // clicks on button 24 before and after enclose the edit.
    panel.getDataFader().setValue(0.0, juce::sendNotificationSync);
    panel.getDataFader().setValue(255.0, juce::sendNotificationSync);
    clickOn(*window, panel.getPanelButton(24));
    EXPECT_EQ(engine().getGlobalParameter(16), 24.0f);
}

TEST_F(PlayViewTest, SettingsOpensOverTheWholeViewOnceAndClosesOnALaterPass)
{
    clickOn(*window, view->getPanel().getSettingsButton());
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getSettingsOverlay() != nullptr; }));
    auto* page = view->getSettingsOverlay();
    EXPECT_EQ(page->getBounds(), view->getLocalBounds());
    // A second request while the page is open must keep the same page, not stack another on top.
    view->getPanel().onSettingsClicked();
    EXPECT_EQ(view->getSettingsOverlay(), page);

    // The overlay follows the size of the view, while the panel keeps its fixed 1024 by 384.
    view->setSize(1200, 900);
    EXPECT_EQ(page->getBounds(), view->getLocalBounds());
    EXPECT_EQ(view->getPanel().getBounds(), juce::Rectangle<int>(0, 0, 1024, 384));

    // onClose() is called on the page itself, so the page must outlive the call. It is still there
    // right afterwards and goes once messages are pumped.
    dynamic_cast<ZefSettingsComponentBase*>(page)->onClose();
    EXPECT_EQ(view->getSettingsOverlay(), page);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getSettingsOverlay() == nullptr; }));

    // A close still queued when the view goes does nothing.
    view->getPanel().onSettingsClicked();
    dynamic_cast<ZefSettingsComponentBase*>(view->getSettingsOverlay())->onClose();
    // The view is destroyed with the close still in the queue; the pump then delivers that
    // message, which must not touch the deleted view.
    view.reset();
    toolkittest::pump();
}

TEST_F(PlayViewTest, TheLcdOpensTheDesktopProgramListThatEscapeCloses)
{
    clickOn(*window, view->getPanel().getLcd());
    auto* list = dynamic_cast<ZefProgramListLarge*>(view->getProgramListOverlay());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isWriteMode());
    EXPECT_EQ(list->getBounds(), view->getLocalBounds());
    view->getPanel().onLcdClicked();
    EXPECT_EQ(view->getProgramListOverlay(), list);

    EXPECT_TRUE(window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(view->getProgramListOverlay(), list) << "deleted on a later pass, not inside its callback";
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getProgramListOverlay() == nullptr; }));
    // An overlay left over the view would be found at this point instead of the knob.
    EXPECT_EQ(view->getComponentAt(view->getKnob(eqLow).getBounds().getCentre()), &view->getKnob(eqLow))
        << "the knobs are reachable again";
}

TEST_F(PlayViewTest, AKeyHeldOnTheProgramListIsReleasedWhenTheListCloses)
{
    clickOn(*window, view->getPanel().getLcd());
    auto* list = view->getProgramListOverlay();
    ASSERT_NE(list, nullptr);
    // Presses a key of the list's keyboard and leaves the mouse button down. A negative result
    // means no key was found to hold.
    const int note = vlm::test::holdKeyWithMouse(*window, *list);
    ASSERT_GE(note, 0);
    const auto held = vlm::test::keyboardOutcome(processor->getPendingInjectedMidi(), note);
    ASSERT_TRUE(held.sounding);
    EXPECT_EQ(held.breath, 100);

    EXPECT_TRUE(window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getProgramListOverlay() == nullptr; }));
    // The button comes up only after the list is gone, so the list can't receive the release and
    // end the note that way.
    window->mouseUp(*view, {5, 5});
    const auto released = vlm::test::keyboardOutcome(processor->getPendingInjectedMidi(), note);
    EXPECT_FALSE(released.sounding) << "note " << note << " still sounds";
    EXPECT_EQ(released.breath, 0);
}

TEST_F(PlayViewTest, AnOverlayReopenedWhileItsCloseIsQueuedStays)
{
    auto& panel = view->getPanel();
    const struct
    {
        const char* what;
        std::function<void()> open;
        // Asked afresh at each use, since the overlay is replaced during the test.
        std::function<juce::Component*()> overlay;
        std::function<void(juce::Component&)> askToClose;
    } overlays[] = {
        {"program list", [&] { panel.onLcdClicked(); }, [&] { return view->getProgramListOverlay(); },
         [](juce::Component& c) { dynamic_cast<ZefProgramListBase&>(c).close(); }},
        {"settings", [&] { panel.onSettingsClicked(); }, [&] { return view->getSettingsOverlay(); },
         [](juce::Component& c) { dynamic_cast<ZefSettingsComponentBase&>(c).onClose(); }},
    };
    for (const auto& o : overlays)
    {
        SCOPED_TRACE(o.what);
        o.open();
        ASSERT_NE(o.overlay(), nullptr);
        // A SafePointer turns null when its component is deleted, so it shows that the first
        // overlay went even if the new one were to reuse its address.
        juce::Component::SafePointer<juce::Component> first(o.overlay());
        o.askToClose(*first);
        o.open(); // before the queued close has run
        // The marker is posted behind the close, so once it has run the queued close has had its
        // turn. The shared flag outlives the test body if the wait fails and the message arrives
        // later.
        auto flushed = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([flushed] { *flushed = true; });
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return *flushed; }));
        EXPECT_EQ(first.getComponent(), nullptr) << "the overlay that asked is gone";
        ASSERT_NE(o.overlay(), nullptr) << "the reopened overlay stays";
        EXPECT_TRUE(o.overlay()->isShowing());
        EXPECT_EQ(o.overlay()->getBounds(), view->getLocalBounds());

        // Its own close still works.
        o.askToClose(*o.overlay());
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return o.overlay() == nullptr; }));
    }
}

// After each click the panel must still react to the computer keyboard: key 2 has to work BANK 2.
// A control that kept the keyboard focus for itself would break this.
TEST_F(PlayViewTest, AClickOnAnyControlOfTheViewLeavesThePanelKeysWorking)
{
    auto& panel = view->getPanel();
    int viewSwitches = 0;
    panel.onViewSwitchClicked = [&] { ++viewSwitches; };
    std::vector<std::pair<juce::String, std::function<void()>>> clicks = {
        {"POWER", [&] { clickOn(*window, panel.getPowerButton()); }},
        {"logo", [&] { clickOn(*window, panel.getViewSwitchButton()); }},
        {"SETTINGS, its page closed again",
         [&]
         {
             clickOn(*window, panel.getSettingsButton());
             // A failed ASSERT leaves only this lambda, before the null overlay is dereferenced;
             // the loop below still goes on to the key check.
             ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getSettingsOverlay() != nullptr; }));
             dynamic_cast<ZefSettingsComponentBase&>(*view->getSettingsOverlay()).onClose();
             ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getSettingsOverlay() == nullptr; }));
         }},
        {"LCD, its program list closed again",
         [&]
         {
             clickOn(*window, panel.getLcd());
             ASSERT_NE(view->getProgramListOverlay(), nullptr);
             window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
             ASSERT_TRUE(toolkittest::pumpUntil([&] { return view->getProgramListOverlay() == nullptr; }));
         }},
        {"rack between the knobs", [&] { window->click(*view, {100, 500}); }},
    };
    // i is captured by value because the clicks run after this loop has ended.
    for (int i = 0; i < PlayComponent::numKnobs; ++i)
        clicks.push_back(
            {PlayComponent::knobPlaces[(size_t)i].label, [&, i] { clickOn(*window, view->getKnob(i)); }});

    for (const auto& [what, click] : clicks)
    {
        SCOPED_TRACE(what);
        click();
        EXPECT_TRUE(vlm::test::panelButtonFollowsKey(panel, XK_2, bank2));
    }
    // Only the logo click may switch the view, and it does so once.
    EXPECT_EQ(viewSwitches, 1);
}

TEST_F(PlayViewTest, ScreenshotOfThePlayView)
{
    const auto shot = view->createComponentSnapshot(view->getLocalBounds());
    // The rack picture lies behind the knobs; the view is not black there.
    const auto below = shot.getPixelAt(100, 500);
    EXPECT_GT(below.getRed() + below.getGreen() + below.getBlue(), 0);
    // The picture is written only when the variable names a folder; the pixel check runs either
    // way.
    if (const char* dir = std::getenv("VLM_TEST_OUTPUT_DIR"))
    {
        juce::FileOutputStream out(juce::File(dir).getChildFile("PlayView.png"));
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}

TEST_F(PlayViewTest, IdleTicksRepaintNothingAndAChangeRepaintsOnlyWhatShowsIt)
{
    auto& panel = view->getPanel();
    auto& repaints = toolkittest::RepaintCounter::attachTo(*view);
    // One round moves the panel clock by one tick interval and runs both timers once, as their
    // normal polling would.
    const auto tickBoth = [&](int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            tickPanel(RerComponent::Runtime::tickIntervalMs);
            view->getKnobRuntime()->timerCallback();
        }
    };
    // Converts a component's bounds to the view's coordinates, in which the repainted area is
    // compared.
    const auto areaOf = [&](juce::Component& c) { return view->getLocalArea(&c, c.getLocalBounds()); };

    tickBoth(100);
    EXPECT_EQ(repaints.count, 0) << "a second of idle ticks";

    // An effect edited elsewhere: its knob alone.
    engine().setParameter(firstEffectParameter + 4, 77);
    tickBoth(1);
    EXPECT_GT(repaints.count, 0);
    EXPECT_TRUE(areaOf(view->getKnob(4)).contains(repaints.area)) << repaints.area.toString();
    repaints.reset();

    // The contrast set elsewhere: its knob and the LCD.
    processor->lcdContrast.store(80);
    tickBoth(1);
    EXPECT_GT(repaints.count, 0);
    // getUnion() gives the smallest rectangle around both parts, so a merged repaint area spanning
    // the gap between them also passes.
    EXPECT_TRUE(areaOf(panel.getLcd()).getUnion(areaOf(panel.getContrastKnob())).contains(repaints.area))
        << repaints.area.toString();
    repaints.reset();

    // TRANSPOSE held open: its lamp blinks and the LCD keeps its line.
    auto& model = processor->getPanelModel();
    const int transpose = (int)vlm::rer::PanelButton::transposeButton;
    model.setButton(transpose, true, *panel.getRuntime());
    model.setButton(transpose, false, *panel.getRuntime());
    panel.getRuntime()->refreshDisplay();
    // The press itself redraws the display. Dropping those repaints leaves only what the following
    // ticks cause.
    repaints.reset();
    tickBoth(150);
    EXPECT_GT(repaints.count, 0) << "the lamp blinks";
    EXPECT_TRUE(areaOf(panel.getTransposeLed()).getUnion(areaOf(panel.getLcd())).contains(repaints.area))
        << repaints.area.toString();
}
