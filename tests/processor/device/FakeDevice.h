#pragma once

#include "engine/ProgramRecord.h"
#include "tests/processor/device/FakeMidiPorts.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vlm::test
{
/** A stand-in for the hardware device, on a thread of its own, reached
    through fake ports: it listens to one output and answers through its own
    input. It answers an identity request (7F) with 7E and the echoed
    counter, a transfer begin (10) with 11 and a transfer parameter (0E) with
    0F, status 0; a program request (0A) with a dump (0B) of one of its
    programs. It stores what a transfer sent on a store (12) and records every
    message it receives.

    The switches make it misbehave; each may change at any time. */
class FakeDevice
{
public:
    struct Program
    {
        juce::String name;
        std::array<int, ProgramRecord::numParameters> values{};
    };

    /** Adds the ports "<id> out" and "<id> in" and listens to the first. With
        a shared output given it listens there instead, as a second device on
        the same cable does. */
    FakeDevice(FakeMidiPorts& ports, const juce::String& id, const juce::String& sharedOutput = {});
    /** Unplugs its ports. */
    ~FakeDevice();

    juce::String getInputIdentifier() const { return inputIdentifier; }
    juce::String getOutputIdentifier() const { return outputIdentifier; }

    // --- misbehaviour ---
    /** Added to the counter an identity reply echoes. */
    std::atomic<int> counterOffset{0};
    /** Every reply waits this long first. */
    std::atomic<int> replyDelayMs{0};
    /** The status of its acknowledgements. */
    std::atomic<int> acknowledgementStatus{0};
    /** Answers nothing at all. */
    std::atomic<bool> silent{false};
    /** The identity reply carries one byte more (7 between F0 and F7). */
    std::atomic<bool> longIdentityReply{false};
    /** The name-length field of its dumps, when not negative; the name is
        padded with 'X' to that length. */
    std::atomic<int> dumpNameLength{-1};
    /** The value count of its dumps; the values beyond its 124 are 0. */
    std::atomic<int> dumpValueCount{ProgramRecord::numParameters};
    /** Its dumps lose their last value bytes. */
    std::atomic<bool> truncateDumps{false};
    /** Acknowledges a store as well. */
    std::atomic<bool> acknowledgeStore{false};
    /** When not negative: how many more program requests it answers; the
        ones after that go unanswered. */
    std::atomic<int> programRequestsAnswered{-1};

    /** Holds every reply from now on until releaseReplies (or the device
        goes): the test, not a delay that a busy machine may stretch, decides
        whether a reply comes before or after the code stops waiting. */
    void holdReplies();
    void releaseReplies();
    /** How many replies it has sent. */
    int getRepliesSent() const { return repliesSent.load(); }

    /** Sends a dump of one of its programs without being asked. */
    void sendOwnDump(int program);
    /** Sends raw bytes through its input, F0 and F7 included. */
    void sendRaw(const std::vector<std::uint8_t>& bytes);
    /** Its input port disappears, as when the cable is pulled. */
    void removeInput();

    Program getProgram(int program) const;
    void setProgram(int program, const Program& content);

    /** Every message received so far, whole. */
    std::vector<std::vector<std::uint8_t>> getReceived() const;
    /** Those whose command byte (byte 4) is the given one. */
    std::vector<std::vector<std::uint8_t>> getReceived(int command) const;
    void clearReceived();
    /** Waits on the calling thread (the message loop keeps running) until the
        condition on the received messages holds; false on time-out. */
    bool waitForReceived(const std::function<bool(const std::vector<std::vector<std::uint8_t>>&)>& condition,
                         int timeoutMs = 30000) const;
    /** Waits as waitForReceived does until the device has taken in (recorded,
        stored and answered) every message sent to it before the call. A
        sender may well be done before its last message is taken in: the
        device does that on its own thread. Held replies hold this too. */
    bool waitUntilTakenIn(int timeoutMs = 30000) const;

    /** The dump the device sends for a program, with the switches applied. */
    std::vector<std::uint8_t> makeDump(int program) const;

private:
    void run();
    void handle(const std::vector<std::uint8_t>& message);
    void reply(const std::vector<std::uint8_t>& bytes);
    void post(std::function<void()> job);

    FakeMidiPorts& ports;
    const juce::String inputIdentifier, outputIdentifier;
    const bool ownsOutput;

    mutable std::mutex dataLock;
    std::vector<std::vector<std::uint8_t>> received;
    std::array<Program, 128> programs;
    int currentProgram = 0;
    Program incoming;

    /** The device thread's work; shared with the port's listener, which may
        outlive the device. */
    struct Inbox
    {
        std::mutex lock;
        std::condition_variable queued;
        std::deque<std::function<void()>> jobs;
        bool closed = false;
        bool repliesHeld = false;
        /** Messages sent to the device so far. */
        int arrived = 0;
    };
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    /** Messages the device thread has finished with. */
    std::atomic<int> takenIn{0};
    std::atomic<int> repliesSent{0};
    std::thread thread;
};
} // namespace vlm::test
