// The application's window in this process, as the application makes it:
// the framework's holder with the instrument and its editor, on a machine
// where no audio device runs, so that the notice saying so shows.
#include "processor/app/ZefStandaloneWindow.h"

#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "processor/ZEFAudioProcessor.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/panel/view/PlayComponent.h"
#include "ui/panel/view/RerComponent.h"
#include "ui/settings/ZefAudioDeviceNotice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>

/** What the framework's holder creates the instrument with, as in the
    application. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZEFAudioProcessor();
}

namespace
{
using vlm::test::pumpUntil;

class StandaloneWindowTest : public vlm::test::ProcessorTest
{
protected:
    void SetUp() override
    {
        toolkittest::tolerateXErrors();
        // A JACK server of the machine's own is never met.
        setenv("JACK_DEFAULT_SERVER", ("vlm-none-" + juce::Uuid().toDashedString()).toRawUTF8(), 1);
        juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels;
        channels.add({2, 2});
        window = std::make_unique<ZefStandaloneWindow>("VELMORA", juce::Colours::black, nullptr, false,
                                                       juce::String(), nullptr, channels);
        vlm::test::markFirstRunTutorialsSeen(instrument());
        window->setVisible(true);
        window->showAudioDeviceNotice();
        // Whatever this machine has, no device runs: the notice shows.
        window->getDeviceManager().closeAudioDevice();
        vlm::test::flushMessages(); // the manager's broadcasts, which the notice follows
        ASSERT_TRUE(notice().isVisible());
    }

    void TearDown() override
    {
        window.reset();
        unsetenv("JACK_DEFAULT_SERVER");
    }

    ZefAudioDeviceNotice& notice() const { return *window->getAudioDeviceNotice(); }
    ZEFAudioProcessor& instrument() const { return *dynamic_cast<ZEFAudioProcessor*>(window->getAudioProcessor()); }
    ZEFAudioProcessorEditor& editor() const
    {
        return *dynamic_cast<ZEFAudioProcessorEditor*>(instrument().getActiveEditor());
    }

    /** A component's area in the window's coordinates, cut to what its
        parents show of it. */
    juce::Rectangle<int> shownInWindow(juce::Component& component, juce::Rectangle<int> area) const
    {
        auto shown = window->getLocalArea(&component, area);
        for (auto* parent = component.getParentComponent(); parent != nullptr && parent != window.get();
             parent = parent->getParentComponent())
            shown = shown.getIntersection(window->getLocalArea(parent, parent->getLocalBounds()));
        return shown;
    }

    /** The controls below root that cannot be reached while the notice
        shows: their area meets the notice's and a click at their centre
        finds the notice instead. A control that something else lies over
        (a page over the view) is not counted. List rows count as controls
        of their list. */
    std::vector<juce::String> unreachableControls(juce::Component& root) const
    {
        std::vector<juce::String> unreachable;
        const auto noticeArea = notice().getBounds();
        const auto clickFinds = [&](juce::Component& control, juce::Point<int> point, bool throughTheNotice)
        {
            notice().setInterceptsMouseClicks(!throughTheNotice, !throughTheNotice);
            auto* found = window->getComponentAt(point);
            notice().setInterceptsMouseClicks(true, true);
            return found == &control || control.isParentOf(found);
        };
        const auto check = [&](juce::Component& control, juce::Rectangle<int> area, const juce::String& what)
        {
            const auto shown = shownInWindow(control, area);
            if (shown.isEmpty() || !shown.intersects(noticeArea))
                return;
            const auto centre = shown.getCentre();
            if (clickFinds(control, centre, true) && !clickFinds(control, centre, false))
                unreachable.push_back(what + " at " + shown.toString());
        };
        const std::function<void(juce::Component&)> visit = [&](juce::Component& component)
        {
            for (auto* child : component.getChildren())
            {
                if (!child->isVisible())
                    continue;
                const auto what = juce::String(typeid(*child).name()) + " \"" + child->getName() + "\"";
                if (dynamic_cast<juce::Button*>(child) != nullptr || dynamic_cast<juce::Slider*>(child) != nullptr ||
                    dynamic_cast<juce::ComboBox*>(child) != nullptr ||
                    dynamic_cast<juce::TextEditor*>(child) != nullptr)
                    check(*child, child->getLocalBounds(), what);
                if (auto* list = dynamic_cast<juce::ListBox*>(child); list != nullptr && list->getModel() != nullptr)
                    for (int row = 0; row < list->getModel()->getNumRows(); ++row)
                        check(*list, list->getRowPosition(row, true), what + " row " + juce::String(row));
                visit(*child);
            }
        };
        visit(root);
        return unreachable;
    }

    /** Checks every control of the view shown now. */
    void expectEveryControlReachable(const char* view)
    {
        SCOPED_TRACE(view);
        auto* shown = editor().getCurrentView();
        ASSERT_NE(shown, nullptr);
        const auto unreachable = unreachableControls(*shown);
        EXPECT_TRUE(unreachable.empty()) << unreachable.size() << " controls under the notice, the first "
                                         << unreachable.front();
    }

    std::unique_ptr<ZefStandaloneWindow> window;
};
} // namespace

TEST_F(StandaloneWindowTest, EveryControlOfTheViewsAndTheirPagesIsReachableWhileTheNoticeShows)
{
    auto* fullEditor = editor().getFullEditor();
    ASSERT_NE(fullEditor, nullptr) << "the desktop view at first start";
    expectEveryControlReachable("full editor");
    fullEditor->showSettings(true);
    expectEveryControlReachable("full editor's settings page");
    fullEditor->showSettings(false);
    fullEditor->showProgramList(true, false);
    expectEveryControlReachable("full editor's program list");
    fullEditor->showProgramList(false, false);

    fullEditor->getViewSwitchButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return editor().getPlayView() != nullptr; }));
    auto& playView = *editor().getPlayView();
    expectEveryControlReachable("play view");
    playView.getPanel().onSettingsClicked();
    ASSERT_TRUE(pumpUntil([&] { return playView.getSettingsOverlay() != nullptr; }));
    expectEveryControlReachable("play view's settings page");
    playView.getPanel().onLcdClicked();
    ASSERT_TRUE(pumpUntil([&] { return playView.getProgramListOverlay() != nullptr; }));
    expectEveryControlReachable("play view's program list");
}

TEST_F(StandaloneWindowTest, TheNoticeTakesAStripBelowTheViewThatTheWindowGrowsByAndGivesBack)
{
    // A view the window with its strip holds on any screen the tests run on:
    // on a small one the notice shrinks a larger view instead (see the next
    // test).
    editor().setSize(512, 384);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->userArea.contains(window->getScreenBounds().withPosition(display->userArea.getPosition())))
        << window->getScreenBounds().toString() << " on " << display->userArea.toString();

    const auto viewArea = [&] { return window->getLocalArea(&editor(), editor().getLocalBounds()); };
    const auto withNotice = window->getBounds();
    const auto editorSize = editor().getBounds();
    const int savedWidth = instrument().savedEditorWidth.load(), savedHeight = instrument().savedEditorHeight.load();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // A device runs: the strip goes, and the view keeps its size.
        notice().setVisible(false);
        EXPECT_EQ(window->getHeight(), withNotice.getHeight() - ZefAudioDeviceNotice::barHeight);
        EXPECT_EQ(window->getWidth(), withNotice.getWidth());
        EXPECT_EQ(editor().getBounds(), editorSize);
        EXPECT_TRUE(window->getLocalBounds().contains(viewArea()));

        notice().setVisible(true);
        EXPECT_EQ(window->getBounds(), withNotice);
        EXPECT_EQ(editor().getBounds(), editorSize);
        const auto strip = notice().getBounds();
        EXPECT_EQ(strip.getHeight(), ZefAudioDeviceNotice::barHeight);
        EXPECT_EQ(strip.getWidth(), window->getWidth());
        EXPECT_EQ(strip.getBottom(), window->getHeight());
        EXPECT_EQ(viewArea().getBottom(), strip.getY()) << "the view right above the strip, whole";
        EXPECT_EQ(viewArea().getWidth(), window->getWidth());
    }
    EXPECT_EQ(instrument().savedEditorWidth.load(), savedWidth);
    EXPECT_EQ(instrument().savedEditorHeight.load(), savedHeight);

    // The player's resize keeps the view's proportions and leaves the strip.
    window->setBoundsConstrained(window->getBounds().withWidth(window->getWidth() - 200));
    EXPECT_EQ(notice().getBounds().getBottom(), window->getHeight());
    EXPECT_EQ(viewArea().getBottom(), notice().getY());
    EXPECT_NEAR(static_cast<double>(editor().getWidth()) / editor().getHeight(), 1024.0 / 768.0, 0.01);
}

TEST_F(StandaloneWindowTest, TheWholeWindowStaysOnTheScreenWithTheNotice)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto screen = display->userArea;
    const auto fits = [&] { return screen.contains(window->getScreenBounds()); };
    const auto proportions = [&] { return static_cast<double>(editor().getWidth()) / editor().getHeight(); };

    EXPECT_TRUE(fits()) << window->getScreenBounds().toString() << " on " << screen.toString();
    EXPECT_NEAR(proportions(), 1024.0 / 768.0, 0.01);
    EXPECT_EQ(window->getLocalArea(&editor(), editor().getLocalBounds()).getBottom(), notice().getY());

    // Cycles give the same sizes each time: nothing creeps.
    notice().setVisible(false);
    const auto without = editor().getBounds();
    notice().setVisible(true);
    const auto with = editor().getBounds();
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        notice().setVisible(false);
        EXPECT_TRUE(fits());
        EXPECT_EQ(editor().getBounds(), without);
        notice().setVisible(true);
        EXPECT_TRUE(fits());
        EXPECT_EQ(editor().getBounds(), with);
        EXPECT_NEAR(proportions(), 1024.0 / 768.0, 0.01);
    }
    EXPECT_EQ(instrument().savedEditorHeight.load(), with.getHeight());
}

TEST_F(StandaloneWindowTest, EveryLayoutSwitchKeepsTheWholeWindowAndViewOnTheScreen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto screen = display->userArea;
    const auto expectWholeAndOnScreen = [&](const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(screen.contains(window->getScreenBounds()))
            << window->getScreenBounds().toString() << " on " << screen.toString();
        const auto viewArea = window->getLocalArea(&editor(), editor().getLocalBounds());
        EXPECT_TRUE(window->getLocalBounds().contains(viewArea)) << viewArea.toString();
        if (notice().isVisible()) {
            EXPECT_EQ(viewArea.getBottom(), notice().getY()) << "the view right above the strip, whole";
        }
        // The view, scaled to the editor's width, fills the editor's height.
        auto* view = editor().getCurrentView();
        ASSERT_NE(view, nullptr);
        const auto scaled = editor().getLocalArea(view, view->getLocalBounds().toFloat());
        EXPECT_NEAR(scaled.getBottom(), editor().getHeight(), 1.0);
        EXPECT_NEAR(scaled.getRight(), editor().getWidth(), 1.0);
    };

    using Layout = ZEFAudioProcessorEditor::Layout;
    for (const auto layout : {Layout::landscape, Layout::portrait, Layout::desktop, Layout::portrait,
                              Layout::landscape, Layout::desktop})
    {
        SCOPED_TRACE(static_cast<int>(layout));
        // From the screen's far corner, a window that grows runs past it
        // unless it moves back.
        window->setTopLeftPosition(screen.getRight() - window->getWidth(), screen.getBottom() - window->getHeight());
        editor().setUIType(layout, true); // as the UI MODE combo switches
        ASSERT_EQ(editor().getLayout(), layout);
        expectWholeAndOnScreen("with the notice");
        notice().setVisible(false);
        expectWholeAndOnScreen("without the notice");
        notice().setVisible(true);
        expectWholeAndOnScreen("with the notice again");
    }
}
