/*
 * Checks how the processor's editor opens, switches views, follows loaded states and takes the
 * keyboard, by driving a real editor on an X display. Each test gets a fresh processor from the
 * fixture and holds its editor through a small owner that must be gone before the processor is.
 * Data passes both ways through the processor's atomic fields: tests store a mode, layout or size
 * before an editor is made, and read back what the editor recorded. View switches and state loads
 * are posted, so a test pumps messages before it looks at the result.
 */
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/support/gui/XKeyEvents.h"
#include "tests/ui/panel/view/TypedPanelKey.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/mobile/ZefMainMobileLSComponent.h"
#include "ui/mobile/ZefMainMobilePTComponent.h"
#include "ui/panel/view/PlayComponent.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/Q7UiScale.h"

#include <X11/keysym.h>

#include <functional>
#include <thread>

using vlm::test::markFirstRunTutorialsSeen;
using vlm::test::ProcessorTest;

namespace
{
/** The processor's editor as a host holds it: made by createEditorIfNeeded,
    and deleted only after editorBeingDeleted. */
class HostedEditor
{
public:
    // createEditorIfNeeded hands back the active editor if there is one, so two of these alive on
    // one processor would hold the same object. If the cast fails the pointer is null, which
    // callers can test through get().
    explicit HostedEditor(ZEFAudioProcessor& p)
        : processor(p), editor(dynamic_cast<ZEFAudioProcessorEditor*>(p.createEditorIfNeeded()))
    {
    }
    ~HostedEditor() { reset(); }

    // Can be called early and again by the destructor: the pointer is null after the first call,
    // so the second returns at once.
    void reset()
    {
        if (editor == nullptr)
            return;
        // The processor has to forget its active editor before the memory goes. Otherwise the next
        // createEditorIfNeeded would return the deleted one.
        processor.editorBeingDeleted(editor);
        delete editor;
        editor = nullptr;
    }

    // Both operators need a live editor. After reset() or a failed cast, get() is the one accessor
    // with a meaningful answer, which is null.
    ZEFAudioProcessorEditor* operator->() const { return editor; }
    ZEFAudioProcessorEditor& operator*() const { return *editor; }
    ZEFAudioProcessorEditor* get() const { return editor; }

private:
    // Borrowed: the processor must outlive this object, because the destructor still calls it.
    // Tests therefore declare the processor first.
    ZEFAudioProcessor& processor;
    ZEFAudioProcessorEditor* editor;
};

juce::Rectangle<int> displayArea()
{
    // userArea leaves out space that the desktop reserves, such as a task bar, so it can be
    // smaller than the screen.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

/** The largest size of 4:3 that fits the display, or 1024 x 768. */
juce::Point<int> expectedDesktopSize()
{
    const auto area = displayArea();
    // Both sides must fit. An area of 1280 x 700 is wide enough but too low, so it goes on to the
    // scaled sizes below.
    if (area.getWidth() >= 1024 && area.getHeight() >= 768)
        return {1024, 768};
    const double ratio = 1024.0 / 768.0;
    // A display narrower than 4:3 is limited by its width: 600 x 800 has a ratio of 0.75, which
    // gives 600 x 450.
    if (ratio > static_cast<double>(area.getWidth()) / area.getHeight())
        return {area.getWidth(), static_cast<int>(area.getWidth() / ratio)};
    // Otherwise the height is the limit. An area of 1000 x 500 gives 666.67 x 500, and the cast
    // cuts that to 666 x 500.
    return {static_cast<int>(ratio * area.getHeight()), area.getHeight()};
}

juce::Point<int> sizeOf(const juce::Component& c)
{
    return {c.getWidth(), c.getHeight()};
}

/** Where a view is shown, in its editor's coordinates. */
juce::Rectangle<int> shownArea(ZEFAudioProcessorEditor& editor, juce::Component& view)
{
    // getLocalArea applies the transforms between view and editor, so a scaled view is measured at
    // the size seen on screen and not at the size of its own layout.
    return editor.getLocalArea(&view, view.getLocalBounds());
}

bool hasCornerResizer(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            return true;
    return false;
}

// Counts by having the engine visit its listeners with a callback that leaves them alone, so
// counting sends no notification.
int listenerCount(ZefManager& engine)
{
    int count = 0;
    engine.callListeners([&](ZefManagerListener&) { ++count; });
    return count;
}

// Counts the visits made to this one listener. An expected 1 therefore catches a missing
// registration as well as a doubled one.
int listenerEntries(ZefManager& engine, const ZefManagerListener* listener)
{
    int entries = 0;
    engine.callListeners([&](ZefManagerListener& l) { entries += (&l == listener) ? 1 : 0; });
    return entries;
}

/** A saved state with another UI-mode flag and editor size. */
juce::MemoryBlock stateWith(ZEFAudioProcessor& source, std::uint8_t uiMode, int width, int height)
{
    // The values are left in the source, so callers pass a processor other than the one under
    // test. Otherwise its own fields would already hold what the load is meant to bring.
    source.uiModeFlag.store(uiMode);
    source.savedEditorWidth.store(width);
    source.savedEditorHeight.store(height);
    // Layout 0 is the desktop one; landscape is 1 and portrait is 2.
    source.savedUiType.store(0);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    return state;
}

/** A window around the editor as the application's is: the window takes
    the keyboard focus itself whenever it becomes active, and its content
    shows the editor above a notice with a button (no audio device runs).
    A view shown in it gets the focus only by asking for it. */
class ApplicationLikeWindow
{
public:
    static constexpr int noticeHeight = 32;

    ApplicationLikeWindow() : window(1024, 768 + noticeHeight)
    {
        // The content must accept the focus before the constructor's last line can give it. With
        // the focus already held here, a view that never asks for the keys will not get them.
        window.content().setWantsKeyboardFocus(true);
        window.content().addAndMakeVisible(content);
        content.setBounds(window.content().getLocalBounds());
        content.addAndMakeVisible(noticeButton);
        // The strip starts at y = 768, below the editor's 1024 x 768. The button covers y 772 to
        // 796 of the 800, which leaves 4 pixels above and below, and it ends 4 pixels from the
        // right edge.
        noticeButton.setBounds(880, 768 + 4, 140, noticeHeight - 8);
        window.content().grabKeyboardFocus();
    }

    // Declared first and so destroyed last: the button and the content leave their parents while
    // those still exist.
    toolkittest::TestWindow window;
    juce::Component content;
    juce::TextButton noticeButton{"Audio Settings..."};
};

class EditorShellTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        toolkittest::tolerateXErrors(); // some tests make windows of their own
        processor = makeProcessor();
    }
    // Runs after the test body has returned, when the editors held as locals there are already
    // deleted.
    void TearDown() override { processor.reset(); }

    std::unique_ptr<ZEFAudioProcessor> processor;
};
} // namespace

// Run once under the shared display and once under a small one (see the
// CMakeLists.txt): the size depends on the display.
TEST_F(EditorShellTest, TheFirstEditorOpensAsTheFullEditorAtTheDisplaysSize)
{
    // The environment variable marks the small-screen run. The assertion inside stops that run if
    // the display is in fact large, since it would then only repeat the 1024 x 768 case.
    if (juce::SystemStats::getEnvironmentVariable("VLM_SMALL_SCREEN", {}) == "1")
    {
        ASSERT_LT(displayArea().getWidth(), 1024) << "the small-screen run needs its own display";
    }

    HostedEditor editor(*processor);
    ASSERT_NE(editor.get(), nullptr);
    EXPECT_NE(editor->getFullEditor(), nullptr);
    EXPECT_EQ(editor->getPlayView(), nullptr);
    EXPECT_EQ(sizeOf(*editor), expectedDesktopSize());
    EXPECT_EQ(shownArea(*editor, *editor->getFullEditor()), editor->getLocalBounds());
    EXPECT_EQ(q7juce::uiScale, 1.5f);
    // Opening alone records the size, without any resize by the user, so a state saved right
    // afterwards already holds real numbers.
    EXPECT_EQ(processor->savedEditorWidth.load(), editor->getWidth());
    EXPECT_EQ(processor->savedEditorHeight.load(), editor->getHeight());
    EXPECT_EQ(processor->savedUiType.load(), 0);
    EXPECT_TRUE(processor->updateCheckStarted.load());
}

TEST_F(EditorShellTest, SavedSizesThatDoNotFitGiveThePreferredSize)
{
    struct Case
    {
        int width, height;
        juce::Point<int> expected;
    };
    const auto preferred = expectedDesktopSize();
    // One bad side discards both: 800 x 0 gives the preferred size and does not keep the 800. The
    // last two cases show that a size that fits is taken as it is.
    const Case cases[] = {
        {4000, 3000, preferred}, {-1, -1, preferred},    {0, 0, preferred},
        {800, 0, preferred},     {800, 600, {800, 600}}, {640, 480, {640, 480}},
    };
    for (const auto& c : cases)
    {
        // Stored before the editor is made, since it picks its size while opening. Each editor is
        // deleted at the end of its pass, so the next pass makes a new one and is not handed the
        // old.
        processor->savedEditorWidth.store(c.width);
        processor->savedEditorHeight.store(c.height);
        HostedEditor editor(*processor);
        EXPECT_EQ(sizeOf(*editor), c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(EditorShellTest, ASizeSavedInASmallScreenLayoutGivesTheDesktopItsPreferredSize)
{
    // The player left the editor in a small-screen layout; it opens again
    // in the desktop layout, which must not take that layout's proportions.
    for (const auto layout : {ZEFAudioProcessorEditor::landscape, ZEFAudioProcessorEditor::portrait})
    {
        {
            // The inner scope deletes this editor before the next is made. What passes from one to
            // the other is just what the processor saved, here the layout and a size such as 852 x
            // 480.
            HostedEditor editor(*processor);
            editor->setUIType(layout, true);
        }
        ASSERT_EQ(processor->savedUiType.load(), static_cast<int>(layout));
        HostedEditor editor(*processor);
        ASSERT_NE(editor->getFullEditor(), nullptr) << layout;
        EXPECT_EQ(sizeOf(*editor), expectedDesktopSize()) << layout;
        EXPECT_EQ(shownArea(*editor, *editor->getFullEditor()), editor->getLocalBounds()) << layout;
    }
}

TEST_F(EditorShellTest, SmallScreenLayoutsAreShownOneAndAHalfTimesLarger)
{
    HostedEditor editor(*processor);

    editor->setUIType(ZEFAudioProcessorEditor::landscape, true);
    ASSERT_NE(editor->getLandscapeView(), nullptr);
    EXPECT_EQ(editor->getFullEditor(), nullptr);
    // 852 x 480 is 568 x 320 enlarged by 1.5. The enlargement does not come from uiScale, which
    // drops to 1.0 in this layout while the full editor uses 1.5.
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(852, 480));
    EXPECT_EQ(shownArea(*editor, *editor->getLandscapeView()), juce::Rectangle<int>(0, 0, 852, 480));
    EXPECT_EQ(q7juce::uiScale, 1.0f);
    EXPECT_EQ(processor->savedUiType.load(), 1);
    EXPECT_EQ(editor->getLandscapeView()->getLayoutName(), "landscape");

    editor->setUIType(ZEFAudioProcessorEditor::portrait, true);
    ASSERT_NE(editor->getPortraitView(), nullptr);
    EXPECT_EQ(editor->getLandscapeView(), nullptr);
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(480, 852));
    EXPECT_EQ(shownArea(*editor, *editor->getPortraitView()), juce::Rectangle<int>(0, 0, 480, 852));
    EXPECT_EQ(processor->savedUiType.load(), 2);

    // An unknown number must leave both the view and the saved layout as they were. Saving the 7
    // would hand it on to the next editor.
    editor->setUIType(7, true); // no such layout
    EXPECT_NE(editor->getPortraitView(), nullptr);
    EXPECT_EQ(processor->savedUiType.load(), 2);

    editor->setUIType(ZEFAudioProcessorEditor::desktop, true);
    ASSERT_NE(editor->getFullEditor(), nullptr);
    EXPECT_EQ(editor->getPortraitView(), nullptr);
    EXPECT_EQ(sizeOf(*editor), expectedDesktopSize());
    EXPECT_EQ(q7juce::uiScale, 1.5f);
}

TEST_F(EditorShellTest, ANewSmallScreenViewIsScaledAlsoWithoutAResize)
{
    HostedEditor editor(*processor);
    editor->setSize(852, 639);
    // With false the editor keeps its 852 x 639, so no resize comes along to trigger the scaling.
    // Only the width is compared, because the landscape shape does not fill a 4:3 editor's height.
    editor->setUIType(ZEFAudioProcessorEditor::landscape, false);
    ASSERT_NE(editor->getLandscapeView(), nullptr);
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(852, 639));
    EXPECT_EQ(shownArea(*editor, *editor->getLandscapeView()).getWidth(), 852);
}

TEST_F(EditorShellTest, TheHooksSwitchBetweenTheFullEditorAndThePlayView)
{
    toolkittest::TestWindow window(1024, 768);
    HostedEditor editor(*processor);
    window.content().addAndMakeVisible(*editor);
    toolkittest::pump();

    // The button over the full editor's maker's name asks for the play view.
    clickOn(window, editor->getFullEditor()->getViewSwitchButton());
    // The full editor holds the button that was just clicked, so it has to stay until the click
    // has been handled. The replacement happens in a later message, which the pump below delivers.
    EXPECT_NE(editor->getFullEditor(), nullptr) << "the switch is posted";
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return editor->getPlayView() != nullptr; }));
    EXPECT_EQ(editor->getFullEditor(), nullptr);
    EXPECT_EQ(processor->uiModeFlag.load(), 0);
    EXPECT_EQ(shownArea(*editor, *editor->getPlayView()), editor->getLocalBounds());

    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto* bytes = static_cast<const char*>(state.getData());
    // The state ends in a five-byte tail: the four letters, then the mode flag as its last byte.
    // Here the flag is 0, for the play view.
    EXPECT_EQ(juce::String(bytes + state.getSize() - 5, 4), "VLUI");
    EXPECT_EQ(bytes[state.getSize() - 1], 0);

    auto* back = &editor->getPlayView()->getPanel().getViewSwitchButton();
    ASSERT_NE(back, nullptr);
    clickOn(window, *back);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return editor->getFullEditor() != nullptr; }));
    EXPECT_EQ(editor->getPlayView(), nullptr);
    EXPECT_EQ(processor->uiModeFlag.load(), 1);
    // The window does not own the editor, so the editor is taken out before HostedEditor deletes
    // it.
    window.content().removeChildComponent(editor.get());
}

TEST_F(EditorShellTest, AnUnreadableBankIsToldOnceInFrontOfEveryView)
{
    // The path is fetched while the processor still exists. The file is spoilt between two
    // processors so that the second one meets it when it starts.
    const auto bankFile = processor->getBankFile();
    processor.reset();
    ASSERT_TRUE(bankFile.replaceWithText("VLMRBank but not much else"));
    processor = makeProcessor();

    // Looks at the editor's direct children only. The notice must sit beside the view and not
    // inside it, or it would vanish when the view is replaced.
    const auto alertOver = [](ZEFAudioProcessorEditor& editor) -> q7juce::Q7AlertComponent*
    {
        for (auto* child : editor.getChildren())
            if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child))
                return alert;
        return nullptr;
    };
    {
        HostedEditor editor(*processor);
        auto* alert = alertOver(*editor);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(
            alert->getMessageLabel().getText().contains(bankFile.getFullPathName() + " could not be read"));
        EXPECT_EQ(alert->getBounds(), editor->getLocalBounds());
        toolkittest::savePreview(toolkittest::snapshot(*editor), "UnreadableBankNotice.png");

        // A view added later goes behind it.
        editor->setUIType(ZEFAudioProcessorEditor::landscape, true);
        // JUCE paints children in list order, so the last child is the one in front.
        EXPECT_EQ(editor->getChildren().getLast(), alert);
        EXPECT_EQ(alert->getBounds(), editor->getLocalBounds());

        // Made before the host shows the editor, it takes the keys once the
        // editor is on screen.
        toolkittest::TestWindow window(1024, 768);
        window.content().addAndMakeVisible(*editor);
        EXPECT_TRUE(toolkittest::pumpUntil([&] { return alert->hasKeyboardFocus(false); }));
        // This window was declared after the editor and is destroyed before it, so the editor
        // leaves it first.
        window.content().removeChildComponent(editor.get());
    }
    HostedEditor second(*processor);
    EXPECT_EQ(alertOver(*second), nullptr) << "told once";
}

TEST_F(EditorShellTest, AHookCalledForAnEditorThatIsGoneDoesNothing)
{
    auto editor = std::make_unique<HostedEditor>(*processor);
    // A copy of the callback, so that it can outlive the view it came from.
    auto hook = (*editor)->getFullEditor()->onViewSwitch;
    // The order matters: the hook posts its switch, the editor is deleted, and only then is the
    // message delivered. The mode flag staying at 1 shows that the late message changed nothing.
    hook();
    editor.reset();
    vlm::test::flushMessages();
    EXPECT_EQ(processor->uiModeFlag.load(), 1);
}

TEST_F(EditorShellTest, TheCornerResizerFollowsTheWrapperType)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        bool corner;
    };
    // Only the corner handle depends on the wrapper. The editor stays resizable in all four cases.
    const Case cases[] = {
        {juce::AudioProcessor::wrapperType_Standalone, false},
        {juce::AudioProcessor::wrapperType_AudioUnitv3, false},
        {juce::AudioProcessor::wrapperType_VST3, true},
        {juce::AudioProcessor::wrapperType_AudioUnit, true},
    };
    for (const auto& c : cases)
    {
        auto hosted = makeProcessor(c.type);
        // Declared after its processor, so it is deleted first at the end of each pass.
        HostedEditor editor(*hosted);
        EXPECT_EQ(hasCornerResizer(*editor), c.corner) << c.type;
        EXPECT_TRUE(editor->isResizable()) << c.type;
    }
}

TEST_F(EditorShellTest, TheUpdateCheckStartsOncePerProcessor)
{
    // The flag belongs to the processor: it is false until an editor opens, and deleting that
    // editor does not clear it.
    EXPECT_FALSE(processor->updateCheckStarted.load());
    {
        HostedEditor first(*processor);
        EXPECT_TRUE(processor->updateCheckStarted.load());
    }
    HostedEditor second(*processor);
    EXPECT_TRUE(processor->updateCheckStarted.load());

    auto other = makeProcessor();
    EXPECT_FALSE(other->updateCheckStarted.load()) << "each processor has its own";
}

TEST_F(EditorShellTest, TheStandaloneWindowTakesTheNativeTitleBar)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        int windows;
        bool native;
    };
    // The title bar changes only for a standalone wrapper with exactly one window open. With two,
    // the first window is left alone, and so is a plug-in host's window.
    const Case cases[] = {
        {juce::AudioProcessor::wrapperType_Standalone, 1, true},
        {juce::AudioProcessor::wrapperType_Standalone, 2, false},
        {juce::AudioProcessor::wrapperType_VST3, 1, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<juce::DocumentWindow>> windows;
        // The windows have to exist before the editor is made, because the result is read straight
        // afterwards with no messages pumped.
        for (int i = 0; i < c.windows; ++i)
            windows.push_back(std::make_unique<juce::DocumentWindow>("window", juce::Colours::black,
                                                                     juce::DocumentWindow::closeButton));
        auto hosted = makeProcessor(c.type);
        HostedEditor editor(*hosted);
        EXPECT_EQ(windows.front()->isUsingNativeTitleBar(), c.native) << c.type << ", " << c.windows;
    }
}

TEST_F(EditorShellTest, AStateLoadShowsTheRestoredViewAndSize)
{
    HostedEditor editor(*processor);
    auto source = makeProcessor();

    // The three loads ask for mode 0, then 1, then 0, so every wait below sees a real change of
    // view and cannot pass on the view left by the load before.
    const auto playView = stateWith(*source, 0, 800, 600);
    processor->setStateInformation(playView.getData(), static_cast<int>(playView.getSize()));
    EXPECT_NE(editor->getFullEditor(), nullptr) << "the refresh is posted";
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return editor->getPlayView() != nullptr; }));
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(800, 600));

    // A state saved before any editor existed holds 65535 x 65535.
    const auto unsized = stateWith(*source, 1, -1, -1);
    processor->setStateInformation(unsized.getData(), static_cast<int>(unsized.getSize()));
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return editor->getFullEditor() != nullptr; }));
    EXPECT_EQ(sizeOf(*editor), expectedDesktopSize());

    // From a host's thread, too.
    const auto fromHost = stateWith(*source, 0, 640, 480);
    std::thread host(
        [&] { processor->setStateInformation(fromHost.getData(), static_cast<int>(fromHost.getSize())); });
    // This thread is also the one that pumps messages, and it is blocked here. setStateInformation
    // must therefore return without waiting for the refresh it posts.
    host.join();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return editor->getPlayView() != nullptr; }));
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(640, 480));
}

TEST_F(EditorShellTest, AStateLoadLeavesSmallScreenLayoutsAndGoneEditorsAlone)
{
    auto source = makeProcessor();
    const auto state = stateWith(*source, 0, 800, 600);
    {
        HostedEditor editor(*processor);
        editor->setUIType(ZEFAudioProcessorEditor::landscape, true);
        // The state asks for the play view at 800 x 600, yet neither that view nor that size may
        // replace the landscape layout.
        processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        vlm::test::flushMessages();
        EXPECT_NE(editor->getLandscapeView(), nullptr);
        EXPECT_EQ(sizeOf(*editor), juce::Point<int>(852, 480));
    }
    {
        auto editor = std::make_unique<HostedEditor>(*processor);
        processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        editor.reset(); // before the posted refresh runs
        vlm::test::flushMessages();
    }
    // The flag shows that the state itself was loaded, even though no editor was left to display
    // it.
    EXPECT_EQ(processor->uiModeFlag.load(), 0);
}

TEST_F(EditorShellTest, TheEditorRecordsItsSizeAndPaintsItsBackground)
{
    HostedEditor editor(*processor);
    editor->setSize(800, 600);
    EXPECT_EQ(processor->savedEditorWidth.load(), 800);
    EXPECT_EQ(processor->savedEditorHeight.load(), 600);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto* bytes = static_cast<const std::uint8_t*>(state.getData());
    // Each side is stored high byte first: 800 is 3 * 256 + 32 and 600 is 2 * 256 + 88. Reading
    // through unsigned bytes keeps values above 127 from turning negative.
    EXPECT_EQ((bytes[218] << 8) | bytes[219], 800);
    EXPECT_EQ((bytes[220] << 8) | bytes[221], 600);
    EXPECT_EQ(bytes[222], 0);

    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    // Calling paint directly leaves the child views out, so the pixel comes from the editor's own
    // background.
    editor->paint(g);
    EXPECT_EQ(image.getPixelAt(1, 1), juce::Colour(0xff404040));
}

TEST_F(EditorShellTest, DeletingTheEditorDeletesItsViewsAndTheirListenerEntries)
{
    // Taken before any editor exists, so the final comparison shows whether a deleted view left
    // its entry behind. Such an entry would be a dangling pointer at the engine's next call.
    const int before = listenerCount(processor->getEngine());
    {
        HostedEditor editor(*processor);
        // Every main view is in the list once (its section page, when it
        // shows one, adds entries of its own).
        EXPECT_EQ(listenerCount(processor->getEngine()), before + 1);
        for (const auto type : {ZEFAudioProcessorEditor::portrait, ZEFAudioProcessorEditor::landscape})
        {
            editor->setUIType(type, false);
            // The conversion to the listener base can shift the pointer, so the view is converted
            // first and then compared with the addresses in the engine's list. A failed cast stays
            // null and is caught by the assertion.
            const ZefManagerListener* view = dynamic_cast<ZefMobileEditorBase*>(editor->getCurrentView());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(listenerEntries(processor->getEngine(), view), 1);
        }
    }
    EXPECT_EQ(listenerCount(processor->getEngine()), before);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
}

TEST_F(EditorShellTest, WhileThePlayViewShowsTheProcessorRunsTheChangePump)
{
    prepare(*processor);
    // Set before the editor is made, so that it opens straight on the play view.
    processor->uiModeFlag.store(0);
    HostedEditor editor(*processor);
    ASSERT_NE(editor->getPlayView(), nullptr);
    const auto changes = processor->getProgramChangeCount();

    // A MIDI program change on the audio thread: only a pump announces it.
    juce::MidiBuffer midi;
    // Status 0xC0 is a program change on channel 1, and programs count from 0 in the message, so 7
    // is the eighth program.
    midi.addEvent(vlm::test::shortMessage(0xC0, 7), 0);
    std::thread audio([&] { render(*processor, 64, midi); });
    audio.join();
    // The wait is for exactly one more change than before, so a second announcement that came
    // first would make it fail.
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return processor->getProgramChangeCount() == changes + 1; }));
    EXPECT_EQ(processor->getSoundFontLibrary()->getEditAssignment().program, 7);
}

TEST_F(EditorShellTest, ThePanelsKeysWorkHoweverThePlayViewAppears)
{
    // Each way starts from program 1 (BANK 1, NUMBER 1) in an active window
    // and ends with the play view shown; BANK 2's key then chooses program 9.
    const auto playAfterFirstRun = [this](std::uint8_t uiMode)
    {
        markFirstRunTutorialsSeen(*processor);
        processor->uiModeFlag.store(uiMode);
        // Programs count from 0 here: BANK 1, NUMBER 1 is 0, and with eight to a bank, BANK 2,
        // NUMBER 1 is 8. Starting from 0 means that an 8 can only come from the key.
        processor->setCurrentProgram(0);
    };
    const struct
    {
        const char* way;
        // The editor is passed as an empty pointer to fill, because each way decides when it is
        // made. The last way has to replace the processor first.
        std::function<void(ApplicationLikeWindow&, std::unique_ptr<HostedEditor>&)> show;
    } ways[] = {
        {"the full editor's button over the maker's name",
         [&](ApplicationLikeWindow& window, std::unique_ptr<HostedEditor>& editor)
         {
             playAfterFirstRun(1);
             editor = std::make_unique<HostedEditor>(*processor);
             window.content.addAndMakeVisible(**editor);
             clickOn(window.window, (*editor)->getFullEditor()->getViewSwitchButton());
         }},
        {"the start with the play view saved: made first, shown after",
         [&](ApplicationLikeWindow& window, std::unique_ptr<HostedEditor>& editor)
         {
             playAfterFirstRun(0);
             editor = std::make_unique<HostedEditor>(*processor);
             window.content.addAndMakeVisible(**editor);
         }},
        {"a state load over the full editor",
         [&](ApplicationLikeWindow& window, std::unique_ptr<HostedEditor>& editor)
         {
             playAfterFirstRun(1);
             editor = std::make_unique<HostedEditor>(*processor);
             window.content.addAndMakeVisible(**editor);
             auto source = makeProcessor();
             const auto state = stateWith(*source, 0, 1024, 768);
             processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
             // The loaded state carries the source's program as well, so the starting point is set
             // again after the load.
             processor->setCurrentProgram(0);
         }},
        {"the unreadable bank's notice over it, closed",
         [&](ApplicationLikeWindow& window, std::unique_ptr<HostedEditor>& editor)
         {
             const auto bankFile = processor->getBankFile();
             // No editor refers to the processor at this point: the previous pass has deleted its
             // own, and this pass has not made one yet.
             processor.reset();
             ASSERT_TRUE(bankFile.replaceWithText("VLMRBank but not much else"));
             processor = makeProcessor();
             playAfterFirstRun(0);
             editor = std::make_unique<HostedEditor>(*processor);
             window.content.addAndMakeVisible(**editor);
             auto* alert = findAllBelow<q7juce::Q7AlertComponent>(**editor).front();
             // The notice must hold the keys before it is closed. Otherwise the pass would not
             // show that they move on from it to the panel.
             ASSERT_TRUE(toolkittest::pumpUntil([&] { return alert->hasKeyboardFocus(true); }));
             clickOn(window.window, alert->getButton(1));
             ASSERT_TRUE(toolkittest::pumpUntil([&] { return findAllBelow<q7juce::Q7AlertComponent>(**editor).empty(); }));
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        ApplicationLikeWindow window;
        std::unique_ptr<HostedEditor> editor;
        way.show(window, editor);
        // A failed assertion inside a way only leaves that lambda, so the loop checks for itself
        // that there is an editor before using it.
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return (*editor)->getPlayView() != nullptr; }));
        ASSERT_EQ(processor->getEngine().getCurrentProgram(), 0);
        EXPECT_TRUE(vlm::test::panelKeyChoosesProgram((*editor)->getPlayView()->getPanel(), processor->getEngine(),
                                                      XK_2, 8));
        window.content.removeChildComponent(editor->get());
    }
}

TEST_F(EditorShellTest, ThePlayViewTakesTheKeysOnlyOnceItsWindowIsActive)
{
    markFirstRunTutorialsSeen(*processor);
    processor->setCurrentProgram(0);
    ApplicationLikeWindow window;
    HostedEditor editor(*processor);
    window.content.addAndMakeVisible(*editor);

    // Another window is active while the view switches: it keeps the focus.
    toolkittest::TestWindow other(200, 100);
    // The rest of the test depends on this: the newer window is the active one before the switch
    // begins.
    ASSERT_TRUE(other.peer().isFocused());
    // The hook is called directly, so no click reaches the editor's window and could make it
    // active.
    editor->getFullEditor()->onViewSwitch();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return editor->getPlayView() != nullptr; }));
    // Lets anything posted by the switch run first. Without this, a late grab for the focus would
    // come after the checks and go unnoticed.
    vlm::test::flushMessages();
    auto& panel = editor->getPlayView()->getPanel();
    EXPECT_TRUE(other.peer().isFocused()) << "the view took the focus from the active window";
    EXPECT_FALSE(panel.hasKeyboardFocus(false));

    // Once the player activates the editor's window, the panel has the keys.
    ASSERT_TRUE(toolkittest::activateXWindow(window.window.peer().getNativeHandle()));
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return panel.hasKeyboardFocus(false); }));
    EXPECT_TRUE(vlm::test::panelKeyChoosesProgram(panel, processor->getEngine(), XK_2, 8));
    window.content.removeChildComponent(editor.get());
}
