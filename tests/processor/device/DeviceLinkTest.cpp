// These tests mean most under ThreadSanitizer as well (CI runs them there):
// the probe inputs' threads meet the message thread in the handshake.
#include "tests/processor/device/DeviceTestSupport.h"

using namespace vlm::test;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Events = std::vector<std::string>;

Bytes identityRequest(int counter)
{
    return {0xF0, 0x05, 0x10, 0x01, 0x7F, static_cast<std::uint8_t>(counter), 0xF7};
}
} // namespace

TEST_F(DeviceLinkTest, TheInputThatAnswersBecomesTheDevicesAndNoneLetsItGo)
{
    ports->addInput("keyboard in", "A keyboard");
    ASSERT_TRUE(connect(device));
    EXPECT_EQ(events.link(), (Events{"disconnected", "connected"}));
    EXPECT_EQ(device.getReceived(), (std::vector<Bytes>{identityRequest(0)}));
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), device.getOutputIdentifier());
    EXPECT_EQ(processor->getRemoteInputIdentifier(), device.getInputIdentifier());
    ASSERT_NE(processor->getRemoteMidiOutput(), nullptr);
    // The probes are closed; the device's input stays open.
    EXPECT_EQ(ports->getNumOpenInputs(), 1);
    EXPECT_EQ(ports->getNumOpenInputs(device.getInputIdentifier()), 1);

    events.list.clear();
    processor->setRemoteMidiOut("None");
    ASSERT_TRUE(pumpUntilTimersDue(500));
    EXPECT_EQ(events.link(), (Events{"disconnected"}));
    expectNoLink();
    EXPECT_EQ(device.getReceived().size(), 1u);

    // The next request carries the next counter.
    ASSERT_TRUE(connect(device));
    EXPECT_EQ(device.getReceived().back(), identityRequest(1));
}

TEST_F(DeviceLinkTest, ChoosingTheSelectedOutputAgainDoesNothing)
{
    ASSERT_TRUE(connect(device));
    events.list.clear();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(pumpUntilTimersDue(500));
    EXPECT_TRUE(events.link().empty());
    EXPECT_EQ(device.getReceived().size(), 1u);
    EXPECT_EQ(processor->getRemoteInputIdentifier(), device.getInputIdentifier());

    processor->setRemoteMidiOut("None");
    events.list.clear();
    processor->setRemoteMidiOut("None");
    EXPECT_TRUE(events.link().empty());
}

TEST_F(DeviceLinkTest, AnswersThatDoNotMatchTheRequestLeaveNoLink)
{
    const struct
    {
        const char* what;
        std::function<void(FakeDevice&)> misbehave;
    } cases[] = {
        {"wrong counter", [](FakeDevice& d) { d.counterOffset = 1; }},
        // Its reply is let go once the wait has ended.
        {"late", [](FakeDevice& d) { d.holdReplies(); }},
        {"silent", [](FakeDevice& d) { d.silent = true; }},
        {"seven bytes", [](FakeDevice& d) { d.longIdentityReply = true; }},
    };
    for (const auto& c : cases)
    {
        processor->setRemoteMidiOut("None");
        FakeDevice misbehaving(*ports, c.what);
        c.misbehave(misbehaving);
        EXPECT_FALSE(connect(misbehaving)) << c.what;
        EXPECT_EQ(events.link(), (Events{"disconnected", "failed"})) << c.what;
        expectNoLink(c.what);
        // A late reply finds its request over.
        misbehaving.releaseReplies();
        ASSERT_TRUE(pumpUntil([&] { return misbehaving.silent || misbehaving.getRepliesSent() > 0; })) << c.what;
        flushMessages();
        EXPECT_EQ(processor->getRemoteInputIdentifier(), "None") << c.what;
        EXPECT_EQ(events.count("connected"), 0) << c.what;
    }
}

TEST_F(DeviceLinkTest, TheSecondIdentifyingByteIsNotExamined)
{
    device.silent = true;
    events.list.clear();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); }));
    device.silent = false;
    device.sendRaw({0xF0, 0x05, 0x11, 0x01, 0x7E, 0x00, 0x2A, 0xF7});
    ASSERT_TRUE(pumpUntil([this] { return events.settled(); }));
    EXPECT_TRUE(events.contains("connected"));
}

TEST_F(DeviceLinkTest, WhenTwoInputsAnswerTheLastOneWins)
{
    // A second device on the same cable answers the same request, once the
    // first one's answer has been taken.
    FakeDevice second(*ports, "second", device.getOutputIdentifier());
    second.holdReplies();
    events.list.clear();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(
        pumpUntil([this] { return processor->getRemoteInputIdentifier() == device.getInputIdentifier(); }));
    second.releaseReplies();
    ASSERT_TRUE(pumpUntil([this] { return events.settled(); }));
    EXPECT_TRUE(events.contains("connected"));
    EXPECT_EQ(processor->getRemoteInputIdentifier(), second.getInputIdentifier());
    EXPECT_EQ(ports->getNumOpenInputs(), 1);
    EXPECT_EQ(ports->getNumOpenInputs(second.getInputIdentifier()), 1);
}

TEST_F(DeviceLinkTest, EveryRequestHasItsOwnCounterWhichWrapsAfter127)
{
    // Each new choice ends the wait of the one before: its request is over
    // and its counter used up, without waiting for its one-shot.
    device.silent = true;
    for (int request = 0; request < 129; ++request)
    {
        processor->setRemoteMidiOut(device.getOutputIdentifier());
        processor->setRemoteMidiOut("None");
    }
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 129; }));
    const auto requests = device.getReceived();
    ASSERT_EQ(requests.size(), 129u);
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], identityRequest(static_cast<int>(i % 128))) << i;

    // None of the ended waits reports anything when its one-shot fires.
    events.list.clear();
    ASSERT_TRUE(pumpUntilTimersDue(500));
    EXPECT_TRUE(events.link().empty());
    EXPECT_EQ(ports->getNumOpenInputs(), 0);
}

TEST_F(DeviceLinkTest, ASecondChoiceWithinTheWaitIsDecidedByItsOwnWait)
{
    device.silent = true;
    FakeDevice later(*ports, "later");
    later.holdReplies();
    events.list.clear();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    // Due with the first choice's 500 ms one-shot and started after it: the
    // timers run it after that one-shot.
    auto firstWaitOver = std::make_shared<std::atomic<bool>>(false);
    juce::Timer::callAfterDelay(500, [firstWaitOver] { firstWaitOver->store(true); });
    pumpFor(300);
    processor->setRemoteMidiOut(later.getOutputIdentifier());
    // The reply comes once the first one-shot has fired, about 300 ms before
    // the second choice's own wait ends.
    ASSERT_TRUE(pumpUntil([&] { return firstWaitOver->load(); }));
    later.releaseReplies();
    ASSERT_TRUE(pumpUntil([this] { return events.settled(); }));
    ASSERT_TRUE(pumpUntilTimersDue(500));
    EXPECT_EQ(events.link(), (Events{"disconnected", "disconnected", "connected"}));
    EXPECT_EQ(processor->getRemoteInputIdentifier(), later.getInputIdentifier());
    EXPECT_EQ(later.getReceived(), (std::vector<Bytes>{identityRequest(1)}));
}

TEST_F(DeviceLinkTest, AnOutputThatWillNotOpenStaysChosen)
{
    ports->setFailsToOpen(device.getOutputIdentifier(), true);
    EXPECT_FALSE(connect(device));
    EXPECT_EQ(events.link(), (Events{"disconnected", "failed"}));
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), device.getOutputIdentifier());
    EXPECT_EQ(ports->getNumOpenInputs(), 0);

    events.list.clear();
    ports->setFailsToOpen(device.getOutputIdentifier(), false);
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(pumpUntilTimersDue(500));
    EXPECT_TRUE(events.link().empty());
    EXPECT_TRUE(device.getReceived().empty());
}

TEST_F(DeviceLinkTest, AnAnsweringInputThatHasGoneLeavesNoLink)
{
    events.list.clear();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(
        pumpUntil([this] { return processor->getRemoteInputIdentifier() == device.getInputIdentifier(); }));
    // Its probe is still open, but the system no longer lists it.
    device.removeInput();
    ASSERT_TRUE(pumpUntil([this] { return events.settled(); }));
    EXPECT_EQ(events.link(), (Events{"disconnected", "failed"}));
    expectNoLink();
}

TEST_F(DeviceLinkTest, UnpluggingTheDevicesInputEndsTheLink)
{
    ASSERT_TRUE(connect(device));
    events.list.clear();
    device.removeInput();
    ASSERT_TRUE(pumpUntil([this] { return events.contains("disconnected"); }, 30000));
    // One watcher: one notice of the change.
    ASSERT_TRUE(pumpUntilTimersDue(vlm::MidiDeviceListWatcher::pollIntervalMs));
    EXPECT_EQ(events.list, (Events{"devicesChanged", "disconnected"}));
    expectNoLink();
}

TEST_F(DeviceLinkTest, AnOutputThatGoesAloneIsNotNoticed)
{
    ASSERT_TRUE(connect(device));
    events.list.clear();
    ports->removeOutput(device.getOutputIdentifier());
    ASSERT_TRUE(pumpUntil([this] { return events.contains("devicesChanged"); }, 30000));
    ASSERT_TRUE(pumpUntilTimersDue(vlm::MidiDeviceListWatcher::pollIntervalMs));
    EXPECT_EQ(events.list, (Events{"devicesChanged"}));
    EXPECT_EQ(processor->getRemoteInputIdentifier(), device.getInputIdentifier());
    EXPECT_NE(processor->getRemoteMidiOutput(), nullptr);
}

TEST_F(DeviceLinkTest, APlugInHostWatchesNoDevices)
{
    open(juce::AudioProcessor::wrapperType_VST3);
    ASSERT_TRUE(connect(device));
    events.list.clear();
    ports->addInput("new in", "A new input");
    device.removeInput();
    ASSERT_TRUE(pumpUntilTimersDue(2 * vlm::MidiDeviceListWatcher::pollIntervalMs));
    EXPECT_TRUE(events.list.empty());
    // The change reaches it only when someone tells it.
    processor->handleMidiDevicesChanged();
    EXPECT_EQ(events.list, (Events{"devicesChanged", "disconnected"}));
}

TEST_F(DeviceLinkTest, AProcessorGoneBeforeTheWaitEndsLeavesTheOneShotIdle)
{
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); }));
    close();
    events.list.clear();
    ASSERT_TRUE(pumpUntilTimersDue(500));
    EXPECT_TRUE(events.list.empty());
    EXPECT_EQ(ports->getNumOpenInputs(), 0);
}

TEST_F(DeviceLinkTest, RepliesDumpsAndEditsOnTheirThreadsMeetSafely)
{
    // Two devices answer every request on their inputs' threads and send
    // dumps of their own while the message thread chooses, edits and sends.
    FakeDevice second(*ports, "second", device.getOutputIdentifier());
    second.replyDelayMs = 20;
    for (int round = 0; round < 6; ++round)
    {
        events.list.clear();
        processor->setRemoteMidiOut(round % 2 == 0 ? device.getOutputIdentifier() : "None");
        if (round % 2 != 0)
            continue;
        for (int i = 0; i < 10; ++i)
        {
            device.sendOwnDump(i);
            processor->getEngine().setParameter(i, i);
            processor->sendParameterToDevice(i);
            pumpFor(60);
        }
        ASSERT_TRUE(pumpUntil([this] { return events.settled(); }));
        EXPECT_TRUE(events.contains("connected"));
        second.sendOwnDump(round);
        flushMessages();
    }
}
