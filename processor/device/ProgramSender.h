#pragma once

#include "processor/device/RecursivePriorityMutex.h"
#include "processor/ZEFAudioProcessor.h"

#include <array>
#include <chrono>
#include <memory>

/** Sends programs to the device as an acknowledged exchange: for each
    program the name (0x10), then its 124 values one by one (0x0E), then the
    store (0x12), each message after the device's acknowledgement of the one
    before. The store is not awaited: with all programs the next name follows
    it at once.

    The sender holds a copy of the records and names it sends, taken when it
    is made (on the message thread), so a send carries the bank as it was
    then while the message thread goes on editing it. Acknowledgements drive
    it on a MIDI-input thread; starting and cancelling come from the message
    thread. Every step runs under one recursive, priority-inheriting lock and
    first tests whether the send was cancelled; once cancel has returned,
    nothing more is sent and the callback is not called again.

    A message or acknowledgement lost on the way would leave the send
    waiting for good, its progress panel open: like a receive, a send that
    hears nothing for a while ends with a time-out. */
class ZEFAudioProcessor::ProgramSender
{
public:
    /** How long the device may leave a message unacknowledged. */
    static constexpr int acknowledgementTimeoutMs = 3000;

    enum class State
    {
        Idle = 0,
        WaitingForBegin = 1,
        SendingParameters = 2
    };

    /** Copies what the mode sends: the stored records and the names of the
        engine's programs (all of them, or the current one). timeScale
        multiplies the time-out. Message thread. */
    ProgramSender(const ZefManager& manager, std::shared_ptr<vlm::MidiPortOutput> output, ProgramSendMode mode,
                  double timeScale = 1.0);

    /** Sends the first name, unless cancelled. The callback hears a report
        after every acknowledged value but the last of each program, and
        (1.0, true, "Completed.") after the last store. */
    void start(ProgressCallback callback);
    /** The device accepted the last message (0x0F or 0x11 alike). */
    void handleAcknowledgement();
    /** Stops every further step and lets go of the output. With a text the
        callback hears (progress so far, true, text) as its last report. */
    void cancel(const juce::String& report = {});
    /** Ends the send as cancel does, with "Error: Timed out waiting for
        device response.", when its last message has waited longer than the
        time-out for its acknowledgement. Message thread, any time. */
    void endIfUnacknowledged();

    State getState() const;
    bool isDone() const;

private:
    struct Item
    {
        juce::String name;
        ProgramRecord record;
    };

    void sendBegin();
    void sendNextParameter();
    void reportProgress();
    double currentProgress() const;
    void send(const juce::MidiMessage& message);

    const ProgramSendMode mode;
    const std::chrono::milliseconds acknowledgementTimeout;
    /** What is sent, by program; only the programs of the mode are filled. */
    std::unique_ptr<std::array<Item, ZefManager::numPrograms>> items;
    const int firstProgram;

    mutable vlm::RecursivePriorityMutex lock;
    std::shared_ptr<vlm::MidiPortOutput> output;
    ProgressCallback callback;
    State state = State::Idle;
    /** When the message now awaiting its acknowledgement went out. */
    std::chrono::steady_clock::time_point lastSent;
    int program = 0;
    int parameter = 0;
    bool cancelled = false;
    bool done = false;

    JUCE_DECLARE_NON_COPYABLE(ProgramSender)
};
