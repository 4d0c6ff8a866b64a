/*
 * Drives the settings page as a user would, through button clicks and combo choices, and checks
 * what reaches the processor's globals, the program bank file, the MIDI device and the alerts.
 * Each test calls makeInstrument() first, then opens a page inside the fixture's host view or
 * builds one by hand. Much of the work arrives through the message queue, so tests pump or flush
 * messages before they judge a result. The last tests follow one transfer panel through its life:
 * shown over the host view, then removed at the end, on cancel, or with its page.
 */
#include "tests/ui/settings/SettingsTestSupport.h"

#include "engine/ZefGlobals.h"
#include "ui/editors/ZefProgramSendReceiveProgressComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

using namespace vlm::test;

TEST_F(SettingsPageTest, CloseCallsOnCloseWhenSetElseTheEnclosingView)
{
    makeInstrument();

    // As the play view holds it: outside any editing view, onClose set.
    auto page = std::make_unique<ZEFSettingsComponent>(*processor);
    window->content().addAndMakeVisible(*page);
    int closes = 0;
    // The callback runs while the page's own close button is still handling the click. Deleting
    // the page there would destroy the button under its caller, so the deletion is posted as a
    // message instead.
    page->onClose = [&] {
        ++closes;
        juce::MessageManager::callAsync([&] { page.reset(); });
    };
    click(*page->closeButton);
    EXPECT_EQ(closes, 1);
    // Runs the posted deletion. It holds references to this test's locals, so it must run before
    // the test returns.
    flushMessages();
    EXPECT_EQ(page, nullptr);

    // Inside an editing view: the view closes its settings.
    auto& hosted = openPage();
    // The page is gone after this click, so hosted must not be used again.
    click(*hosted.closeButton);
    EXPECT_EQ(host.page, nullptr);
}

TEST_F(SettingsPageTest, ResetQuestionsAnsweredNoChangeNothing)
{
    makeInstrument();
    auto& page = openPage();
    const struct
    {
        // A pointer to member names the button without needing a page; page.*c.role picks the real
        // one later.
        juce::Button* ZEFSettingsComponent::*role;
        const char* firstTitle;
        const char* firstMessage;
        // A null second title marks a reset that asks only once.
        const char* secondTitle;
        const char* secondMessage;
    } cases[] = {
        {&ZEFSettingsComponent::resetProgramsButton, "Confirmation",
         "Are you ok to restore all factory preset programs?", "CONFIRMATION",
         "ARE YOU REALLY OK TO RESTORE ALL FACTORY PRESET PROGRAMS?"},
        {&ZEFSettingsComponent::resetMidiSettingsButton, "Confirmation",
         "Are you ok to reset all MIDI control settings?", nullptr, nullptr},
        {&ZEFSettingsComponent::resetAllSettingsButton, "Confirmation", "Are you ok to reset all settings?", nullptr,
         nullptr},
    };
    auto& engine = processor->getEngine();
    // These values differ from the defaults, so a reset that went ahead in spite of the No would
    // show. Global 2, for example, would fall from 11 to 2.
    engine.setGlobalParameter(2, 11.0f);
    engine.setGlobalParameter(1, 442.0f);
    engine.setProgramName(5, "KEEPME");
    // The bank is compared as raw bytes, which also catches a rewrite that leaves the names in
    // memory alone.
    juce::MemoryBlock bankBefore;
    processor->getBankFile().loadFileAsData(bankBefore);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstMessage);
        // noAt is the question that gets the No: 1 refuses at once, 2 says Yes first and then
        // refuses. With the single-question resets skipped for 2, the table gives 2 + 1 + 1 = 4
        // rounds.
        for (int noAt : {1, 2})
        {
            if (noAt == 2 && c.secondTitle == nullptr)
                continue;
            click(*(page.*c.role));
            auto* alert = findAlert(page);
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->getTitleLabel().getText(), c.firstTitle);
            EXPECT_EQ(alert->getMessageLabel().getText(), c.firstMessage);
            EXPECT_EQ(alert->getButton(1).getButtonText(), "Yes");
            EXPECT_EQ(alert->getButton(2).getButtonText(), "No");
            if (noAt == 2)
            {
                // The number passed to answer() is the alert's button: 1 is Yes and 2 is No, as
                // the texts checked above show.
                answer(page, 1);
                auto* second = findAlert(page);
                ASSERT_NE(second, nullptr);
                EXPECT_EQ(second->getTitleLabel().getText(), c.secondTitle);
                EXPECT_EQ(second->getMessageLabel().getText(), c.secondMessage);
            }
            answer(page, 2);
            EXPECT_EQ(findAlert(page), nullptr);
            EXPECT_EQ(global(2), 11.0f);
            EXPECT_EQ(global(1), 442.0f);
            EXPECT_STREQ(engine.getProgramName(5).c_str(), "KEEPME");
            juce::MemoryBlock bank;
            processor->getBankFile().loadFileAsData(bank);
            EXPECT_EQ(bank, bankBefore);
        }
    }
}

TEST_F(SettingsPageTest, TheSettingsResetsRestoreDefaultsWithoutDeviceMessages)
{
    makeInstrument();
    auto& page = openPage();
    connectDevice();
    auto& engine = processor->getEngine();
    // Pairs of global index and edited value. Globals 2 to 5 are the ones the MIDI reset must
    // restore; global 1 is there to show that it leaves others alone.
    const std::pair<int, float> edits[] = {{1, 442.0f}, {2, 11.0f}, {3, 7.0f}, {4, 96.0f},
                                           {5, 0.0f},   {16, 5.0f}, {7, 2.0f}, {28, 70.0f}};
    for (auto [index, value] : edits)
        engine.setGlobalParameter(index, value);
    // Clears away the echoes of the edits above, so that the empty check at the end speaks only
    // for the resets.
    echoedGlobals();
    stateSaves = 0;

    click(*page.resetMidiSettingsButton);
    answer(page, 1);
    EXPECT_EQ(global(2), 2.0f);
    EXPECT_EQ(global(3), 5.0f);
    EXPECT_EQ(global(4), 1.0f);
    EXPECT_EQ(global(5), 1.0f);
    EXPECT_EQ(global(1), 442.0f) << "the MIDI reset leaves the rest";
    EXPECT_EQ(page.breathCcCombo->getText(), "02:BREATH");
    EXPECT_TRUE(page.receiveProgramChangeToggle->getToggleState());
    EXPECT_EQ(stateSaves, 1);

    click(*page.resetAllSettingsButton);
    answer(page, 1);
    // Walks the whole table of globals, so one added later is covered without changing this test.
    for (int i = 0; i < ZefGlobals::count; ++i)
        EXPECT_EQ(global(i), ZefGlobals::info[i].defaultValue) << "global " << i;
    EXPECT_DOUBLE_EQ(page.a4Slider->getValue(), 440.0);
    EXPECT_TRUE(page.lpfSmoothingButton->getToggleState());
    EXPECT_EQ(stateSaves, 2);

    // Anything the resets had queued must be delivered first, or the two empty checks below would
    // pass too early.
    flushMessages();
    EXPECT_TRUE(echoedGlobals().empty());
    EXPECT_TRUE(device.getReceived().empty());
}

TEST_F(SettingsPageTest, TheFactoryRestoreAskedTwiceReplacesTheBankAndSavesIt)
{
    makeInstrument();
    auto& page = openPage();
    auto& engine = processor->getEngine();
    engine.setProgramName(5, "CHANGED");
    // Puts CHANGED into the bank file as well, so that only a restore that writes the file can
    // remove it.
    processor->saveUserPresets();
    stateSaves = 0;

    click(*page.resetProgramsButton);
    // The factory restore asks twice, so it needs two Yes answers.
    answer(page, 1);
    answer(page, 1);
    EXPECT_STRNE(engine.getProgramName(5).c_str(), "CHANGED");
    EXPECT_EQ(engine.getCurrentProgram(), 0);
    EXPECT_EQ(findAlert(page), nullptr);
    EXPECT_EQ(stateSaves, 1);

    // The bank file holds the factory programs: a fresh read shows them.
    engine.setProgramName(5, "INMEMORY");
    processor->loadUserPresets(true);
    // CHANGED here would mean the file was never rewritten, and INMEMORY that the reload did not
    // replace the programs in memory.
    EXPECT_STRNE(engine.getProgramName(5).c_str(), "CHANGED");
    EXPECT_STRNE(engine.getProgramName(5).c_str(), "INMEMORY");
}

TEST_F(SettingsPageTest, AFactoryRestoreThatCannotSaveTheBankSaysSo)
{
    makeInstrument();
    auto& page = openPage();
    const auto bank = processor->getBankFile();
    // A directory at the bank's path makes writing the file fail. It needs deleteRecursively() at
    // the end.
    bank.deleteFile();
    ASSERT_TRUE(bank.createDirectory());

    click(*page.resetProgramsButton);
    answer(page, 1);
    answer(page, 1);
    expectSaveErrorAlert(page);
    answer(page, 1);
    bank.deleteRecursively();
}

TEST_F(SettingsPageTest, BluetoothPairingIsExplainedWhereTheSystemHasNone)
{
    makeInstrument();
    auto& page = openPage();
    // The alert appears only where JUCE offers no pairing dialogue, so the test stops here on a
    // system that has one.
    ASSERT_FALSE(juce::BluetoothMidiDevicePairingDialogue::isAvailable());
    click(*page.bluetoothMidiButton);
    auto* alert = findAlert(page);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getMessageLabel().getText(), "Bluetooth MIDI pairing is not available on this system.");
    answer(page, 1);
    EXPECT_TRUE(page.bluetoothMidiButton->isEnabled());
}

TEST_F(SettingsPageTest, TheRemoteDeviceListFollowsTheMidiOutputs)
{
    // Both ports exist before the page opens, so they are in its first listing.
    ports->addOutput("blank", "");
    ports->addOutput("synth", "Synth Out");
    makeInstrument();
    auto& page = openPage();
    auto& combo = *page.remoteDeviceCombo;

    // "Do not use", the device's output, no item for the nameless output,
    // and the output after it still found through its own id.
    const auto outputs = ports->getOutputs();
    ASSERT_EQ(outputs.size(), 3);
    EXPECT_EQ(combo.getNumItems(), 3);
    EXPECT_EQ(combo.getItemText(0), "Do not use remote device");
    EXPECT_EQ(combo.getSelectedId(), 1);
    EXPECT_FALSE(page.sendAllProgramsButton->isEnabled());

    // Id 1 is "Do not use", and the output at index i has id i + 2. The nameless output still uses
    // up its number: an output at index 2 has id 4, though the combo holds three items.
    int deviceId = -1;
    for (int i = 0; i < outputs.size(); ++i)
        if (outputs[i].identifier == device.getOutputIdentifier())
            deviceId = i + 2;
    ASSERT_GT(deviceId, 0);
    testing::internal::CaptureStdout();
    // The synchronous notification runs the change handler before the call returns, so its print
    // falls inside the capture.
    combo.setSelectedId(deviceId, juce::sendNotificationSync);
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Selected device = " + device.getOutputIdentifier().toStdString()), std::string::npos);
    // The input side of the link is found only after the device has answered, so messages are
    // pumped until it is set.
    ASSERT_TRUE(pumpUntil([this] { return processor->getRemoteInputIdentifier() != "None"; }));
    flushMessages();
    EXPECT_EQ(combo.getSelectedId(), deviceId);
    EXPECT_TRUE(page.sendAllProgramsButton->isEnabled());

    testing::internal::CaptureStdout();
    combo.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Selected device = None"), std::string::npos);
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), "None");
}

TEST_F(SettingsPageTest, ANamelessRemoteOutputStaysInUseUntilItGoes)
{
    ports->addOutput("blank", "");
    // A second device listens on the nameless output, so that a link through it can be completed.
    FakeDevice onBlank(*ports, "second", "blank");
    makeInstrument();
    auto& page = openPage();
    // The combo has no item for this output, so the link is made on the processor directly.
    processor->setRemoteMidiOut("blank");
    ASSERT_TRUE(pumpUntil([this] { return processor->getRemoteInputIdentifier() != "None"; }));
    flushMessages();

    // A refresh finds no item to select; its late notification keeps the link.
    page.midiDevicesChanged();
    // In a JUCE combo, id 0 means that nothing is selected.
    EXPECT_EQ(page.remoteDeviceCombo->getSelectedId(), 0);
    // Only keeps the handler's print out of the test log; the text is dropped.
    testing::internal::CaptureStdout();
    flushMessages();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), "blank");

    // Once the output has gone, the same notification lets it go.
    ports->removeOutput("blank");
    page.midiDevicesChanged();
    testing::internal::CaptureStdout();
    flushMessages();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Selected device = None"), std::string::npos);
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), "None");
}

TEST_F(SettingsPageTest, ADeviceThatIsNotTheInstrumentShowsAnErrorAndResetsTheCombo)
{
    // Must be set before the link is tried, so that the device is not recognised as the
    // instrument.
    device.silent = true;
    makeInstrument();
    auto& page = openPage();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(pumpUntil([&] { return findAlert(page) != nullptr; }, 10000));
    auto* alert = findAlert(page);
    EXPECT_EQ(alert->getTitleLabel().getText(), "Error");
    EXPECT_EQ(alert->getMessageLabel().getText(), "The selected MIDI device is not VELMORAM.");
    EXPECT_EQ(page.remoteDeviceCombo->getSelectedId(), 1);
    answer(page, 1);
}

TEST_F(SettingsPageTest, AlertsCoverTheOutermostSettingsPage)
{
    makeInstrument();
    auto& outer = openPage();
    auto inner = std::make_unique<ZEFSettingsComponent>(*processor);
    outer.addAndMakeVisible(*inner);
    // An alert raised by a nested page goes to the outermost page, while the host view is found by
    // looking past both.
    EXPECT_EQ(&inner->getAlertHost(), &outer);
    EXPECT_EQ(&outer.getAlertHost(), &outer);
    EXPECT_EQ(inner->findHostView(), &host);
    inner.reset();
}

//==============================================================================
namespace
{
// Counts direct children only, which is where the panel is placed. It finds a leftover panel even
// when the page no longer points to one.
int panelsOver(juce::Component& host)
{
    int count = 0;
    for (auto* child : host.getChildren())
        count += dynamic_cast<ZefProgramSendReceiveProgressComponent*>(child) != nullptr ? 1 : 0;
    return count;
}
} // namespace

TEST_F(SettingsPageTest, SendAllProgramsShowsThePanelOverTheViewUntilTheSendEnds)
{
    makeInstrument();
    connectDevice();
    auto& page = openPage();
    page.sendAllProgramsButton->triggerClick(); // hidden: no pointer reaches it
    ASSERT_TRUE(pumpUntil([&] { return page.getTransferProgressPanel() != nullptr; }));
    // The page may drop the panel whenever messages run, so this pointer is good only while
    // getTransferProgressPanel() is not null.
    auto* panel = page.getTransferProgressPanel();
    EXPECT_EQ(panel->getParentComponent(), &host);
    EXPECT_EQ(panel->getBounds(), host.getLocalBounds());
    // The last child is drawn on top in JUCE, so the panel covers the rest of the view.
    EXPECT_EQ(host.getIndexOfChildComponent(panel), host.getNumChildComponents() - 1);

    // The null test comes first so that a removed panel is never read. The assertion after it
    // tells which of the two conditions ended the wait.
    ASSERT_TRUE(pumpUntil([&] { return page.getTransferProgressPanel() == nullptr || panel->progress > 0.0; }));
    ASSERT_NE(page.getTransferProgressPanel(), nullptr);
    EXPECT_FALSE(panel->statusLabel.getText().isEmpty());
    EXPECT_TRUE(panel->statusLabel.isShowing());

    // All 128 programs take a minute; the device let go ends the send
    // early, and its last report takes the panel away.
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() > 130; }));
    processor->setRemoteMidiOut("None");
    ASSERT_TRUE(pumpUntil([&] { return page.getTransferProgressPanel() == nullptr; }, 10000));
    EXPECT_EQ(panelsOver(host), 0);
    EXPECT_GE(device.getReceived(0x12).size(), 1u) << "beyond the first program: all are sent";
    // Fewer than 128 shows that the send was cut short and did not simply finish.
    EXPECT_LT(device.getReceived(0x12).size(), 128u);
}

TEST_F(SettingsPageTest, CancelDuringAReceiveRemovesThePanelAtOnceAndItsReportsAreDropped)
{
    makeInstrument();
    connectDevice();
    // Slow replies keep the receive running long enough for the cancel to land in the middle of
    // it.
    device.replyDelayMs = 200;
    auto& page = openPage();
    page.receiveAllProgramsButton->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return page.getTransferProgressPanel() != nullptr; }));
    auto* panel = page.getTransferProgressPanel();
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); }));
    click(panel->cancelButton);
    ASSERT_TRUE(pumpUntil([&] { return page.getTransferProgressPanel() == nullptr; }));
    EXPECT_EQ(panelsOver(host), 0);

    // The receive runs on in the processor; its reports find no panel.
    const auto requests = device.getReceived().size();
    ASSERT_TRUE(pumpUntil([&] { return device.getReceived().size() > requests; }));
    flushMessages();
    EXPECT_EQ(page.getTransferProgressPanel(), nullptr);
    EXPECT_EQ(panelsOver(host), 0);
}

TEST_F(SettingsPageTest, APageDeletedDuringATransferCausesNothing)
{
    makeInstrument();
    connectDevice();
    auto& page = openPage();
    page.sendAllProgramsButton->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return page.getTransferProgressPanel() != nullptr; }));
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 20; }));
    // Deletes the page in mid-transfer. The page reference is dead from here on, so the checks
    // below use the host and the device only.
    host.page.reset();
    EXPECT_EQ(panelsOver(host), 0) << "the panel goes with its page";
    // The send runs on, and its reports find no page.
    const auto sent = device.getReceived().size();
    ASSERT_TRUE(device.waitForReceived([sent](auto& r) { return r.size() > sent; }));
    flushMessages();
    EXPECT_EQ(panelsOver(host), 0);
}

TEST_F(SettingsPageTest, WithoutTheDevicesOutputOrAHostViewNoTransferStarts)
{
    makeInstrument();
    auto& page = openPage();
    // Calls the handler directly, because the send button is disabled without a remote device and
    // a click would not get through.
    page.handleButton(page.sendAllProgramsButton);
    page.handleButton(page.receiveAllProgramsButton);
    EXPECT_EQ(page.getTransferProgressPanel(), nullptr) << "no report would ever take it away";

    connectDevice();
    // This page has no parent, so there is no host view to carry a panel, even with the device
    // connected.
    ZEFSettingsComponent loose(*processor);
    loose.handleButton(loose.sendAllProgramsButton);
    EXPECT_EQ(loose.getTransferProgressPanel(), nullptr);
    flushMessages();
    // Shows that the transfer itself did not start, not merely that its panel was missing.
    EXPECT_TRUE(device.getReceived().empty());
}
