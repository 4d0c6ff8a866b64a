// The views' side of the device link: their send and receive buttons, and
// the progress panel of a transfer, on a real window with real clicks.
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "ui/editors/ZefMobileEditorBase.h"

#include <chrono>
#include <thread>

using namespace vlm::test;

namespace
{
/** A view with the two transfer buttons, handled as a view's button
    callback hands them to the base. */
class TransferTestView : public ZefMobileEditorBase, private juce::Button::Listener
{
public:
    explicit TransferTestView(ZEFAudioProcessor& processor) : ZefMobileEditorBase(processor, 0)
    {
        setSize(300, 200);
        send.setBounds(10, 10, 80, 24);
        receive.setBounds(100, 10, 80, 24);
        for (auto* button : {&send, &receive})
        {
            addAndMakeVisible(button);
            button->addListener(this);
        }
        sendProgramsButton = &send;
        receiveProgramsButton = &receive;
        finishInitialisation();
        manager->addListener(this);
    }

    ZefProgramSendReceiveProgressComponent* panel() const { return progressPanel.get(); }
    using ZefMobileEditorBase::startProgramTransfer;

    juce::TextButton send{"SEND"}, receive{"RECV"};

private:
    void buttonClicked(juce::Button* button) override { handleTransferButton(button); }
};

/** The processor's editor as a host holds it. */
struct HostedEditor
{
    explicit HostedEditor(ZEFAudioProcessor& p)
        : processor(p), editor(dynamic_cast<ZEFAudioProcessorEditor*>(p.createEditorIfNeeded()))
    {
    }
    ~HostedEditor()
    {
        processor.editorBeingDeleted(editor);
        delete editor;
    }

    ZEFAudioProcessor& processor;
    ZEFAudioProcessorEditor* editor;
};

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool isShown(const juce::Button& button)
{
    return button.isVisible();
}

class ProgramTransferViewTest : public DeviceLinkTest
{
protected:
    /** The editor in a window, and the test view beside it. */
    void openEditorAndView()
    {
        // The editor's view would play its first-run tutorial over the test.
        processor->addSeenTutorial("ftue");
        hosted = std::make_unique<HostedEditor>(*processor);
        window = std::make_unique<toolkittest::TestWindow>(1400, 800);
        window->content().addAndMakeVisible(hosted->editor);
        view = std::make_unique<TransferTestView>(*processor);
        view->setTopLeftPosition(1050, 10);
        window->content().addAndMakeVisible(*view);
    }

    void TearDown() override
    {
        view.reset();
        hosted.reset();
        window.reset();
        DeviceLinkTest::TearDown();
    }

    juce::Component& hostView() const { return *hosted->editor->getCurrentView(); }

    /** Connects the device, opens the editor and the view and clicks the
        view's send or receive button: the panel it put over the editor's
        current view, or null. The device then replies after the delay, or
        holds its replies until the test lets them go. */
    ZefProgramSendReceiveProgressComponent* clickTransferButton(bool send, int replyDelayMs,
                                                                bool holdReplies = false)
    {
        if (!connect(device))
            return nullptr;
        openEditorAndView();
        device.clearReceived();
        device.replyDelayMs = replyDelayMs;
        if (holdReplies)
            device.holdReplies();
        clickOn(*window, send ? view->send : view->receive);
        auto* panel = view->panel();
        if (panel != nullptr)
        {
            EXPECT_EQ(panel->getParentComponent(), &hostView());
            EXPECT_EQ(hostView().getChildren().getLast(), panel);
            EXPECT_EQ(panel->getBounds(), hostView().getLocalBounds());
            EXPECT_TRUE(panel->isShowing());
        }
        return panel;
    }

    /** The progress panels lying over the host view. */
    int panelsOverHost() const
    {
        int panels = 0;
        for (auto* child : hostView().getChildren())
            panels += dynamic_cast<ZefProgramSendReceiveProgressComponent*>(child) != nullptr ? 1 : 0;
        return panels;
    }

    std::unique_ptr<toolkittest::TestWindow> window;
    std::unique_ptr<HostedEditor> hosted;
    std::unique_ptr<TransferTestView> view;
};
} // namespace

TEST_F(ProgramTransferViewTest, TheTransferButtonsShowOnlyWhileTheDevicesOutputIsOpen)
{
    TransferTestView first(*processor);
    EXPECT_FALSE(isShown(first.send));
    EXPECT_FALSE(isShown(first.receive));
    // Nothing would ever take a panel away again.
    first.startProgramTransfer(true);
    first.startProgramTransfer(false);
    EXPECT_EQ(first.panel(), nullptr);

    ASSERT_TRUE(connect(device));
    EXPECT_TRUE(isShown(first.send));
    EXPECT_TRUE(isShown(first.receive));
    // A view made while the link stands shows them at once.
    TransferTestView second(*processor);
    EXPECT_TRUE(isShown(second.send));

    processor->setRemoteMidiOut("None");
    for (auto* v : {&first, &second})
    {
        EXPECT_FALSE(isShown(v->send));
        EXPECT_FALSE(isShown(v->receive));
    }

    // A handshake nobody answers leaves them hidden; so does a pulled cable.
    device.silent = true;
    EXPECT_FALSE(connect(device));
    EXPECT_FALSE(isShown(first.send));
    device.silent = false;
    ASSERT_TRUE(connect(device));
    ASSERT_TRUE(isShown(first.send));
    device.removeInput();
    processor->handleMidiDevicesChanged();
    EXPECT_FALSE(isShown(first.send));
    EXPECT_FALSE(isShown(second.receive));
}

TEST_F(ProgramTransferViewTest, SendingShowsThePanelOverTheCurrentViewUntilTheSendEnds)
{
    // A slow device keeps the send running for seconds, so the pump sees the
    // panel at work even on a loaded machine.
    auto* panel = clickTransferButton(true, 30);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->statusLabel.getText(), "(placeholder)");

    // The panel is read only through the view, which forgets it when it goes.
    juce::String statusWhileSending;
    ASSERT_TRUE(pumpUntil([&] {
        if (auto* shown = view->panel(); shown != nullptr && shown->progress > 0.0 && statusWhileSending.isEmpty())
            statusWhileSending = shown->statusLabel.getText();
        return view->panel() == nullptr;
    }, 60000));
    EXPECT_EQ(statusWhileSending, "Sending Program...");
    EXPECT_EQ(panelsOverHost(), 0);
    EXPECT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 126; }));
    EXPECT_EQ(device.getReceived(0x12).size(), 1u);
}

TEST_F(ProgramTransferViewTest, ReceivingShowsThePanelAndTheRequestUntilTheProgramArrives)
{
    // The device answers once the panel has shown the request: well inside
    // the receiver's wait for a first reply, however slow the machine.
    processor->getEngine().setCurrentProgram(14);
    ASSERT_NE(clickTransferButton(false, 0, true), nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        auto* shown = view->panel();
        return shown != nullptr && shown->statusLabel.getText() == "Requesting program(s)..."
               && shown->progress == 0.0;
    }));
    device.releaseReplies();
    ASSERT_TRUE(pumpUntil([&] { return view->panel() == nullptr; }, 60000));
    EXPECT_EQ(panelsOverHost(), 0);
    EXPECT_EQ(processor->getProgramName(14), device.getProgram(0).name);
}

TEST_F(ProgramTransferViewTest, CancelWhileReportsAreQueuedStopsTheSendAndRemovesThePanel)
{
    // Slow enough that the send is still running when the click arrives,
    // even on a loaded machine.
    auto* panel = clickTransferButton(true, 50);
    ASSERT_NE(panel, nullptr);
    // The message loop stands still while the send runs: its reports queue up.
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 30; }));
    clickOn(*window, panel->cancelButton);
    EXPECT_NE(view->panel(), nullptr); // the click only posts
    sleepMs(30);                       // more reports queue behind the click

    ASSERT_TRUE(pumpUntil([&] { return view->panel() == nullptr; }));
    EXPECT_EQ(panelsOverHost(), 0);
    const auto received = device.getReceived().size();
    pumpFor(300);
    EXPECT_EQ(device.getReceived().size(), received);
    EXPECT_LT(received, 126u);
    EXPECT_TRUE(device.getReceived(0x12).empty());
}

TEST_F(ProgramTransferViewTest, ACancelledReceiveRunsOnWithoutItsPanel)
{
    processor->getEngine().setCurrentProgram(21);
    auto* panel = clickTransferButton(false, 0, true);
    ASSERT_NE(panel, nullptr);
    events.list.clear();
    clickOn(*window, panel->cancelButton);
    ASSERT_TRUE(pumpUntil([&] { return view->panel() == nullptr; }));
    device.releaseReplies();

    // The device's dump still arrives and is stored; its report finds no panel.
    ASSERT_TRUE(pumpUntil([&] { return events.contains("stored 21"); }));
    EXPECT_EQ(processor->getProgramName(21), device.getProgram(0).name);
    flushMessages();
    EXPECT_EQ(view->panel(), nullptr);
    EXPECT_EQ(panelsOverHost(), 0);
}

TEST_F(ProgramTransferViewTest, ReportsForAViewThatIsGoneChangeNothing)
{
    ASSERT_NE(clickTransferButton(true, 2), nullptr);
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 20; }));
    // The view, and with it the panel, goes while its reports are queued;
    // the send runs on to its end.
    view.reset();
    EXPECT_EQ(panelsOverHost(), 0);
    ASSERT_TRUE(pumpUntil([&] { return device.getReceived(0x12).size() == 1; }));
    flushMessages();
    EXPECT_EQ(panelsOverHost(), 0);
}
