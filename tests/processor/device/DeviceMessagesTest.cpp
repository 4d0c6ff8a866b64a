/*
 * Checks the messages that pass between the processor and a device after the handshake: parameter
 * and name edits going out, acknowledgements and program dumps coming in, and the log line written
 * for SysEx. Tests of outgoing traffic connect the fake device first and compare the bytes it
 * recorded, where the identity request of the handshake counts as one message. Tests of incoming
 * traffic mostly hand bytes straight to handleIncomingMidiMessage, then flush the message thread
 * where the effect is applied there. The processor, its engine, the fake device and the event list
 * come from the shared fixture, so tests clear recorded events or messages before the part they
 * measure.
 */
#include "engine/ProgramRecordLimits.h"
#include "engine/ZefFX.h"
#include "tests/processor/device/DeviceTestSupport.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace vlm::test;

namespace
{
using Bytes = std::vector<std::uint8_t>;

/** Takes what the process writes to standard error until text() is asked. */
class StandardErrorCapture
{
public:
    // Redirects the descriptor, not the stream, so output from the whole process lands in the
    // file, whichever code writes it.
    StandardErrorCapture()
    {
        // Text still buffered from before would otherwise be written into the capture file.
        std::fflush(stderr);
        // The duplicate keeps the real standard error reachable once its descriptor number is
        // taken over.
        saved = dup(STDERR_FILENO);
        const int fd =
            ::open(file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Descriptor 2 now refers to the file by itself, so the extra descriptor can be closed.
        dup2(fd, STDERR_FILENO);
        ::close(fd);
    }

    // The destructor's body runs before the members are destroyed, so standard error has left the
    // temporary file by the time that file is deleted.
    ~StandardErrorCapture() { restore(); }

    juce::String text()
    {
        // Ends the capture before reading: the flush in restore() puts the last buffered text into
        // the file. Later output is no longer collected.
        restore();
        return file.getFile().loadFileAsString();
    }

private:
    void restore()
    {
        // Makes a second call harmless: text() restores first and the destructor calls again.
        if (saved < 0)
            return;
        // Must come before the switch back, or buffered text would go to the real standard error
        // and be absent from text().
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

    juce::TemporaryFile file;
    // -1 means there is nothing to restore.
    int saved = -1;
};

/** The value the block of flat parameter i holds. */
int blockValue(ZefManager& engine, int index)
{
    // The map turns a flat index into a module and an index within it. The index is not checked
    // here, so it has to lie within the map.
    const auto location = engine.parameterMap[static_cast<size_t>(index)];
    return engine.getModule(location.module).getParameter(location.localIndex);
}

} // namespace

//==============================================================================
TEST_F(DeviceLinkTest, EditsReachTheDeviceWithOneRunningCounter)
{
    ASSERT_TRUE(connect(device));
    auto& engine = processor->getEngine();
    // -1 travels as fourteen bits, low seven first: 0x3FFF becomes 0x7F, 0x3F in the message
    // expected below.
    engine.setParameter(0, -1);
    processor->sendParameterToDevice(0);
    engine.setGlobalParameter(1, 440.0f);
    processor->sendGlobalParameterToDevice(1);
    // Three messages: the identity request and the two edits.
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 3; }));
    EXPECT_EQ(device.getReceived(0x00).at(0),
              (Bytes{0xF0, 0x05, 0x10, 0x01, 0x00, 0x00, 0x7F, 0x3F, 0x00, 0xF7}));
    EXPECT_EQ(device.getReceived(0x02).at(0),
              (Bytes{0xF0, 0x05, 0x10, 0x01, 0x02, 0x01, 0x30, 0x62, 0x01, 0xF7}));

    // 0x00 and 0x02 share the counter: the 128th send carries 127, the 129th 0.
    for (int send = 3; send <= 129; ++send)
    {
        // Alternates the two kinds, odd sends being parameters, so a counter kept per kind would
        // show up as repeated numbers. The remainders keep the indexes below 124 and 31.
        if (send % 2 != 0)
            processor->sendParameterToDevice(send % 124);
        else
            processor->sendGlobalParameterToDevice(send % 31);
    }
    // 129 edits and the identity request.
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 130; }));
    const auto received = device.getReceived();
    std::vector<int> counters;
    // The filter also protects the read of m[8]: the identity request has seven bytes, and its
    // type byte 0x7F keeps it out.
    for (const auto& m : received)
        if (m[4] == 0x00 || m[4] == 0x02)
            counters.push_back(m[8]);
    ASSERT_EQ(counters.size(), 129u);
    for (size_t i = 0; i < counters.size(); ++i)
        EXPECT_EQ(counters[i], static_cast<int>(i % 128)) << i;
}

TEST_F(DeviceLinkTest, WithoutTheDeviceOnlyTheEchoIsMade)
{
    ASSERT_TRUE(connect(device));
    processor->setRemoteMidiOut("None");
    // Drops the identity request, so the final check for an empty list sees just what is sent
    // after the output was closed.
    device.clearReceived();
    prepare(*processor, 48000.0, 256);

    processor->getEngine().setParameter(3, 40);
    processor->sendParameterToDevice(3);
    processor->sendGlobalParameterToDevice(16);
    processor->changeProgramName(processor->getCurrentProgram(), "QUIET");

    // The echo still travels: a block applies it (and would have applied the
    // same value again); nothing is queued for a closed output.
    processor->getEngine().setParameter(3, 10);
    // The edit set 40 and queued its echo, then the value was changed to 10. Reading 40 after this
    // block proves that the echo was applied.
    render(*processor, 256);
    EXPECT_EQ(processor->getEngine().getParameter(3), 40);
    EXPECT_EQ(processor->getProgramName(processor->getCurrentProgram()), "QUIET");
    // Gives anything posted to the message thread its chance to run before the device is found to
    // have received nothing.
    vlm::test::flushMessages();
    EXPECT_TRUE(device.getReceived().empty());
}

TEST_F(DeviceLinkTest, OnlyTheCurrentProgramsNewNameGoesToTheDevice)
{
    ASSERT_TRUE(connect(device));
    const int current = processor->getCurrentProgram();
    // Wraps to 0 when the current program is 127.
    const int other = (current + 1) % 128;
    processor->changeProgramName(other, "OTHER");
    processor->changeProgramName(current, juce::String::fromUTF8("Caf\xc3\xa9 \xc2\xa5"));
    processor->changeProgramName(current, "ABCDEFGHIJKLMN");

    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 3; }));
    // The wait above ends at the third message. This extra time lets a wrongly sent name arrive
    // too, so that the count of two means something.
    pumpFor(50);
    const auto names = device.getReceived(0x04);
    ASSERT_EQ(names.size(), 2u);
    // The name as stored: whole characters within ten bytes, é and the yen
    // sign as the device's characters.
    EXPECT_EQ(names[0],
              (Bytes{0xF0, 0x05, 0x10, 0x01, 0x04, 'C', 'a', 'f', '?', ' ', 0x5C, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(names[1],
              (Bytes{0xF0, 0x05, 0x10, 0x01, 0x04, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0xF7}));
    EXPECT_EQ(processor->getProgramName(other), "OTHER");
}

//==============================================================================
TEST_F(DeviceLinkTest, EverySysExIsLoggedWholeAndNothingElse)
{
    // Has to exist before the first message, since it collects only what is written during its
    // life.
    StandardErrorCapture capture;
    processor->handleIncomingMidiMessage(nullptr, sysEx({0xF0, 0x05, 0x10, 0x01, 0x7E, 0x00, 0x2A, 0xF7}));
    processor->handleIncomingMidiMessage(nullptr, sysEx({0xF0, 0x43, 0x12, 0xF7}));
    processor->handleIncomingMidiMessage(nullptr, shortMessage(0x90, 60, 100));
    processor->handleIncomingMidiMessage(nullptr, sysEx({0xF0, 0x05, 0x10, 0x01, 0x0B, 0x00, 0x05, 0xF7}));
    EXPECT_EQ(capture.text(), "Received SysEx (6 bytes): 05 10 01 7E 00 2A \n"
                              "Received SysEx (2 bytes): 43 12 \n"
                              "Received SysEx (6 bytes): 05 10 01 0B 00 05 \n");
}

TEST_F(DeviceLinkTest, OnlyAcceptedAcknowledgementsReachTheSend)
{
    // A send whose device never answers by itself: each acknowledgement that
    // reaches it sends exactly one message more, at once.
    auto sent = std::make_shared<std::atomic<int>>(0);
    // Counts every message to this output, the identity request included, which is why the loop
    // compares differences and not totals.
    ports->listen(device.getOutputIdentifier(), [sent](const juce::MidiMessage&) { ++*sent; });
    ASSERT_TRUE(connect(device));
    // Set after connecting, because the handshake needs an answer; from here the send advances
    // only by the acknowledgements fed in below.
    device.silent = true;
    processor->sendProgramsToDevice(ZEFAudioProcessor::ProgramSendMode::AllPrograms, nullptr);
    const struct
    {
        Bytes message;
        int counted;
    } cases[] = {
        {{0xF0, 0x05, 0x10, 0x01, 0x0F, 0x00, 0xF7}, 1},
        {{0xF0, 0x05, 0x10, 0x01, 0x11, 0x00, 0xF7}, 1},
        {{0xF0, 0x05, 0x33, 0x01, 0x11, 0x00, 0x00, 0x00, 0xF7}, 1}, // second ID byte not examined
        {{0xF0, 0x05, 0x10, 0x01, 0x0F, 0x01, 0xF7}, 0},             // refused
        {{0xF0, 0x05, 0x10, 0x01, 0x0F, 0xF7}, 0},                   // no status
        {{0xF0, 0x05, 0x10, 0x01, 0x0E, 0x00, 0xF7}, 0},             // not an acknowledgement
        {{0xF0, 0x05, 0x10, 0x02, 0x0F, 0x00, 0xF7}, 0},             // not the protocol
    };
    for (const auto& c : cases)
    {
        // Read just before the call and compared right after it with no pumping, so the next
        // message must go out within the call itself.
        const int before = sent->load();
        processor->handleIncomingMidiMessage(nullptr, sysEx(c.message));
        EXPECT_EQ(sent->load() - before, c.counted)
            << juce::String::toHexString(c.message.data(), (int)c.message.size());
    }
    // The send is still unfinished after three accepted acknowledgements, so it is ended here.
    processor->stopSendingPrograms();
}

//==============================================================================
TEST_F(DeviceLinkTest, ADumpOfItsOwnGoesIntoTheCurrentProgramOnTheMessageThread)
{
    ASSERT_TRUE(connect(device));
    auto& engine = processor->getEngine();
    // Differs from the device's program 3, to show that the dump goes into the selected slot and
    // not the one it came from.
    engine.setCurrentProgram(7);
    events.list.clear();

    FakeDevice::Program sent;
    sent.name = juce::String::charToString(0x00A5) + "HORN";
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
        sent.values[static_cast<size_t>(i)] = i % 3 == 0 ? 5000 : (i % 3 == 1 ? -5000 : i % 20);
    device.setProgram(3, sent);
    device.sendOwnDump(3);
    // The dump arrives on the input's thread, so the message thread has to be pumped until the
    // store is reported.
    ASSERT_TRUE(pumpUntil([&] { return events.contains("stored 7"); }));

    const auto stored = engine.getProgram(7);
    const auto edit = engine.getEditBuffer();
    EXPECT_EQ(processor->getProgramName(7), juce::String::charToString(0x00A5) + "HORN");
    for (int i = 0; i < ProgramRecord::numParameters; ++i)
    {
        // Every value within its parameter's range, the same in the edit
        // buffer, the block and the stored slot.
        const int expected = ProgramRecordLimits::limitValue(i, sent.values[static_cast<size_t>(i)]);
        EXPECT_EQ(edit.parameters[static_cast<size_t>(i)], expected) << i;
        EXPECT_EQ(stored.parameters[static_cast<size_t>(i)], expected) << i;
        EXPECT_EQ(blockValue(engine, i), expected) << i;
    }
    // An exact match: the dump is stored once and changes nothing about the link.
    EXPECT_EQ(events.link(), (std::vector<std::string>{"stored 7"}));
}

// No link is made here; the dumps are taken all the same. A bad name length or a cut dump changes
// nothing, too many values still let the name through, and too few replace just the leading ones.
TEST_F(DeviceLinkTest, DumpsOfItsOwnThatDoNotFitChangeLittleOrNothing)
{
    auto& engine = processor->getEngine();
    engine.setCurrentProgram(2);
    const auto before = engine.getProgram(2);
    const auto beforeName = processor->getProgramName(2);
    const auto deviceProgram = device.getProgram(9);

    // Changes the device's settings and builds the dump at once, so each case holds bytes made
    // with its own settings.
    const auto dumpWith = [&](int nameLength, int valueCount, bool truncate)
    {
        device.dumpNameLength = nameLength;
        device.dumpValueCount = valueCount;
        device.truncateDumps = truncate;
        return device.makeDump(9);
    };
    const struct
    {
        const char* what;
        Bytes dump;
        bool nameChanges, valuesChange;
        int valuesApplied;
    } cases[] = {
        {"name of 11 bytes", dumpWith(11, 124, false), false, false, 0},
        {"125 values", dumpWith(-1, 125, false), true, false, 0},
        {"cut short", dumpWith(-1, 124, true), false, false, 0},
        {"100 values", dumpWith(-1, 100, false), true, true, 100},
    };
    for (const auto& c : cases)
    {
        // Puts the slot back before each case: the 125-value dump renames it, and the cut-short
        // case after it expects the old name. Selecting it again brings the edit buffer back in
        // step.
        engine.setProgram(2, before);
        engine.setCurrentProgram(2);
        events.list.clear();
        processor->handleIncomingMidiMessage(nullptr, sysEx(c.dump));
        flushMessages();

        EXPECT_EQ(processor->getProgramName(2), c.nameChanges ? deviceProgram.name : beforeName) << c.what;
        EXPECT_EQ(events.contains("stored 2"), c.valuesChange) << c.what;
        const auto edit = engine.getEditBuffer();
        for (int i = 0; i < ProgramRecord::numParameters; ++i)
        {
            // With 100 values, indexes 0 to 99 take the device's limited values and those from 100
            // on keep the old ones.
            const int expected =
                i < c.valuesApplied
                    ? ProgramRecordLimits::limitValue(i, deviceProgram.values[static_cast<size_t>(i)])
                    : before.parameters[static_cast<size_t>(i)];
            ASSERT_EQ(edit.parameters[static_cast<size_t>(i)], expected) << c.what << " " << i;
        }
    }
}

// A count of zero is a valid dump, unlike one with too many values: the store is reported although
// no value changes.
TEST_F(DeviceLinkTest, AnEmptyDumpClearsTheNameAndStores)
{
    auto& engine = processor->getEngine();
    engine.setCurrentProgram(4);
    const auto values = engine.getProgram(4).parameters;
    events.list.clear();
    // Name length 0, the unread byte, value count 0; the second ID byte is
    // not examined.
    processor->handleIncomingMidiMessage(
        nullptr, sysEx({0xF0, 0x05, 0x7A, 0x01, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}));
    flushMessages();
    EXPECT_EQ(processor->getProgramName(4), "");
    EXPECT_EQ(engine.getProgram(4).parameters, values);
    EXPECT_EQ(events.link(), (std::vector<std::string>{"stored 4"}));
}
