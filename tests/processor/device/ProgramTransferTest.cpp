// These tests mean most under ThreadSanitizer as well (CI runs them there):
// the device's acknowledgements drive a send on the MIDI-input threads while
// the message thread starts, cancels, receives and edits programs.
#include "engine/ProgramRecordLimits.h"
#include "engine/voice/ZefCoreParameters.h"
#include "processor/device/ProgramReceiver.h"
#include "processor/device/ProgramSender.h"
#include "tests/processor/device/DeviceTestSupport.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>

using namespace vlm::test;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using SendMode = ZEFAudioProcessor::ProgramSendMode;
using ReceiveMode = ZEFAudioProcessor::ProgramReceiveMode;
using Receiver = ZEFAudioProcessor::ProgramReceiver;
using Sender = ZEFAudioProcessor::ProgramSender;
using Clock = std::chrono::steady_clock;

// The literal totals in the expected reports hold only for 124 parameters and 128 programs: 15872
// is 128 times 124. If either count changes in ZefManager, the loops follow by themselves, but
// fractions such as 125.0 / 15872 and texts such as "Sending Program 1/128" must be changed by
// hand.
constexpr int numParameters = ZefManager::numParameters;
constexpr int numPrograms = ZefManager::numPrograms;
// The three error texts are compared whole with what a transfer reports, so they must match it to
// the last character.
const juce::String timedOut("Error: Timed out waiting for device response.");
const juce::String invalidDump("Error: Invalid program data received.");
const juce::String deviceGone("Error: Device disconnected.");

struct Report
{
    double progress;
    bool done;
    juce::String text;

    // Progress is compared exactly, without a tolerance. An expected value therefore has to be
    // written as a quotient, such as 5 / 128.0, and not as a rounded decimal.
    bool operator==(const Report& other) const
    {
        return progress == other.progress && done == other.done && text == other.text;
    }
};

// GoogleTest finds this by argument-dependent lookup when an assertion fails, so it has to stay in
// the same namespace as Report.
void PrintTo(const Report& r, std::ostream* os)
{
    *os << "(" << r.progress << ", " << (r.done ? "done" : "running") << ", \"" << r.text << "\")";
}

/** What a transfer reports, from whichever thread. The callback shares the
    log, so it may outlive the test's own copy. */
class ReportLog
{
public:
    ZEFAudioProcessor::ProgressCallback callback() const
    {
        return [state = state](double progress, bool done, const juce::String& text)
        {
            const std::lock_guard<std::mutex> lock(state->lock);
            state->reports.push_back({progress, done, text});
            // Counted under the same lock as the report itself, so the count and the list agree
            // whenever a test reads them.
            if (std::this_thread::get_id() != state->messageThread)
                ++state->offMessageThread;
        };
    }

    std::vector<Report> reports() const
    {
        // The list is copied under the lock, so a test can compare it at leisure while a transfer
        // is still adding reports on another thread.
        const std::lock_guard<std::mutex> lock(state->lock);
        return state->reports;
    }
    size_t size() const
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        return state->reports.size();
    }
    bool done() const
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        // Looks at the last report only. Should a transfer say more after its final report, this
        // would turn false again, and doneCount() shows whether it ended more than once.
        return !state->reports.empty() && state->reports.back().done;
    }
    int doneCount() const
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        return static_cast<int>(std::count_if(state->reports.begin(), state->reports.end(),
                                              [](const Report& r) { return r.done; }));
    }
    Report last() const
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        return state->reports.empty() ? Report{-1.0, false, "(none)"} : state->reports.back();
    }
    int offMessageThread() const
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        return state->offMessageThread;
    }

private:
    struct State
    {
        std::mutex lock;
        std::vector<Report> reports;
        // Taken when the log is made, so a ReportLog must be constructed on the message thread for
        // offMessageThread() to mean anything.
        std::thread::id messageThread = std::this_thread::get_id();
        int offMessageThread = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

long long msSince(Clock::time_point start)
{
    // The cast cuts off fractions, so 2.9 ms counts as 2. A check for a minimum wait can fail by
    // this rounding but cannot pass by it.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

/** Waits on the calling thread without running the message loop, so that
    nothing posted or timed on the message thread happens meanwhile; false
    on time-out. */
bool waitOffTheMessageLoop(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto start = Clock::now();
    while (!condition())
    {
        // The condition is tried before the clock is looked at, so one that holds from the start
        // succeeds whatever the time-out.
        if (msSince(start) > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** Runs a step of the test when the device link is announced. */
class WhenConnected : public ZefManagerListener
{
public:
    explicit WhenConnected(std::function<void()> onConnected) : step(std::move(onConnected)) {}
    // The step runs inside the notification itself. While it blocks, the announcement has not
    // returned and the thread that makes it does nothing else.
    void remoteDeviceConnected() override { step(); }

private:
    std::function<void()> step;
};

/** The processor with the transfers' waits halved. */
class QuickTransfers : public ZEFAudioProcessor
{
public:
    static constexpr double timeScale = 0.5;

    explicit QuickTransfers(std::shared_ptr<vlm::MidiPorts> ports) : ZEFAudioProcessor(std::move(ports))
    {
        // Set once the base class is constructed and before any transfer can start. Tests that
        // check a wait multiply the nominal time-out by the same timeScale, so the two must stay
        // in step.
        transferTimeScale = timeScale;
    }
};

/** The value a send carries for a stored value: the voice's limited to its
    range, the effects' as stored. */
int sentValue(const ProgramRecord& record, int index)
{
    const int stored = record.parameters[static_cast<size_t>(index)];
    // For instance, a stored 120 in parameter 3, whose range ends at 100, is expected as 100,
    // while a 120 in an effect parameter is expected as 120 even where its range ends lower.
    return index < ZefCoreParameters::count ? ProgramRecordLimits::limitValue(index, stored) : stored;
}

/** An effect parameter whose range ends below the largest stored byte. */
int narrowEffectParameter()
{
    // The first index that qualifies is enough. The limit of 120 matches the value the bank test
    // stores there, which must lie beyond the range and still fit a signed byte.
    for (int i = ZefCoreParameters::count; i < numParameters; ++i)
        if (ProgramRecordLimits::parameterInfo(i).maximum < 120)
            return i;
    // There is no such parameter. The caller has to check for this before it uses the result as an
    // index.
    return -1;
}

Bytes request(int program)
{
    // A negative number builds the request for the device's own current program, which names no
    // slot. From 0 to 127 the number travels as a single byte, and a larger one would not be a
    // valid MIDI data byte.
    return program < 0 ? Bytes{0xF0, 0x05, 0x10, 0x01, 0x0A, 0x3F, 0x7F, 0xF7}
                       : Bytes{0xF0, 0x05, 0x10, 0x01, 0x0A, 0x40, static_cast<std::uint8_t>(program), 0xF7};
}

class ProgramTransferTest : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        open<QuickTransfers>(juce::AudioProcessor::wrapperType_Standalone);
        // Every message to the device's output, counted as it is sent.
        ports->listen(device.getOutputIdentifier(), [count = sentCount](const juce::MidiMessage&) { ++*count; });
        // A failure here keeps the test body from running, so each test may take an established
        // link for granted.
        ASSERT_TRUE(connect(device));
        // What the device received while the link was being made is dropped, so the tests can
        // compare its received list from the first message on. The count in sentCount is not
        // reset.
        device.clearReceived();
    }

    ZefManager& engine() { return processor->getEngine(); }

    static bool waitForDone(const ReportLog& log, int timeoutMs = 60000)
    {
        // Runs the message loop while it waits, which a transfer needs for whatever it posts or
        // times on the message thread. A test that must hold such work back waits in another way.
        return pumpUntil([&] { return log.done(); }, timeoutMs);
    }

    /** Distinct names and values in every slot, each within its range. */
    void fillBank()
    {
        for (int p = 0; p < numPrograms; ++p)
        {
            auto record = ProgramRecordLimits::defaultRecord();
            // Before limiting, the values run from -20 to 69, so they fit a signed byte. Program
            // 1, parameter 2 gives (7 + 6) % 90 - 20 = -7, which is then brought into that
            // parameter's range.
            for (int i = 0; i < numParameters; ++i)
                record.parameters[static_cast<size_t>(i)] = static_cast<std::int8_t>(
                    ProgramRecordLimits::limitValue(i, (p * 7 + i * 3) % 90 - 20));
            record.setName(("P" + juce::String(p)).toRawUTF8());
            engine().setProgram(p, record);
        }
        engine().setCurrentProgram(0);
    }

    // Includes the messages sent while the link was made, so it is only of use as a difference:
    // read it, let time pass and read it again.
    int sent() const { return sentCount->load(); }

    // Shared with the listener in the ports, which keeps its own reference and so does not depend
    // on the fixture's lifetime. It is atomic because sends are made from more than one thread.
    std::shared_ptr<std::atomic<int>> sentCount = std::make_shared<std::atomic<int>>(0);
};
} // namespace

//==============================================================================
TEST_F(ProgramTransferTest, SendingAllProgramsSendsEveryValueInOrderAndStoresThemInTheDevice)
{
    fillBank();
    // One value beyond its range in a voice parameter and in an effect's.
    auto outOfRange = engine().getProgram(40);
    const int effect = narrowEffectParameter();
    ASSERT_GE(effect, 0);
    outOfRange.parameters[3] = 120;
    outOfRange.parameters[static_cast<size_t>(effect)] = 120;
    engine().setProgram(40, outOfRange);
    // Copied after the out-of-range values went in, since the device's programs are compared with
    // this copy further down.
    const auto bank = engine().getBank();

    // A device that also acknowledges the store runs the sender one message
    // ahead; what the device receives stays the same.
    for (const bool acknowledgeStore : {false, true})
    {
        SCOPED_TRACE(acknowledgeStore ? "store acknowledged" : "store not acknowledged");
        device.acknowledgeStore = acknowledgeStore;
        // Both passes use the same device, so the second must not find the first one's messages in
        // the list.
        device.clearReceived();
        ReportLog log;
        processor->sendProgramsToDevice(SendMode::AllPrograms, log.callback());
        ASSERT_TRUE(waitForDone(log));
        // The last report can come before the device has handled the final store message, so the
        // received list is complete only after this wait.
        ASSERT_TRUE(device.waitUntilTakenIn());

        const auto received = device.getReceived();
        // Each program takes one name message, 124 values and one store message: 128 * 126 = 16128
        // in all. Knowing the size first also keeps the walk with m below within the list.
        ASSERT_EQ(received.size(), static_cast<size_t>(numPrograms * (numParameters + 2)));
        size_t m = 0;
        for (int p = 0; p < numPrograms; ++p)
        {
            ASSERT_EQ(received[m++][4], 0x10) << p;
            for (int i = 0; i < numParameters; ++i, ++m)
            {
                ASSERT_EQ(received[m][4], 0x0E) << p << " " << i;
                // The parameter index is split into two bytes of seven bits, the low one first,
                // because MIDI data bytes stop at 127. Index 123 is sent as 0x7B, 0x00.
                ASSERT_EQ(received[m][5] | (received[m][6] << 7), i) << p;
            }
            ASSERT_EQ(received[m++], (Bytes{0xF0, 0x05, 0x10, 0x01, 0x12, static_cast<std::uint8_t>(p), 0x40, 0xF7}));
        }
        // The device stored each program as the bank holds it.
        for (int p = 0; p < numPrograms; ++p)
        {
            const auto stored = device.getProgram(p);
            const auto& record = bank[static_cast<size_t>(p)];
            EXPECT_EQ(stored.name, "P" + juce::String(p));
            for (int i = 0; i < numParameters; ++i)
                ASSERT_EQ(stored.values[static_cast<size_t>(i)], sentValue(record, i)) << p << " " << i;
        }
        // The same 120 was stored in both places: the voice's value arrives limited to 100, the
        // effect's unchanged.
        EXPECT_EQ(device.getProgram(40).values[3], 100);
        EXPECT_EQ(device.getProgram(40).values[static_cast<size_t>(effect)], 120);

        // A report after every acknowledged value but each program's last.
        const auto reports = log.reports();
        // 123 reports for each of 128 programs and one final report make 15745.
        ASSERT_EQ(reports.size(), static_cast<size_t>(numPrograms * (numParameters - 1) + 1));
        EXPECT_EQ(reports.front(), (Report{1.0 / 15872, false, "Sending Program 1/128"}));
        // Program 1 fills places 0 to 122 with the counts 1 to 123. Its 124th value counts but
        // makes no report, so the next entry, at place 123, is already program 2's first value
        // with a count of 125.
        EXPECT_EQ(reports[123], (Report{125.0 / 15872, false, "Sending Program 2/128"}));
        // The last program's 123rd value: 127 * 124 + 123 = 15871. The value after it is again not
        // reported by itself, and the final report follows.
        EXPECT_EQ(reports[reports.size() - 2], (Report{15871.0 / 15872, false, "Sending Program 128/128"}));
        EXPECT_EQ(reports.back(), (Report{1.0, true, "Completed."}));
        EXPECT_EQ(log.doneCount(), 1);
    }
}

TEST_F(ProgramTransferTest, SendingTheCurrentProgramSendsItsStoredValuesUnderItsName)
{
    engine().setCurrentProgram(5);
    auto record = engine().getProgram(5);
    record.parameters[123] = 24;
    record.parameters[3] = 120; // beyond PULSE WIDTH's 100
    engine().setProgram(5, record);
    engine().setCurrentProgram(5);
    processor->changeProgramName(5, "FLUTE");
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); })); // the name's own message
    // Unstored edits do not travel: the stored record does.
    engine().setParameter(123, 7);
    // Only safe to clear once the rename's own message is known to have arrived. Coming later, it
    // would stand before the transfer's messages and shift every index used below.
    device.clearReceived();

    ReportLog log;
    processor->sendProgramsToDevice(SendMode::CurrentProgram, log.callback());
    ASSERT_TRUE(waitForDone(log));
    ASSERT_TRUE(device.waitUntilTakenIn());

    const auto received = device.getReceived();
    ASSERT_EQ(received.size(), static_cast<size_t>(numParameters + 2));
    // The name message carries the program number 5 and then one byte for each letter of FLUTE,
    // with no padding before the closing 0xF7.
    EXPECT_EQ(received.front(), (Bytes{0xF0, 0x05, 0x10, 0x01, 0x10, 0x05, 0x00, 0x46, 0x4C, 0x55, 0x54, 0x45, 0xF7}));
    // The name message stands at index 0, so parameter i is found at 1 + i. The value is the
    // stored 24 (0x18), not the 7 that was only edited.
    EXPECT_EQ(received[1 + 123], (Bytes{0xF0, 0x05, 0x10, 0x01, 0x0E, 0x7B, 0x00, 0x18, 0x40, 0xF7}));
    // The stored 120 goes out as 0x64, which is 100, the end of this parameter's range.
    EXPECT_EQ(received[1 + 3], (Bytes{0xF0, 0x05, 0x10, 0x01, 0x0E, 0x03, 0x00, 0x64, 0x40, 0xF7}));
    EXPECT_EQ(received.back(), (Bytes{0xF0, 0x05, 0x10, 0x01, 0x12, 0x05, 0x40, 0xF7}));

    std::vector<Report> expected;
    // Stops at 123 because the last value's acknowledgement brings no report of its own; the final
    // report comes after it.
    for (int k = 1; k < numParameters; ++k)
        expected.push_back({k / 124.0, false, "Sending Program..."});
    expected.push_back({1.0, true, "Completed."});
    EXPECT_EQ(log.reports(), expected);
    // Reading the record changed nothing of the instrument's.
    EXPECT_EQ(engine().getEditBuffer().parameters[123], 7);
    EXPECT_EQ(processor->getCurrentProgram(), 5);
}

TEST_F(ProgramTransferTest, TransfersRunWhileTheMessageThreadEditsAndStoresPrograms)
{
    // The output behaves as the system's drivers do: two sends at once would
    // interleave their bytes on the cable.
    ports->setDetectsOverlappingSends(true);
    fillBank();
    std::vector<juce::String> names;
    for (int p = 0; p < numPrograms; ++p)
        names.push_back(processor->getProgramName(p));
    // Names and values are both copied before the send starts, because the loop below renames and
    // overwrites the same programs while they are being sent.
    const auto bank = engine().getBank();

    ReportLog sendLog;
    processor->sendProgramsToDevice(SendMode::AllPrograms, sendLog.callback());
    // The bound on k keeps a send that hangs from looping forever; the wait after the loop then
    // fails the test.
    for (int k = 0; !sendLog.done() && k < 200000; ++k)
    {
        const int program = k % numPrograms;
        engine().setCurrentProgram(program);
        // Programs repeat after 128 rounds and parameters after 124, so the pairs shift from one
        // pass to the next: round 124 edits parameter 0 of program 124.
        engine().setParameter(k % numParameters, k % 50);
        processor->changeProgramName(program, "EDIT" + juce::String(k % 100));
        engine().storeProgram(program);
        // Without this the thread would only edit, and nothing the send posts to the message
        // thread would be carried out until the loop ended.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    ASSERT_TRUE(waitForDone(sendLog));
    EXPECT_EQ(sendLog.last(), (Report{1.0, true, "Completed."}));
    // Generous: under ThreadSanitizer the device's last store trails the
    // report by seconds.
    ASSERT_TRUE(device.waitUntilTakenIn(60000));
    // The send carried the bank as it was when it started.
    for (int p = 0; p < numPrograms; ++p)
    {
        const auto stored = device.getProgram(p);
        EXPECT_EQ(stored.name, names[static_cast<size_t>(p)]) << p;
        for (int i = 0; i < numParameters; ++i)
            ASSERT_EQ(stored.values[static_cast<size_t>(i)], sentValue(bank[static_cast<size_t>(p)], i)) << p;
    }

    // And a receive, whose dumps come from the input's thread.
    ReportLog receiveLog;
    processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, receiveLog.callback());
    for (int k = 0; !receiveLog.done() && k < 200000; ++k)
    {
        // Since 5 and 128 share no factor, 128 successive rounds reach every slot once, but out of
        // order: round 26 stores into slot 2. Dumps arrive for the same slots meanwhile, so which
        // content wins is open and only the reports are checked.
        const int program = (k * 5) % numPrograms;
        engine().setParameter(k % numParameters, k % 40);
        engine().storeProgram(program);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    ASSERT_TRUE(waitForDone(receiveLog));
    EXPECT_EQ(receiveLog.last(), (Report{1.0, true, "All programs received."}));
    // The dumps arrive on the input's thread, yet every report of a receive has to be made on the
    // message thread. The send above is not held to this.
    EXPECT_EQ(receiveLog.offMessageThread(), 0);
    // Detection has been on since the start of the test, so this covers both transfers together
    // with the edits and renames made beside them.
    EXPECT_EQ(ports->getNumOverlappingSends(), 0) << "sends from the input's and the message thread at once";
}

TEST_F(ProgramTransferTest, ASecondSendCancelsTheFirstSilently)
{
    ReportLog first, second;
    processor->sendProgramsToDevice(SendMode::AllPrograms, first.callback());
    // One program yields 123 reports, so with 200 the first send is already inside its second
    // program when it is replaced.
    ASSERT_TRUE(pumpUntil([&] { return first.size() >= 200; }));
    processor->sendProgramsToDevice(SendMode::CurrentProgram, second.callback());
    // Read as soon as the second send has been started. From that moment the first must be silent,
    // so even one late report changes the count and fails the test.
    const auto heardByFirst = first.size();

    ASSERT_TRUE(waitForDone(second));
    pumpFor(200);
    EXPECT_EQ(first.size(), heardByFirst);
    EXPECT_EQ(first.doneCount(), 0);
    EXPECT_EQ(second.last(), (Report{1.0, true, "Completed."}));
    EXPECT_EQ(second.doneCount(), 1);
    // Sending twice leaves a single open output; the cancelled send holds none of its own.
    EXPECT_EQ(ports->getNumOpenOutputs(), 1);
}

TEST_F(ProgramTransferTest, StoppingASendSendsNothingMoreAndReportsNothing)
{
    ReportLog log;
    processor->sendProgramsToDevice(SendMode::AllPrograms, log.callback());
    ASSERT_TRUE(pumpUntil([&] { return log.size() >= 50; }));
    processor->stopSendingPrograms();
    // Read right after the stop returns, so a send still under way on the input's thread at that
    // point would show up as a difference.
    const int sentBefore = sent();
    const auto heard = log.size();

    pumpFor(300);
    EXPECT_EQ(sent(), sentBefore);
    EXPECT_EQ(log.size(), heard);
    EXPECT_EQ(log.doneCount(), 0);
    // Stopping again, or with no send, is harmless.
    processor->stopSendingPrograms();
}

TEST_F(ProgramTransferTest, ASendEndsWhenAnAcknowledgementNeverComes)
{
    // Each message's time on the cable: the wait runs from the last one.
    auto lastSent = std::make_shared<std::atomic<Clock::rep>>(0);
    // The listener stays with the ports after this test's locals are gone, so it shares ownership
    // of the time. The time is kept as a plain tick count in an atomic, since it is written by
    // whichever thread sends.
    ports->listen(device.getOutputIdentifier(), [lastSent](const juce::MidiMessage&)
                  { lastSent->store(Clock::now().time_since_epoch().count()); });
    const struct
    {
        const char* what;
        int reportsFirst;
    } cases[] = {
        {"the name unanswered", 0},
        {"a value midway unanswered", 200},
    };
    for (const auto& c : cases)
    {
        ReportLog log;
        // For the first case the replies must be held before the send starts, or the name would be
        // answered at once. The wait for zero reports then passes immediately.
        if (c.reportsFirst == 0)
            device.holdReplies();
        processor->sendProgramsToDevice(SendMode::AllPrograms, log.callback());
        ASSERT_TRUE(pumpUntil([&] { return log.size() >= static_cast<size_t>(c.reportsFirst); })) << c.what;
        device.holdReplies();

        ASSERT_TRUE(waitForDone(log)) << c.what;
        // Only a lower bound, with 5 percent allowed for timing: the send must not give up early,
        // but a busy machine may notice the time-out late.
        EXPECT_GE(msSince(Clock::time_point(Clock::duration(lastSent->load()))),
                  static_cast<long long>(0.95 * Sender::acknowledgementTimeoutMs * QuickTransfers::timeScale))
            << c.what;
        const auto last = log.last();
        EXPECT_EQ(last.text, timedOut) << c.what;
        // Replies already on their way when the device is told to hold may still count, so the
        // progress has a floor and no exact value. In the second case the 200th report stands for
        // 201 values, because program 1's last was not reported.
        EXPECT_GE(last.progress, c.reportsFirst / 15872.0) << c.what;
        EXPECT_LT(last.progress, 1.0) << c.what;

        // The acknowledgement that comes after all sends nothing more.
        const int sentBefore = sent();
        // Taken before the replies are released, so that the wait below ends only when a late one
        // has really gone out.
        const int replies = device.getRepliesSent();
        device.releaseReplies();
        ASSERT_TRUE(pumpUntil([&] { return device.getRepliesSent() > replies; })) << c.what;
        pumpFor(200);
        EXPECT_EQ(sent(), sentBefore) << c.what;
        EXPECT_EQ(log.doneCount(), 1) << c.what;
    }
}

TEST_F(ProgramTransferTest, ASendStartedDuringTheHandshakeRunsOnOnceTheDeviceIsFound)
{
    // The device acknowledges the send's name just as the end of the wait
    // announces the link: its input must be listening then.
    processor->setRemoteMidiOut("None");
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    // Waits without the message loop, so the device's input is already identified while the
    // announcement of the link is still to come. The send below starts in that gap.
    ASSERT_TRUE(waitOffTheMessageLoop(
        [this] { return processor->getRemoteInputIdentifier() == device.getInputIdentifier(); }));
    device.holdReplies();
    ReportLog log;
    processor->sendProgramsToDevice(SendMode::CurrentProgram, log.callback());

    bool acknowledgedDuringTheAnnouncement = false;
    // Runs within the announcement, while waitForDone() pumps messages. It blocks the message
    // thread until the name has reached the device and the reply is out, so the acknowledgement is
    // sent before the announcement has finished.
    WhenConnected acknowledge(
        [&]
        {
            const int replies = device.getRepliesSent();
            const bool nameArrived = waitOffTheMessageLoop([&] { return !device.getReceived(0x10).empty(); });
            device.releaseReplies();
            // Only recorded here and checked later, so the listener is removed before any
            // assertion can leave the test.
            acknowledgedDuringTheAnnouncement =
                nameArrived && waitOffTheMessageLoop([&] { return device.getRepliesSent() > replies; });
        });
    engine().addListener(&acknowledge);
    const bool done = waitForDone(log);
    // The listener is a local object. Taking it out before ASSERT_TRUE(done), which returns on
    // failure, keeps the engine from holding a pointer to something destroyed.
    engine().removeListener(&acknowledge);
    ASSERT_TRUE(done);
    EXPECT_TRUE(acknowledgedDuringTheAnnouncement);
    EXPECT_EQ(log.last(), (Report{1.0, true, "Completed."}));
    ASSERT_TRUE(device.waitUntilTakenIn());
    // Exactly one store message shows that the send went through once and was not begun again when
    // the link was announced.
    EXPECT_EQ(device.getReceived(0x12).size(), 1u);
}

TEST_F(ProgramTransferTest, WithoutAnOpenOutputNeitherTransferStarts)
{
    const struct
    {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"no device chosen", [this] { processor->setRemoteMidiOut("None"); }},
        {"output fails to open",
         [this]
         {
             processor->setRemoteMidiOut("None");
             ports->setFailsToOpen(device.getOutputIdentifier(), true);
             processor->setRemoteMidiOut(device.getOutputIdentifier());
         }},
    };
    for (const auto& c : cases)
    {
        c.prepare();
        // This is the precondition of the whole case: with an output open, the transfers below
        // would start and the silence would prove nothing.
        ASSERT_EQ(processor->getRemoteMidiOutput(), nullptr) << c.what;
        const int sentBefore = sent();
        ReportLog sendLog, receiveLog;
        processor->sendProgramsToDevice(SendMode::AllPrograms, sendLog.callback());
        processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, receiveLog.callback());
        processor->stopSendingPrograms();
        pumpFor(200);
        // A transfer that cannot start makes no report at all, not even an error, unlike one that
        // loses its device midway.
        EXPECT_EQ(sendLog.size(), 0u) << c.what;
        EXPECT_EQ(receiveLog.size(), 0u) << c.what;
        EXPECT_EQ(sent(), sentBefore) << c.what;
    }
}

//==============================================================================
TEST_F(ProgramTransferTest, ReceivingAllProgramsStoresEachDumpWithinItsRanges)
{
    // The name begins with a character outside ASCII, to see that it comes through the dump as
    // well as plain letters do.
    FakeDevice::Program extreme;
    extreme.name = juce::String::charToString(0x00A5) + "HORN";
    // Alternates far above and far below the ranges, so limiting is tested at both ends: 5000 is
    // expected as a parameter's maximum and -5000 as its minimum.
    for (int i = 0; i < numParameters; ++i)
        extreme.values[static_cast<size_t>(i)] = i % 2 == 0 ? 5000 : -5000;
    device.setProgram(7, extreme);

    for (const bool memoryProtect : {false, true})
    {
        SCOPED_TRACE(memoryProtect ? "memory protected" : "memory open");
        engine().memoryProtect = memoryProtect;
        engine().setCurrentProgram(3);
        engine().setParameter(3, 77); // an unstored edit
        // Copied anew in each pass. In the protected pass it already holds what the open one
        // received, and that must then stay as it is.
        const auto bankBefore = engine().getBank();
        device.clearReceived();
        events.list.clear();

        ReportLog log;
        processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, log.callback());
        ASSERT_TRUE(waitForDone(log));

        const auto requests = device.getReceived(0x0A);
        ASSERT_EQ(requests.size(), static_cast<size_t>(numPrograms));
        for (int p = 0; p < numPrograms; ++p)
            EXPECT_EQ(requests[static_cast<size_t>(p)], request(p));

        std::vector<Report> expected{{0.0, false, "Requesting program(s)..."}};
        // The last of these is program 128 with a progress of 1.0 but not done. Completion is a
        // separate report, so progress alone does not tell that a receive has ended.
        for (int p = 1; p <= numPrograms; ++p)
            expected.push_back({p / 128.0, false, "Received program " + juce::String(p)});
        // The reports are the same with memory protected: all programs are requested and received,
        // although none of them is stored.
        expected.push_back({1.0, true, "All programs received."});
        EXPECT_EQ(log.reports(), expected);
        EXPECT_EQ(log.offMessageThread(), 0);

        for (int p = 0; p < numPrograms; ++p)
        {
            const auto stored = engine().getProgram(p);
            const auto& before = bankBefore[static_cast<size_t>(p)];
            const auto fromDevice = device.getProgram(p);
            for (int i = 0; i < numParameters; ++i)
            {
                const int expectedValue =
                    memoryProtect ? before.parameters[static_cast<size_t>(i)]
                                  : ProgramRecordLimits::limitValue(i, fromDevice.values[static_cast<size_t>(i)]);
                ASSERT_EQ(stored.parameters[static_cast<size_t>(i)], expectedValue) << p << " " << i;
            }
            EXPECT_EQ(processor->getProgramName(p), memoryProtect ? juce::String::fromUTF8(before.getName().c_str())
                                                                  : fromDevice.name)
                << p;
        }
        EXPECT_EQ(events.count("stored 7"), memoryProtect ? 0 : 1);
        // The former program is current again, as stored: the edit is gone.
        EXPECT_EQ(processor->getCurrentProgram(), 3);
        EXPECT_EQ(engine().getEditBuffer().parameters, engine().getProgram(3).parameters);
    }
    engine().memoryProtect = false;
}

TEST_F(ProgramTransferTest, ReceivingTheCurrentProgramAsksForTheDevicesOwnAndFillsTheCurrentSlot)
{
    engine().setCurrentProgram(9);
    ReportLog log;
    processor->receiveProgramsFromDevice(ReceiveMode::CurrentProgram, log.callback());
    ASSERT_TRUE(waitForDone(log));

    // One request and nothing else. It does not mention slot 9; the receiver has to remember where
    // the answer belongs.
    EXPECT_EQ(device.getReceived(), (std::vector<Bytes>{request(-1)}));
    EXPECT_EQ(log.reports(), (std::vector<Report>{{0.0, false, "Requesting program(s)..."},
                                                  {1.0, true, "Program received."}}));
    // The fake device's current program is its program 0.
    const auto fromDevice = device.getProgram(0);
    EXPECT_EQ(processor->getProgramName(9), fromDevice.name);
    for (int i = 0; i < numParameters; ++i)
        ASSERT_EQ(engine().getProgram(9).parameters[static_cast<size_t>(i)],
                  ProgramRecordLimits::limitValue(i, fromDevice.values[static_cast<size_t>(i)]));
}

TEST_F(ProgramTransferTest, AReceiveTimesOutAfterThreeSecondsFirstAndOneSecondLater)
{
    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };

    // Nothing at all: the first wait.
    device.silent = true;
    ReportLog silentLog;
    // Taken before the receive starts, so the measured time contains the whole wait and can only
    // come out longer than it.
    auto start = Clock::now();
    processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, silentLog.callback());
    ASSERT_TRUE(waitForDone(silentLog));
    EXPECT_GE(ms(Clock::now() - start), static_cast<long>(0.95 * Receiver::firstReplyTimeoutMs * QuickTransfers::timeScale));
    EXPECT_EQ(silentLog.reports(),
              (std::vector<Report>{{0.0, false, "Requesting program(s)..."}, {0.0, true, timedOut}}));

    // Five programs, then silence: a later wait.
    device.silent = false;
    // Programs 0 to 4 are answered, so the sixth request, for program 5, is the one left waiting.
    // Its moment of sending is what the listener below records.
    device.programRequestsAnswered = 5;
    const auto before = engine().getBank();
    auto silencedAt = std::make_shared<std::atomic<Clock::rep>>(0);
    ports->listen(device.getOutputIdentifier(),
                  [silencedAt](const juce::MidiMessage& m)
                  {
                      if (bytesOf(m) == request(5))
                          silencedAt->store(Clock::now().time_since_epoch().count());
                  });
    ReportLog log;
    processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, log.callback());
    ASSERT_TRUE(waitForDone(log));
    const auto waited = ms(Clock::now() - Clock::time_point(Clock::duration(silencedAt->load())));
    EXPECT_GE(waited, static_cast<long>(0.95 * Receiver::nextReplyTimeoutMs * QuickTransfers::timeScale));
    // The upper bound shows that the shorter wait was used. With the 3000 and 1000 ms of the
    // test's name, halved, the time must lie between 475 and 1200 ms, while a repeat of the first
    // wait would take 1500.
    EXPECT_LT(waited, static_cast<long>(0.8 * Receiver::firstReplyTimeoutMs * QuickTransfers::timeScale));
    EXPECT_EQ(log.last(), (Report{5 / 128.0, true, timedOut}));
    // The opening report, five received programs and the time-out.
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(processor->getProgramName(4), device.getProgram(4).name);
    // What arrived before the time-out is kept, and the slot that was being waited for keeps its
    // former values.
    EXPECT_EQ(engine().getProgram(5).parameters, before[5].parameters);

    // A dump after the time-out is the device's own: the current program takes it.
    device.programRequestsAnswered = -1;
    // Differs from the dump's own number 20, so the test can tell whether the dump went to the
    // current slot or to the one it has in the device.
    engine().setCurrentProgram(60);
    events.list.clear();
    device.sendOwnDump(20);
    ASSERT_TRUE(pumpUntil([&] { return events.contains("stored 60"); }));
    EXPECT_EQ(processor->getProgramName(60), "DEV 20");
    EXPECT_EQ(engine().getProgram(20).parameters, before[20].parameters);
}

TEST_F(ProgramTransferTest, ADumpThatIsNoWholeProgramEndsTheReceive)
{
    // The lengths sit right at the limits: 33 is one more than the longest name accepted, and 123
    // and 125 lie on either side of the 124 values a program has.
    const struct
    {
        const char* what;
        int nameLength, valueCount;
    } cases[] = {
        {"name of 33 bytes", 33, numParameters},
        {"123 values", -1, numParameters - 1},
        {"125 values", -1, numParameters + 1},
    };
    for (const auto& c : cases)
    {
        device.dumpNameLength = c.nameLength;
        device.dumpValueCount = c.valueCount;
        engine().setCurrentProgram(11);
        const auto before = engine().getBank();
        device.clearReceived();

        ReportLog log;
        processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, log.callback());
        ASSERT_TRUE(waitForDone(log)) << c.what;
        // The first dump is refused, so no program is reported as received and the progress stays
        // at 0.
        EXPECT_EQ(log.reports(), (std::vector<Report>{{0.0, false, "Requesting program(s)..."},
                                                      {0.0, true, invalidDump}}))
            << c.what;
        EXPECT_EQ(engine().getBank()[0].parameters, before[0].parameters) << c.what;

        // The device's next dump of its own goes into the current program, not
        // into the slot the rejected one was meant for, and asks for nothing.
        device.dumpNameLength = -1;
        device.dumpValueCount = numParameters;
        events.list.clear();
        device.sendOwnDump(30);
        ASSERT_TRUE(pumpUntil([&] { return events.contains("stored 11"); })) << c.what;
        EXPECT_EQ(processor->getProgramName(11), "DEV 30") << c.what;
        EXPECT_EQ(engine().getProgram(0).parameters, before[0].parameters) << c.what;
        // The list was cleared before the receive, so this one request is the receive's first.
        // Neither the rejected dump nor the device's own led to a second.
        EXPECT_EQ(device.getReceived(0x0A).size(), 1u) << c.what;
    }

    // 32 bytes are still a name; the program keeps its first ten.
    device.dumpNameLength = 32;
    engine().setCurrentProgram(12);
    ReportLog log;
    processor->receiveProgramsFromDevice(ReceiveMode::CurrentProgram, log.callback());
    ASSERT_TRUE(waitForDone(log));
    EXPECT_EQ(log.last(), (Report{1.0, true, "Program received."}));
    // "DEV 0" is filled up with X to 32 bytes; the first ten characters are its five and five of
    // the filling.
    EXPECT_EQ(processor->getProgramName(12), "DEV 0XXXXX");
}

TEST_F(ProgramTransferTest, ATransferStartedRightAfterTheLastReportIsNotEndedByItsPredecessor)
{
    // The last report posts the end of its transfer; a new one started before
    // that post runs keeps running.
    ReportLog first;
    processor->sendProgramsToDevice(SendMode::CurrentProgram, first.callback());
    // Sleeping instead of pumping works only because a send's last report is made on another
    // thread; waiting for a report of the message thread in this way would never end.
    while (!first.done()) // the message loop must not run the posted end yet
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ReportLog second;
    processor->sendProgramsToDevice(SendMode::CurrentProgram, second.callback());
    ASSERT_TRUE(waitForDone(second));
    EXPECT_EQ(second.last(), (Report{1.0, true, "Completed."}));

    // A receive started from inside the last report of the one before.
    ReportLog next;
    bool restarted = false;
    // The captures are references to locals, which is sound because the test stays in this scope
    // until the second receive is done.
    processor->receiveProgramsFromDevice(ReceiveMode::CurrentProgram,
                                         [&](double, bool done, const juce::String&)
                                         {
                                             if (done && !restarted)
                                             {
                                                 // Set before the new receive is started, so even a
                                                 // report made during that call would find the flag
                                                 // set and not start another.
                                                 restarted = true;
                                                 processor->receiveProgramsFromDevice(ReceiveMode::CurrentProgram,
                                                                                      next.callback());
                                             }
                                         });
    ASSERT_TRUE(waitForDone(next));
    EXPECT_EQ(next.last(), (Report{1.0, true, "Program received."}));
}

//==============================================================================
TEST_F(ProgramTransferTest, TransfersEndBeforeTheDevicesOutputClosesOrChanges)
{
    FakeDevice other(*ports, "other");
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"None chosen", [this] { processor->setRemoteMidiOut("None"); }},
        {"another device chosen", [&] { processor->setRemoteMidiOut(other.getOutputIdentifier()); }},
        {"the device's input vanished",
         [this]
         {
             // Only the input goes. The output is still listed, so the processor has to give up
             // the link because of the missing input alone.
             device.removeInput();
             processor->handleMidiDevicesChanged();
         }},
    };
    for (const auto& c : cases)
    {
        ports->addInput(device.getInputIdentifier(), "hardware (input)");
        // The second case leaves the other device chosen. Choosing None first drops that link, so
        // each pass connects afresh.
        processor->setRemoteMidiOut("None");
        ASSERT_TRUE(connect(device)) << c.what;
        // Slower replies leave both transfers unfinished when the change comes; otherwise they
        // could complete and report success.
        device.replyDelayMs = 2;

        ReportLog sendLog, receiveLog;
        processor->sendProgramsToDevice(SendMode::AllPrograms, sendLog.callback());
        processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, receiveLog.callback());
        // Three reports of the receive are the opening one and two programs, so its progress is at
        // least 2 / 128 when it is cut off. The check for more than 0 below depends on this.
        ASSERT_TRUE(pumpUntil([&] { return sendLog.size() >= 20 && receiveLog.size() >= 3; })) << c.what;

        c.change();
        // Both have ended before the output closed: nothing holds it any more.
        EXPECT_EQ(ports->getNumOpenOutputs(device.getOutputIdentifier()), 0) << c.what;
        const int sentBefore = sent();
        // The message loop has not run since the change, so the final reports must have been made
        // within the call that changed the device.
        EXPECT_TRUE(sendLog.last().done) << c.what;
        EXPECT_EQ(sendLog.last().text, deviceGone) << c.what;
        EXPECT_EQ(receiveLog.last().text, deviceGone) << c.what;
        EXPECT_GT(receiveLog.last().progress, 0.0) << c.what;

        const auto heardBySend = sendLog.size(), heardByReceive = receiveLog.size();
        pumpFor(300);
        EXPECT_EQ(sent(), sentBefore) << c.what;
        EXPECT_EQ(sendLog.size(), heardBySend) << c.what;
        EXPECT_EQ(receiveLog.size(), heardByReceive) << c.what;
        device.replyDelayMs = 0;
    }
}

TEST_F(ProgramTransferTest, AFailedHandshakeEndsTransfersStartedDuringIt)
{
    processor->setRemoteMidiOut("None");
    device.silent = true;
    events.list.clear();
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    // The output is open as soon as it is chosen, before the device has answered, which is why
    // transfers can start at this stage.
    ASSERT_NE(processor->getRemoteMidiOutput(), nullptr);

    ReportLog sendLog, receiveLog;
    processor->sendProgramsToDevice(SendMode::CurrentProgram, sendLog.callback());
    processor->receiveProgramsFromDevice(ReceiveMode::CurrentProgram, receiveLog.callback());
    ASSERT_TRUE(pumpUntil([this] { return events.settled(); }));
    EXPECT_TRUE(events.contains("failed"));
    // No value was acknowledged, so the error is the send's only report. The receive has announced
    // its request before, hence only its last report is compared.
    EXPECT_EQ(sendLog.reports(), (std::vector<Report>{{0.0, true, deviceGone}}));
    EXPECT_EQ(receiveLog.last(), (Report{0.0, true, deviceGone}));
    EXPECT_EQ(ports->getNumOpenOutputs(), 0);
}

TEST_F(ProgramTransferTest, AProcessorDestroyedDuringTransfersEndsThemWithoutAWord)
{
    device.replyDelayMs = 2;
    ReportLog sendLog, receiveLog;
    processor->sendProgramsToDevice(SendMode::AllPrograms, sendLog.callback());
    processor->receiveProgramsFromDevice(ReceiveMode::AllPrograms, receiveLog.callback());
    ASSERT_TRUE(pumpUntil([&] { return sendLog.size() >= 10 && receiveLog.size() >= 2; }));

    close();
    // Both logs share their contents with the callbacks, so they remain valid once the processor
    // has gone, and a report made too late would be counted here instead of being lost.
    const auto heardBySend = sendLog.size(), heardByReceive = receiveLog.size();
    EXPECT_EQ(ports->getNumOpenOutputs(), 0);
    // Runs whatever the transfers had already posted. Such leftovers must notice that their
    // processor is gone and stay silent.
    flushMessages();
    EXPECT_EQ(sendLog.size(), heardBySend);
    EXPECT_EQ(receiveLog.size(), heardByReceive);
    EXPECT_EQ(sendLog.doneCount() + receiveLog.doneCount(), 0);
}
