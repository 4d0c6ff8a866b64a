#pragma once

#include "processor/ZEFAudioProcessor.h"

/** Fetches programs from the device: it asks for one program (0x0A), waits
    for its dump, stores it and asks for the next, with a time-out on each
    wait. Everything runs on the message thread; the dumps reach it there
    through the processor, which posts them from the MIDI-input thread.

    Each dump is written into its slot as a user's edit would be: the slot is
    made current, takes the name and the values (each limited to its
    parameter's range), is stored unless memory protect is on, and the
    program that was current before is loaded again. Unstored edits of that
    program are therefore lost. A dump that does not hold a whole program
    ends the receive with an error. */
class ZEFAudioProcessor::ProgramReceiver : private juce::Timer
{
public:
    static constexpr int firstReplyTimeoutMs = 3000;
    static constexpr int nextReplyTimeoutMs = 1000;
    /** The longest name a received dump may carry. */
    static constexpr int longestName = 32;

    /** timeScale multiplies both time-outs. */
    ProgramReceiver(ZefManager& manager, std::shared_ptr<vlm::MidiPortOutput> output, ProgramReceiveMode mode,
                    double timeScale = 1.0);
    ~ProgramReceiver() override;

    /** Reports (0.0, false, "Requesting program(s)...") and asks for the
        first program: the device's current one, or program 0. */
    void start(ProgressCallback callback);
    /** A dump the device sent while this receive runs. */
    void handleProgramDump(const DeviceSysExMessage::ProgramDump& dump);
    /** Ends the receive and lets go of the output. With a text the callback
        hears (progress so far, true, text) as its last report. */
    void cancel(const juce::String& report = {});

    /** The last report has been made: dumps are no longer this receive's. */
    bool isFinished() const noexcept { return finished; }

private:
    void timerCallback() override;
    void request();
    void finish(double progress, const juce::String& text);
    /** Writes one received program into its slot, as step by step above. */
    void store(int target, const juce::String& name, const std::vector<int>& values);

    ZefManager& manager;
    std::shared_ptr<vlm::MidiPortOutput> output;
    const ProgramReceiveMode mode;
    const double timeScale;
    ProgressCallback callback;
    /** The slot the next dump goes to; -1 the current program. */
    int program = 0;
    double progress = 0.0;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE(ProgramReceiver)
};
