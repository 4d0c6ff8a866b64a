// The wrapper's editor under the shared display: sizes kept at 4:3, the
// loading view, the message when loading failed, and the resize grip.
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/wrapper/WrapperTestSupport.h"
#include "ui/toolkit/ZefKnob.h"
#include "wrapper/WrapperResizeGrip.h"
#include "wrapper/YSK3_WrapperAudioProcessorEditor.h"

#include <atomic>
#include <cstring>
#include <thread>

using vlm::test::pumpFor;
using vlm::test::pumpUntil;
using Editor = YSK3_WrapperAudioProcessorEditor;

namespace
{
// Opens and closes wrapper editors in the order a host has to keep, and supplies the knob search
// and mouse movements the tests share. The tests hold the editors themselves, so each one opened
// must go through closeEditor, or through the same two steps, before its processor is destroyed.
class WrapperEditorTest : public vlm::test::WrapperTest
{
protected:
    static std::unique_ptr<Editor> openEditor(YSK3_WrapperAudioProcessor& wrapper)
    {
        // The caller owns what createEditorIfNeeded returns. An editor of another type gives null
        // here, which the tests check where it matters.
        return std::unique_ptr<Editor>(dynamic_cast<Editor*>(wrapper.createEditorIfNeeded()));
    }

    // The processor is told first because it keeps a pointer to its active editor, and a JUCE
    // editor expects that pointer to be cleared by the time its destructor runs.
    static void closeEditor(YSK3_WrapperAudioProcessor& wrapper, std::unique_ptr<Editor>& editor)
    {
        wrapper.editorBeingDeleted(editor.get());
        editor.reset();
    }

    /** Waits until the editor has settled its size. */
    static void settle(Editor& editor)
    {
        // Running out of time is not reported here; the size checks that follow a call to this
        // show it.
        pumpUntil([&] { return !editor.isResizePending(); }, 30000);
    }

    /** Records what the grip asks of the constrainer. */
    struct RecordingConstrainer : juce::ComponentBoundsConstrainer
    {
        // The bounds as requested, taken before the base class rewrites them in place to suit its
        // limits and ratio. Only the latest request is kept.
        juce::Rectangle<int> asked;
        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override
        {
            asked = bounds;
            // True only for a drag of the bottom-right corner; a drag of one edge or of another
            // corner gives false.
            stretchesBottomRight = !top && !left && bottom && right;
            juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
        }
        bool stretchesBottomRight = false;
    };

    /** The knob of a flat parameter in an instrument's editor, or null. */
    static ZefKnob* findKnob(juce::Component& root, int flatIndex)
    {
        // Searches depth first and returns the first match. A knob is recognised by its component
        // name, which is the flat index written as a decimal number.
        for (auto* child : root.getChildren())
        {
            if (auto* knob = dynamic_cast<ZefKnob*>(child); knob != nullptr && knob->getName() == juce::String(flatIndex))
                return knob;
            if (auto* found = findKnob(*child, flatIndex))
                return found;
        }
        return nullptr;
    }

    /** Turns a rotary knob with the mouse: pressed at its left, dragged over
        its top to its right, let go. */
    static void turnKnob(toolkittest::TestWindow& window, juce::Slider& knob)
    {
        // All points are in the knob's own coordinates. With a width of 60 the radius is 20, and
        // the mouse goes from (-20, 0) off the centre through (-20, -20), (0, -20) and (20, -20)
        // to (20, 0). The steps between make the drag pass several values instead of jumping to
        // the last.
        const auto centre = knob.getLocalBounds().getCentre();
        const int r = juce::jmax(8, knob.getWidth() / 3);
        window.mouseDown(knob, centre.translated(-r, 0));
        for (const auto& step : {juce::Point<int>(-r, -r), juce::Point<int>(0, -r), juce::Point<int>(r, -r),
                                 juce::Point<int>(r, 0)})
            window.mouseDrag(knob, centre + step);
        window.mouseUp(knob, centre.translated(r, 0));
    }

    // Serves both as the parameter's index and, as text, as the name findKnob looks for.
    static constexpr int knobParameter = 13;
};
} // namespace

TEST_F(WrapperEditorTest, TheOpeningSizeFollowsTheRememberedWidth)
{
    auto wrapper = makeReadyWrapper();
    // With nothing remembered (-1) the editor opens at 1024 by 768. A width of 300 is raised to
    // 512 and 5000 lowered to 2048, while 1100 lies between and is kept; the height is three
    // quarters of the result, 825 for 1100.
    const std::pair<int, juce::Point<int>> cases[] = {
        {-1, {1024, 768}}, {300, {512, 384}}, {1100, {1100, 825}}, {5000, {2048, 1536}}};
    for (const auto& [remembered, size] : cases)
    {
        wrapper->savedWrapperEditorWidth = remembered;
        auto editor = openEditor(*wrapper);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getWidth(), size.x) << remembered;
        EXPECT_EQ(editor->getHeight(), size.y) << remembered;
        // Needed before the next round: while an editor is active, createEditorIfNeeded returns
        // that one instead of opening another at the new width.
        closeEditor(*wrapper, editor);
    }
}

TEST_F(WrapperEditorTest, TheInstrumentsEditorIsCentredAndTheWindowSettlesAt4To3)
{
    auto wrapper = makeReadyWrapper();
    auto editor = openEditor(*wrapper);
    ASSERT_NE(editor, nullptr);
    auto* hosted = editor->getHostedEditor();
    ASSERT_NE(hosted, nullptr);
    EXPECT_NE(dynamic_cast<ZEFAudioProcessorEditor*>(hosted), nullptr);
    EXPECT_EQ(hosted->getParentComponent(), editor.get());
    settle(*editor);

    const auto resizedAt = juce::Time::getMillisecondCounter();
    editor->setSize(1300, 800);
    // The height decides here: 800 * 4 / 3 is 1066.67, rounded to 1067. The margins share the
    // other 233 pixels, 117 at the left and 116 at the right, which are the two strips counted
    // below.
    EXPECT_EQ(hosted->getBounds(), juce::Rectangle<int>(117, 0, 1067, 800));
    {
        // The margins beside the centred 4:3 area show the window background.
        const auto image = toolkittest::snapshot(*editor);
        toolkittest::savePreview(image, "wrapper-editor-1300x800.png");
        const auto background = editor->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
        EXPECT_EQ(toolkittest::countPixels(image, {0, 0, 117, 800}, background), 117 * 800);
        EXPECT_EQ(toolkittest::countPixels(image, {1184, 0, 116, 800}, background), 116 * 800);
        // With less than half of the middle in the background colour, the instrument's editor must
        // have been painted there.
        EXPECT_LT(toolkittest::countPixels(image, {117, 0, 1067, 800}, background), 1067 * 800 / 2);
    }
    pumpUntil([&] { return juce::Time::getMillisecondCounter() - resizedAt >= 120; });
    // The wait may overshoot on a loaded machine, and then the editor may rightly have settled
    // already. The width is therefore checked only if the clock still reads clearly less than 150
    // ms.
    if (juce::Time::getMillisecondCounter() - resizedAt < 145) {
        EXPECT_EQ(editor->getWidth(), 1300) << "settled before 150 ms had passed";
    }
    settle(*editor);
    // The settled width is cut to a whole number, 1066, although the hosted editor was laid out
    // 1067 wide before.
    EXPECT_EQ(editor->getWidth(), 1066);
    EXPECT_EQ(editor->getHeight(), 800);
    EXPECT_EQ(wrapper->savedWrapperEditorWidth.load(), 1066);
    EXPECT_EQ(wrapper->savedWrapperEditorHeight.load(), 800);
    // The settling step's own change starts no further settling.
    EXPECT_FALSE(editor->isResizePending());

    // Now the width decides: 1000 * 3 / 4 is 750, so the height gives way. In both cases the new
    // size lies within the one asked for.
    editor->setSize(1000, 1000);
    settle(*editor);
    EXPECT_EQ(editor->getBounds().getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 750);

    // Already 4:3, so settling must leave the size alone and still record the width as the
    // remembered one.
    editor->setSize(1024, 768);
    settle(*editor);
    EXPECT_EQ(editor->getWidth(), 1024);
    EXPECT_EQ(editor->getHeight(), 768);
    EXPECT_EQ(wrapper->savedWrapperEditorWidth.load(), 1024);

    // Closing tells the instance first; reopening makes a new instrument
    // editor at the remembered width.
    closeEditor(*wrapper, editor);
    // The hosted instance must have been told as well, or it would still count the deleted editor
    // as its active one.
    EXPECT_EQ(wrapper->getHostedInstance()->getActiveEditor(), nullptr);
    wrapper->savedWrapperEditorWidth = 1100;
    editor = openEditor(*wrapper);
    EXPECT_EQ(editor->getWidth(), 1100);
    EXPECT_NE(editor->getHostedEditor(), nullptr);
    closeEditor(*wrapper, editor);
}

TEST_F(WrapperEditorTest, TheLoadingViewGivesWayToTheInstrumentsEditor)
{
    // The creation is held back until releaseHeldCreations, so the editor opens with no instrument
    // to show.
    auto wrapper = makeLoadingWrapper();
    auto editor = openEditor(*wrapper);
    auto* loading = editor->getLoadingComponent();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getBounds(), editor->getLocalBounds());
    EXPECT_EQ(loading->getLabel().getText(), "Loading plugin...");
    // For the opening size this is a label at (432, 332) and, below, a spinner at (496, 368). The
    // label ends at 356, 12 pixels above the spinner.
    EXPECT_EQ(loading->getLabel().getBounds(), juce::Rectangle<int>(1024 / 2 - 80, 768 / 2 - 52, 160, 24));
    EXPECT_EQ(loading->getSpinner().getBounds(), juce::Rectangle<int>(1024 / 2 - 16, 768 / 2 - 16, 32, 32));
    const auto image = toolkittest::snapshot(*editor);
    toolkittest::savePreview(image, "wrapper-loading.png");
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::black);
    // The tolerance of 60 lets the softened edges of the letters count as white. The area is the
    // label's own, so the spinner cannot make up the number.
    EXPECT_GT(toolkittest::countPixels(image, {1024 / 2 - 80, 768 / 2 - 52, 160, 24}, juce::Colours::white, 60), 20)
        << "no loading text";

    // Gives the editor time to poll while the creation is still held: the loading view must not go
    // by itself.
    pumpFor(200);
    EXPECT_NE(editor->getLoadingComponent(), nullptr);
    AudioUnitStandInFormat::releaseHeldCreations();
    // The swap comes with the editor's next poll; the pump's own limit only
    // catches an editor that never notices (wall-clock bounds fail on a
    // loaded machine).
    ASSERT_TRUE(pumpUntil([&] { return editor->getHostedEditor() != nullptr; }));
    EXPECT_EQ(editor->getLoadingComponent(), nullptr);
    closeEditor(*wrapper, editor);
}

TEST_F(WrapperEditorTest, WhenLoadingFailsTheMessageShowsAloneInTheMiddle)
{
    const auto checkMessage = [](Editor& editor)
    {
        EXPECT_EQ(editor.getHostedEditor(), nullptr);
        EXPECT_EQ(editor.getLoadingComponent(), nullptr);
        const auto image = toolkittest::snapshot(editor);
        toolkittest::savePreview(image, "wrapper-failed.png");
        const auto background = editor.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
        const int w = image.getWidth(), h = image.getHeight();
        const juce::Rectangle<int> band(0, h / 2 - 12, w, 24);
        const int white = toolkittest::countPixels(image, band, juce::Colours::white, 40);
        EXPECT_GT(white, 100) << "no message";
        // Outside the band: the window background only.
        const juce::Rectangle<int> whole(0, 0, w, h);
        const int backgroundPixels = toolkittest::countPixels(image, whole, background, 0);
        // Adds the whole band to the background count and takes off the band's own background
        // pixels, so the sum reaches w * h only if every pixel outside the band is background. At
        // 1024 by 768 with 500 text pixels: 785932 + 24576 - 24076 = 786432.
        EXPECT_EQ(backgroundPixels + toolkittest::countPixels(image, band, background, 255) -
                      toolkittest::countPixels(image, band, background, 0),
                  w * h);
    };

    // Opened before the failure: the loading view goes at the next poll.
    auto wrapper = makeLoadingWrapper();
    auto editor = openEditor(*wrapper);
    ASSERT_NE(editor->getLoadingComponent(), nullptr);
    // The entry goes while the creation is held, so the request fails when it is released. The
    // state is checked straight after, without pumping; only the editor needs a poll to notice.
    component.uninstall();
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::failed);
    ASSERT_TRUE(pumpUntil([&] { return editor->getLoadingComponent() == nullptr; }));
    checkMessage(*editor);
    closeEditor(*wrapper, editor);

    // Opened after it, the application removed.
    AudioUnitStandInFormat::setCreationMode(AudioUnitStandInFormat::CreationMode::complete);
    // Puts back the entry that uninstall removed, so that this time the missing application file
    // alone makes the loading fail.
    component.install();
    component.removeApplication();
    auto failed = makeWrapper();
    // True means that loading has ended, not that it worked; the load state tells which.
    ASSERT_TRUE(waitUntilLoaded(*failed));
    ASSERT_EQ(failed->getLoadState(), YSK3_WrapperAudioProcessor::failed);
    editor = openEditor(*failed);
    checkMessage(*editor);
    closeEditor(*failed, editor);
}

TEST_F(WrapperEditorTest, TheGripSitsInTheCornerOnlyOnScreenAndDragsThroughTheConstrainer)
{
    auto wrapper = makeReadyWrapper();
    auto editor = openEditor(*wrapper);
    EXPECT_EQ(editor->getResizerOverlay().getGrip(), nullptr) << "a grip without a window";

    // Larger than the editor at its opening size, to leave room for the drag to enlarge it.
    toolkittest::TestWindow window(1400, 1000);
    window.content().addAndMakeVisible(*editor);
    editor->setTopLeftPosition(0, 0);
    auto* grip = editor->getResizerOverlay().getGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->getBounds(), juce::Rectangle<int>(1024 - 16, 768 - 16, 16, 16));
    // The last child is the frontmost, so the hosted editor cannot cover the grip or take its
    // mouse clicks.
    EXPECT_EQ(editor->getChildComponent(editor->getNumChildComponents() - 1), grip);
    // A settling still pending from the opening could otherwise change the size in the middle of
    // the drag.
    settle(*editor);

    RecordingConstrainer recording;
    recording.setSizeLimits(512, 384, 2048, 1536);
    recording.setFixedAspectRatio(4.0 / 3.0);
    editor->setConstrainer(&recording);
    // Points in the editor's coordinates: its top-left corner stays put
    // while the grip moves with the drag.
    const juce::Point<int> press(1024 - 8, 768 - 8);
    // The press lands 8 pixels in from both edges, the middle of the 16 pixel grip.
    window.mouseDown(*editor, press);
    window.mouseDrag(*editor, press + juce::Point<int>(50, 25));
    window.mouseDrag(*editor, press + juce::Point<int>(100, 50));
    window.mouseUp(*editor, press + juce::Point<int>(100, 50));
    // The last drag position asks for 1024 + 100 by 768 + 50. This is not yet 4:3, which shows
    // that the grip passes the plain mouse distance on and leaves the ratio to the constrainer.
    EXPECT_EQ(recording.asked, juce::Rectangle<int>(0, 0, 1124, 818));
    EXPECT_TRUE(recording.stretchesBottomRight);
    EXPECT_EQ(editor->getPosition(), juce::Point<int>(0, 0));
    // Whole pixels can rarely hit the ratio exactly, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(editor->getWidth()) / editor->getHeight(), 4.0 / 3.0, 0.01);
    // Still in the corner, in front.
    EXPECT_EQ(grip->getRight(), editor->getWidth());
    EXPECT_EQ(grip->getBottom(), editor->getHeight());
    // The editor keeps only a pointer to its constrainer, and the recording one is a local of this
    // test.
    editor->setConstrainer(&editor->getWrapperConstrainer());

    window.content().removeChildComponent(editor.get());
    closeEditor(*wrapper, editor);
}

TEST_F(WrapperEditorTest, ARestoredSizeResizesTheOpenEditorThroughAPostedCall)
{
    auto wrapper = makeReadyWrapper();
    auto editor = openEditor(*wrapper);
    juce::MemoryBlock state;
    // Set after the editor has opened, so these numbers reach the saved state without changing the
    // open window.
    wrapper->savedWrapperEditorWidth = 1200;
    wrapper->savedWrapperEditorHeight = 900;
    wrapper->getStateInformation(state);
    wrapper->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Still the old width right after the restore: the resize may only happen once messages are
    // pumped.
    EXPECT_EQ(editor->getWidth(), 1024);
    ASSERT_TRUE(pumpUntil([&] { return editor->getWidth() == 1200; }));
    EXPECT_EQ(editor->getHeight(), 900);

    // Gone before the call runs: nothing happens.
    wrapper->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    closeEditor(*wrapper, editor);
    // Lets the pending call run with its editor already deleted. There is nothing to compare; the
    // call only has to leave the old editor untouched.
    pumpFor(50);
}

TEST_F(WrapperEditorTest, ARestoredStateSwitchesTheInstrumentsOpenEditorToItsView)
{
    auto wrapper = makeReadyWrapper();
    auto editor = openEditor(*wrapper);
    ZEFAudioProcessorEditor* shown = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* instrumentEditor = dynamic_cast<ZEFAudioProcessorEditor*>(child))
            shown = instrumentEditor;
    ASSERT_NE(shown, nullptr);
    // The full view has to be showing at first, or finding the play view later would prove no
    // switch.
    ASSERT_NE(shown->getFullEditor(), nullptr);

    // A state saved with the play view showing.
    auto& instrument = instrumentOf(*wrapper);
    instrument.uiModeFlag.store(0);
    juce::MemoryBlock state;
    wrapper->getStateInformation(state);
    // Set back after saving, so that the change to the play view can only come from the restored
    // state.
    instrument.uiModeFlag.store(1);
    wrapper->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(pumpUntil([&] { return shown->getPlayView() != nullptr; }));

    closeEditor(*wrapper, editor);
    EXPECT_EQ(instrument.getActiveEditor(), nullptr);
}

TEST_F(WrapperEditorTest, AKnobTurnedWithTheMouseInTheInstrumentsEditorIsReportedOncePerChange)
{
    auto instance = createInstrument();
    ASSERT_NE(instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    toolkittest::TestWindow window(1024, 768);
    window.content().addAndMakeVisible(*editor);
    auto* knob = findKnob(*editor, knobParameter);
    ASSERT_NE(knob, nullptr);
    // Attached after the editor is built, so whatever its construction may set is not counted as
    // part of the drag.
    vlm::test::ParameterRecorder recorder(*instance);
    const double before = knob->getValue();

    turnKnob(window, *knob);
    ASSERT_NE(knob->getValue(), before);
    auto& inner = instrumentIn(*instance).getHostParameter(knobParameter);
    EXPECT_EQ(instrumentIn(*instance).getEngine().getParameter(knobParameter), (int)knob->getValue());

    const auto reports = recorder.takeReports();
    ASSERT_GE(reports.size(), 2u) << "the drag passes several values";
    for (const auto& report : reports)
    {
        EXPECT_EQ(report.index, knobParameter);
        EXPECT_EQ(report.thread, std::this_thread::get_id());
    }
    // Two equal values in a row would mean that one change had been reported twice.
    for (size_t r = 1; r < reports.size(); ++r)
        EXPECT_NE(reports[r].value, reports[r - 1].value) << "one report per change";
    EXPECT_FLOAT_EQ(reports.back().value, inner.getValue());
    const auto gestures = recorder.takeGestures();
    // The whole drag is one gesture: it begins with the press and ends with the release, however
    // many values lie between.
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_TRUE(gestures[0].starting);
    EXPECT_FALSE(gestures[1].starting);
    EXPECT_EQ(gestures[0].index, knobParameter);
    EXPECT_EQ(gestures[1].thread, std::this_thread::get_id());

    window.content().removeChildComponent(editor.get());
    instance->editorBeingDeleted(editor.get());
    editor.reset();
}

TEST_F(WrapperEditorTest, AKnobTurnedWithTheMouseInTheWrappedEditorReachesTheHostAndGoesBackOnce)
{
    auto wrapper = makeReadyWrapper();
    auto editor = openEditor(*wrapper);
    toolkittest::TestWindow window(1024, 768);
    window.content().addAndMakeVisible(*editor);
    editor->setTopLeftPosition(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return editor->getHostedEditor() != nullptr; }));
    settle(*editor);
    auto* knob = findKnob(*editor->getHostedEditor(), knobParameter);
    ASSERT_NE(knob, nullptr);
    // One recorder listens on each side of the wrapper, to tell what the host hears from what is
    // sent back to the instrument.
    vlm::test::ParameterRecorder hostSide(*wrapper);
    vlm::test::ParameterRecorder instrumentSide(*wrapper->getHostedInstance());
    const double before = knob->getValue();

    turnKnob(window, *knob);
    ASSERT_NE(knob->getValue(), before);
    auto& inner = instrumentOf(*wrapper).getHostParameter(knobParameter);
    auto* outer = wrapper->getParameters()[knobParameter];
    // The wrapper's parameter follows through the message loop, so the test waits for the values
    // to agree and then flushes what is still queued before counting.
    ASSERT_TRUE(pumpUntil([&] { return outer->getValue() == inner.getValue(); }));
    vlm::test::flushMessages();
    const auto hostReports = hostSide.takeReports();
    ASSERT_FALSE(hostReports.empty());
    for (const auto& report : hostReports)
    {
        EXPECT_EQ(report.index, knobParameter);
        EXPECT_EQ(report.thread, std::this_thread::get_id()) << "the host hears it on the message thread";
    }
    EXPECT_FLOAT_EQ(hostReports.back().value, inner.getValue());
    const auto gestures = hostSide.takeGestures();
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_TRUE(gestures[0].starting);
    EXPECT_FALSE(gestures[1].starting);

    // Each change goes back to the instrument once, and no further.
    EXPECT_EQ(takeRelayedBack(*wrapper, hostSide, instrumentSide).size(), hostReports.size());
    EXPECT_EQ(instrumentOf(*wrapper).getEngine().getParameter(knobParameter), (int)knob->getValue());

    window.content().removeChildComponent(editor.get());
    closeEditor(*wrapper, editor);
}

TEST_F(WrapperEditorTest, ThreadStressHostStateAndProgramCallsWhileTheInstrumentArrivesAndTheEditorSettles)
{
    // A state the instrument wrote, on program 5, with a saved editor size.
    juce::MemoryBlock fullState;
    {
        auto source = makeReadyWrapper();
        source->setCurrentProgram(5);
        source->savedWrapperEditorWidth = 1100;
        source->savedWrapperEditorHeight = 825;
        source->getStateInformation(fullState);
    }

    // A host saves, restores and changes programs on a thread of its own at
    // any moment: here while the completion hands the kept state and
    // program over on the message thread and the editor settles the size
    // that a saved state carries.
    auto wrapper = makeLoadingWrapper();
    auto editor = openEditor(*wrapper);
    ASSERT_NE(editor, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread host(
        [&]
        {
            juce::MemoryBlock saved;
            // Runs at least 200 rounds even if stop is set early, which the wait for 200 calls
            // before the join relies on. Every eighth round, the first included, also restores the
            // full state.
            for (int i = 0; !stop || i < 200; ++i)
            {
                wrapper->setCurrentProgram(i % 128);
                [[maybe_unused]] const auto program = wrapper->getCurrentProgram();
                [[maybe_unused]] const auto name = wrapper->getProgramName(i % 128);
                wrapper->getStateInformation(saved);
                if (i % 8 == 0)
                    wrapper->setStateInformation(fullState.getData(), static_cast<int>(fullState.getSize()));
                calls.fetch_add(1);
            }
        });
    // More than 50 finished rounds include seven restores, at 0, 8 and so on to 48, so there is a
    // state and a program to hand over when the instrument arrives.
    pumpUntil([&] { return calls.load() > 50; });
    AudioUnitStandInFormat::releaseHeldCreations();
    ASSERT_TRUE(waitUntilLoaded(*wrapper));
    EXPECT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
    pumpUntil([&] { return editor->getHostedEditor() != nullptr; }, 30000);
    editor->setSize(1300, 800);
    pumpFor(400);
    stop = true;
    // Pumping instead of joining at once keeps the message thread serving posted calls while the
    // host thread completes its rounds.
    while (calls.load() < 200)
        pumpFor(10);
    host.join();
    // Only after the join, since a restore on the host thread could start another resize.
    settle(*editor);

    // Every call after the hand-over reached the instrument.
    wrapper->setCurrentProgram(9);
    EXPECT_EQ(instrumentOf(*wrapper).getCurrentProgram(), 9);
    juce::MemoryBlock state;
    wrapper->getStateInformation(state);
    // Checked first so that the comparison of the opening four bytes stays inside the block.
    ASSERT_GT(state.getSize(), 9u);
    EXPECT_EQ(std::memcmp(state.getData(), "VC2!", 4), 0);
    closeEditor(*wrapper, editor);
}
