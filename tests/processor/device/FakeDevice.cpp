/*
 * Plays the far end of the SysEx link for tests, on one worker thread fed by a job queue. The port
 * listener copies a message sent to the output into a job; the thread then records it, updates the
 * stored programs and replies through the input port. Tests act from other threads: they queue
 * dumps or raw bytes, flip the switches and read copies of the recorded data. The inbox lock
 * covers the queue and its flags, dataLock the programs and received messages, and neither is held
 * while a reply is handed to the ports.
 */
#include "tests/processor/device/FakeDevice.h"

#include "processor/device/DeviceSysExMessage.h"
#include "processor/ParameterMessages.h"
#include "tests/support/MessagePump.h"

#include <chrono>

namespace message = vlm::parameterMessage;

namespace vlm::test
{
namespace
{
// Four bytes, so the command of a framed message is at index 4 and its body starts at index 5, the
// positions that handle and getReceived rely on.
const std::vector<std::uint8_t> header{0xF0, 0x05, 0x10, 0x01};

std::vector<std::uint8_t> frame(std::uint8_t command, std::vector<std::uint8_t> body)
{
    auto bytes = header;
    bytes.push_back(command);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xF7);
    return bytes;
}

std::vector<std::uint8_t> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}
} // namespace

// The programs are filled without a lock because the thread that shares them starts last. A shared
// output must already exist, since listen does nothing for an unknown identifier.
FakeDevice::FakeDevice(FakeMidiPorts& fakePorts, const juce::String& id, const juce::String& sharedOutput)
    : ports(fakePorts), inputIdentifier(id + " in"),
      outputIdentifier(sharedOutput.isNotEmpty() ? sharedOutput : id + " out"),
      ownsOutput(sharedOutput.isEmpty())
{
    for (int p = 0; p < static_cast<int>(programs.size()); ++p)
    {
        auto& program = programs[static_cast<size_t>(p)];
        program.name = "DEV " + juce::String(p);
        // Neighbouring programs get different values: at index 123, program 5 holds (5 + 123) % 50
        // = 28 and program 6 holds 29.
        for (int i = 0; i < ProgramRecord::numParameters; ++i)
            program.values[static_cast<size_t>(i)] = (p + i) % 50;
    }

    ports.addInput(inputIdentifier, id + " (input)");
    if (ownsOutput)
        ports.addOutput(outputIdentifier, id + " (output)");
    // The listener shares ownership of the inbox because it can be called after the device is
    // gone: a shared output stays registered, and a sender may hold a copy of the receivers. It
    // checks closed before queueing, and only the job, run by the device thread, uses the device
    // itself.
    ports.listen(outputIdentifier,
                 [this, box = inbox](const juce::MidiMessage& m)
                 {
                     auto bytes = bytesOf(m);
                     const std::lock_guard<std::mutex> lock(box->lock);
                     if (box->closed)
                         return;
                     // Counted under the lock that queues the job, so waitUntilTakenIn cannot miss
                     // a queued message. Jobs from post are in neither count.
                     ++box->arrived;
                     box->jobs.push_back(
                         [this, bytes]
                         {
                             handle(bytes);
                             ++takenIn;
                         });
                     box->queued.notify_one();
                 });
    thread = std::thread([this] { run(); });
}

// The device's own ports go first so that new sends no longer find them. Closing the inbox then
// turns late listener calls into no-ops and drops jobs not yet begun. The join waits for a job
// under way, which still uses the members.
FakeDevice::~FakeDevice()
{
    ports.removeInput(inputIdentifier);
    if (ownsOutput)
        ports.removeOutput(outputIdentifier);
    {
        const std::lock_guard<std::mutex> lock(inbox->lock);
        inbox->closed = true;
        inbox->jobs.clear();
    }
    inbox->queued.notify_one();
    thread.join();
}

void FakeDevice::post(std::function<void()> job)
{
    const std::lock_guard<std::mutex> lock(inbox->lock);
    if (inbox->closed)
        return;
    inbox->jobs.push_back(std::move(job));
    inbox->queued.notify_one();
}

void FakeDevice::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(inbox->lock);
            inbox->queued.wait(lock, [this] { return inbox->closed || !inbox->jobs.empty(); });
            if (inbox->closed)
                return;
            job = std::move(inbox->jobs.front());
            inbox->jobs.pop_front();
        }
        // Runs with the inbox lock released, because reply locks the same mutex and senders must
        // be able to queue meanwhile.
        job();
    }
}

void FakeDevice::holdReplies()
{
    const std::lock_guard<std::mutex> lock(inbox->lock);
    inbox->repliesHeld = true;
}

void FakeDevice::releaseReplies()
{
    {
        const std::lock_guard<std::mutex> lock(inbox->lock);
        inbox->repliesHeld = false;
    }
    inbox->queued.notify_all();
}

void FakeDevice::reply(const std::vector<std::uint8_t>& bytes)
{
    if (silent.load())
        return;
    if (const int delay = replyDelayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    {
        // Only the device thread waits on the inbox, so either notice wakes it.
        std::unique_lock<std::mutex> lock(inbox->lock);
        // A held reply blocks the whole device thread, so messages that arrive meanwhile stay
        // queued and unrecorded until the release.
        inbox->queued.wait(lock, [this] { return inbox->closed || !inbox->repliesHeld; });
        if (inbox->closed)
            return;
    }
    ports.sendFromInput(inputIdentifier, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    ++repliesSent;
}

void FakeDevice::handle(const std::vector<std::uint8_t>& bytes)
{
    {
        // Recorded before any answer, so a test that has seen the reply also finds the message in
        // getReceived.
        const std::lock_guard<std::mutex> lock(dataLock);
        received.push_back(bytes);
    }
    const DeviceSysExMessage m(bytes.data(), static_cast<int>(bytes.size()));
    const auto size = bytes.size();
    const auto acknowledge = [this](std::uint8_t command)
    { reply(frame(command, {static_cast<std::uint8_t>(acknowledgementStatus.load() & 0x7F)})); };

    switch (m.getCommand())
    {
        case DeviceSysExMessage::identityRequest:
            if (size >= 7)
            {
                // The mask keeps the counter a 7-bit data byte: 7F with an offset of 1 wraps to
                // 00, and 00 with -1 gives 7F.
                const auto counter = static_cast<std::uint8_t>((bytes[5] + counterOffset.load()) & 0x7F);
                std::vector<std::uint8_t> body{counter, 0x2A};
                if (longIdentityReply.load())
                    body.push_back(0x00);
                reply(frame(DeviceSysExMessage::identityReply, body));
            }
            break;
        case DeviceSysExMessage::requestProgram:
            if (size >= 8)
            {
                // The high half comes first here, unlike in the transfer commands below: 3F 7F
                // decodes to -1, which asks for the current program.
                const int requested = message::decodeSigned14(bytes[5], bytes[6]);
                int program = requested;
                {
                    const std::lock_guard<std::mutex> lock(dataLock);
                    if (requested < 0)
                        program = currentProgram;
                }
                // Read before the countdown: at 1 this request is still answered and the counter
                // drops to 0, which leaves the next one unanswered.
                const bool answers = programRequestsAnswered.load() != 0;
                if (programRequestsAnswered.load() > 0)
                    --programRequestsAnswered;
                // dataLock must be free here, because makeDump takes it again through getProgram.
                if (answers && program >= 0 && program < 128)
                    reply(makeDump(program));
            }
            break;
        case DeviceSysExMessage::transferBegin:
            if (size >= 8)
            {
                const int length = message::decodePlain14(bytes[6], bytes[5]);
                const std::lock_guard<std::mutex> lock(dataLock);
                // A transfer starts from zero values, so a parameter that is never sent is stored
                // as 0.
                incoming = {};
                // Header and command take five bytes, the length two and the F7 one, which makes
                // the 8. A message too short for its name leaves the name empty and is
                // acknowledged all the same.
                if (size >= static_cast<size_t>(8 + length))
                    incoming.name = DeviceSysExMessage::decodeName(bytes.data() + 7, length);
            }
            acknowledge(DeviceSysExMessage::beginAcknowledgement);
            break;
        case DeviceSysExMessage::transferParameter:
            if (size >= 10)
            {
                const int index = message::decodePlain14(bytes[6], bytes[5]);
                const std::lock_guard<std::mutex> lock(dataLock);
                // Body bytes 7B 00 1C 3F set index 123 to -100. An index past the table is ignored
                // but still acknowledged.
                if (index < ProgramRecord::numParameters)
                    incoming.values[static_cast<size_t>(index)] = message::decodeSigned14(bytes[8], bytes[7]);
            }
            acknowledge(DeviceSysExMessage::parameterAcknowledgement);
            break;
        case DeviceSysExMessage::storeProgram:
            if (size >= 8)
            {
                const int program = message::decodeSigned14(bytes[6], bytes[5]);
                const std::lock_guard<std::mutex> lock(dataLock);
                if (program >= 0 && program < 128)
                    programs[static_cast<size_t>(program)] = incoming;
            }
            if (acknowledgeStore.load())
                acknowledge(DeviceSysExMessage::parameterAcknowledgement);
            break;
        default:
            break;
    }
}

std::vector<std::uint8_t> FakeDevice::makeDump(int program) const
{
    const auto content = getProgram(program);
    auto name = DeviceSysExMessage::encodeName(content.name);
    // Cuts or pads the name, and the length field follows it: "DEV 5" becomes "DEV" for 3 and "DEV
    // 5XXX" for 8.
    if (const int length = dumpNameLength.load(); length >= 0)
        name.resize(static_cast<size_t>(length), 'X');
    const int length = static_cast<int>(name.size());
    const int count = dumpValueCount.load();

    std::vector<std::uint8_t> body{message::plain14High(length), message::plain14Low(length)};
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0x00); // the byte the instrument does not read
    body.push_back(message::plain14High(count));
    body.push_back(message::plain14Low(count));
    for (int i = 0; i < count; ++i)
    {
        const int value = i < ProgramRecord::numParameters ? content.values[static_cast<size_t>(i)] : 0;
        body.push_back(message::signed14High(value));
        body.push_back(message::signed14Low(value));
    }
    // With two or more values this takes the last one and the low half of the one before, while
    // the count still declares both. Even without name and values the body has five bytes, so the
    // size cannot wrap below zero.
    if (truncateDumps.load())
        body.resize(body.size() - 3);
    return frame(DeviceSysExMessage::programDump, body);
}

// The dump is built when its job runs, after the messages already queued, and goes through reply,
// so silence, delay and holding apply to it.
void FakeDevice::sendOwnDump(int program)
{
    post([this, program] { reply(makeDump(program)); });
}

// Bypasses reply, so silence, delay and the reply count do not apply, but a held reply ahead of it
// in the queue still keeps it back.
void FakeDevice::sendRaw(const std::vector<std::uint8_t>& bytes)
{
    post(
        [this, bytes] {
            ports.sendFromInput(inputIdentifier,
                                juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
        });
}

void FakeDevice::removeInput()
{
    ports.removeInput(inputIdentifier);
}

FakeDevice::Program FakeDevice::getProgram(int program) const
{
    const std::lock_guard<std::mutex> lock(dataLock);
    // The mask keeps the index within the 128 programs: 128 reads program 0 and -1 reads program
    // 127.
    return programs[static_cast<size_t>(program & 127)];
}

void FakeDevice::setProgram(int program, const Program& content)
{
    const std::lock_guard<std::mutex> lock(dataLock);
    programs[static_cast<size_t>(program & 127)] = content;
}

std::vector<std::vector<std::uint8_t>> FakeDevice::getReceived() const
{
    const std::lock_guard<std::mutex> lock(dataLock);
    return received;
}

std::vector<std::vector<std::uint8_t>> FakeDevice::getReceived(int command) const
{
    std::vector<std::vector<std::uint8_t>> matching;
    for (auto& m : getReceived())
        if (m.size() > 4 && m[4] == command)
            matching.push_back(m);
    return matching;
}

void FakeDevice::clearReceived()
{
    const std::lock_guard<std::mutex> lock(dataLock);
    received.clear();
}

bool FakeDevice::waitForReceived(
    const std::function<bool(const std::vector<std::vector<std::uint8_t>>&)>& condition, int timeoutMs) const
{
    // The condition gets a fresh copy with dataLock free, so it may call the getters itself.
    return pumpUntil([&] { return condition(getReceived()); }, timeoutMs);
}

bool FakeDevice::waitUntilTakenIn(int timeoutMs) const
{
    int arrived = 0;
    {
        const std::lock_guard<std::mutex> lock(inbox->lock);
        arrived = inbox->arrived;
    }
    // Jobs run in the order of arrival and takenIn rises only after a message is fully handled, so
    // reaching the number read above covers what had arrived by then. Later arrivals are not
    // waited for.
    return pumpUntil([&] { return takenIn.load() >= arrived; }, timeoutMs);
}
} // namespace vlm::test
