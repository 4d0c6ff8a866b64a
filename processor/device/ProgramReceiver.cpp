/*
 * Fetches one program or all of them from the device, one request at a time. start sends the first
 * request and starts a timer; each dump stops the timer, is checked and stored, and in the mode
 * for all programs leads to the next request. The timer therefore fires only when a reply is late,
 * and that ends the receive. Once finished is set, by finish or cancel, further dumps are ignored
 * and the output is released.
 */
#include "processor/device/ProgramReceiver.h"

#include "engine/ProgramRecordLimits.h"


ZEFAudioProcessor::ProgramReceiver::ProgramReceiver(ZefManager& engine,
                                                    std::shared_ptr<vlm::MidiPortOutput> deviceOutput,
                                                    ProgramReceiveMode receiveMode, double scale)
    : manager(engine), output(std::move(deviceOutput)), mode(receiveMode), timeScale(scale)
{
}

ZEFAudioProcessor::ProgramReceiver::~ProgramReceiver()
{
    stopTimer();
}

void ZEFAudioProcessor::ProgramReceiver::start(ProgressCallback progressCallback)
{
    callback = std::move(progressCallback);
    // -1 asks for the device's current program, and later makes handleProgramDump store into the
    // engine's current one.
    program = mode == ProgramReceiveMode::CurrentProgram ? -1 : 0;
    progress = 0.0;
    if (callback)
        callback(0.0, false, "Requesting program(s)...");
    // The report just made may have cancelled the receive, and a timer must not start after that.
    if (finished)
        return;
    request();
    startTimer(juce::roundToInt(firstReplyTimeoutMs * timeScale));
}

void ZEFAudioProcessor::ProgramReceiver::handleProgramDump(const DeviceSysExMessage::ProgramDump& dump)
{
    if (finished)
        return;
    stopTimer();
    // Anything but a whole program ends the receive: waiting on would leave
    // its panel open for good, and the device's later dumps would go into
    // the slot this one was meant for.
    if (dump.name.size() > static_cast<size_t>(longestName) ||
        dump.values.size() != static_cast<size_t>(ZefManager::numParameters))
    {
        finish(progress, "Error: Invalid program data received.");
        return;
    }

    const int target = program < 0 ? manager.getCurrentProgram() : program;
    store(target, DeviceSysExMessage::decodeName(dump.name.data(), static_cast<int>(dump.name.size())),
          dump.values);
    // In the mode for one program this gives 0, as program is -1; the finish below reports 1.0
    // instead.
    progress = (program + 1) / static_cast<double>(ZefManager::numPrograms);

    if (mode == ProgramReceiveMode::CurrentProgram)
    {
        finish(1.0, "Program received.");
        return;
    }
    if (callback)
        callback(progress, false, "Received program " + juce::String(program + 1));
    if (finished) // the report may have cancelled it
        return;
    if (++program < ZefManager::numPrograms)
    {
        request();
        startTimer(juce::roundToInt(nextReplyTimeoutMs * timeScale));
        return;
    }
    finish(1.0, "All programs received.");
}

// With an empty report the callback is dropped without a call; any other text reaches it through
// finish as the last report.
void ZEFAudioProcessor::ProgramReceiver::cancel(const juce::String& report)
{
    if (finished)
        return;
    if (report.isNotEmpty())
        finish(progress, report);
    finished = true;
    stopTimer();
    output.reset();
    callback = nullptr;
}

void ZEFAudioProcessor::ProgramReceiver::timerCallback()
{
    finish(progress, transferTimedOutText);
}

void ZEFAudioProcessor::ProgramReceiver::request()
{
    if (output != nullptr)
        output->sendMessageNow(DeviceSysExMessage::makeRequestProgram(program));
}

void ZEFAudioProcessor::ProgramReceiver::finish(double finalProgress, const juce::String& text)
{
    if (finished)
        return;
    // Set before the callback runs, so that a cancel from inside the call returns at once.
    finished = true;
    stopTimer();
    output.reset();
    // The callback's owner may end this receive from inside the call.
    const auto last = std::move(callback);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    callback = nullptr;
    if (last)
        last(finalProgress, true, text);
}

void ZEFAudioProcessor::ProgramReceiver::store(int target, const juce::String& name, const std::vector<int>& values)
{
    // setParameter takes no program number, so the target is made current while it is filled and
    // the former program is selected again at the end.
    const int formerProgram = manager.getCurrentProgram();
    manager.setCurrentProgram(target);
    manager.setProgramName(target, name.toRawUTF8());
    // Indexing values up to numParameters relies on handleProgramDump having refused a dump of any
    // other size.
    for (int i = 0; i < ZefManager::numParameters; ++i)
        manager.setParameter(i, ProgramRecordLimits::limitValue(i, values[static_cast<size_t>(i)]));
    manager.storeProgram(target);
    manager.setCurrentProgram(formerProgram);
}
