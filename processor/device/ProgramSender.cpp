/*
 * Steps a transfer of one program or the whole bank through a small state machine. The constructor
 * takes a snapshot, start sends the first name, and from then on handleAcknowledgement picks the
 * next message: another value, or the store followed by the name of any further program. The
 * methods called from outside take the lock; the private helpers rely on their caller holding it.
 * program and parameter mark the position, from which both the messages and the reported progress
 * are worked out.
 */
#include "processor/device/ProgramSender.h"

#include "engine/ProgramRecordLimits.h"
#include "engine/voice/ZefCoreParameters.h"

#include <mutex>

namespace
{
constexpr int numParameters = ZefManager::numParameters;
constexpr int numPrograms = ZefManager::numPrograms;

juce::String nameOf(const ZefManager& manager, int program)
{
    // The current program's name lives in the edit buffer; the engine's
    // getter reads it from there.
    return juce::String::fromUTF8(manager.getProgramName(program).c_str());
}
} // namespace

ZEFAudioProcessor::ProgramSender::ProgramSender(const ZefManager& manager,
                                                std::shared_ptr<vlm::MidiPortOutput> deviceOutput,
                                                ProgramSendMode sendMode, double timeScale)
    : mode(sendMode), acknowledgementTimeout(juce::roundToInt(acknowledgementTimeoutMs * timeScale)),
      items(std::make_unique<std::array<Item, numPrograms>>()),
      firstProgram(sendMode == ProgramSendMode::AllPrograms ? 0 : manager.getCurrentProgram()),
      output(std::move(deviceOutput))
{
    // With a single program last equals firstProgram, so the loop runs once and fills that
    // program's own slot; items is indexed by program number in both modes.
    const int last = mode == ProgramSendMode::AllPrograms ? numPrograms - 1 : firstProgram;
    for (int p = firstProgram; p <= last; ++p)
    {
        auto& item = (*items)[static_cast<size_t>(p)];
        item.name = nameOf(manager, p);
        item.record = manager.getProgram(p);
    }
}

void ZEFAudioProcessor::ProgramSender::start(ProgressCallback progressCallback)
{
    const std::lock_guard<vlm::RecursivePriorityMutex> guard(lock);
    if (cancelled)
        return;
    callback = std::move(progressCallback);
    program = firstProgram;
    // Cleared here because handleAcknowledgement and endIfUnacknowledged ignore a send that is
    // done.
    done = false;
    sendBegin();
}

void ZEFAudioProcessor::ProgramSender::handleAcknowledgement()
{
    const std::lock_guard<vlm::RecursivePriorityMutex> guard(lock);
    if (cancelled || done)
        return;
    switch (state)
    {
        case State::WaitingForBegin:
            state = State::SendingParameters;
            parameter = 0;
            sendNextParameter();
            return;
        case State::SendingParameters:
            // The acknowledgement is for the value at parameter, so the index moves on first. With
            // 124 values, the one for index 122 leads to value 123, and the one for 123 makes
            // parameter 124 and falls through to the store.
            if (++parameter < numParameters)
            {
                // The callback may cancel from inside this report, as the lock is recursive;
                // sendNextParameter therefore tests cancelled again before it sends.
                reportProgress();
                sendNextParameter();
                return;
            }
            send(DeviceSysExMessage::makeStoreProgram(program));
            if (mode == ProgramSendMode::AllPrograms && program < numPrograms - 1)
            {
                ++program;
                sendBegin();
                return;
            }
            // Set before the report, which chooses its closing text by this flag. state stays at
            // SendingParameters, so it is done that turns away later acknowledgements.
            done = true;
            reportProgress();
            return;
        case State::Idle:
            return;
    }
}

void ZEFAudioProcessor::ProgramSender::cancel(const juce::String& report)
{
    const std::lock_guard<vlm::RecursivePriorityMutex> guard(lock);
    if (cancelled)
        return;
    // Set before the callback runs, so a cancel made from within it returns at once instead of
    // reporting twice.
    cancelled = true;
    output.reset();
    // A send that is done has already made its last report, so a late cancel adds none.
    if (report.isNotEmpty() && !done && callback)
        callback(currentProgress(), true, report);
    callback = nullptr;
}

void ZEFAudioProcessor::ProgramSender::endIfUnacknowledged()
{
    const std::lock_guard<vlm::RecursivePriorityMutex> guard(lock);
    // Only a running send awaits an acknowledgement: one never started (no
    // output) or already over has nothing to time out.
    if (cancelled || done || state == State::Idle)
        return;
    // cancel takes the lock again on this same thread, which works only because the mutex is
    // recursive.
    if (std::chrono::steady_clock::now() - lastSent >= acknowledgementTimeout)
        cancel(transferTimedOutText);
}

ZEFAudioProcessor::ProgramSender::State ZEFAudioProcessor::ProgramSender::getState() const
{
    const std::lock_guard<vlm::RecursivePriorityMutex> guard(lock);
    return state;
}

bool ZEFAudioProcessor::ProgramSender::isDone() const
{
    const std::lock_guard<vlm::RecursivePriorityMutex> guard(lock);
    return done;
}

void ZEFAudioProcessor::ProgramSender::sendBegin()
{
    if (cancelled || output == nullptr)
        return;
    state = State::WaitingForBegin;
    send(DeviceSysExMessage::makeTransferBegin((*items)[static_cast<size_t>(program)].name));
}

void ZEFAudioProcessor::ProgramSender::sendNextParameter()
{
    if (cancelled || output == nullptr || state != State::SendingParameters || parameter >= numParameters)
        return;
    // The value the block holds once the program is loaded: the voice limits
    // its parameters to their ranges, the effect blocks take theirs as they
    // are stored.
    int value = (*items)[static_cast<size_t>(program)].record.parameters[static_cast<size_t>(parameter)];
    if (parameter < ZefCoreParameters::count)
        value = ProgramRecordLimits::limitValue(parameter, value);
    send(DeviceSysExMessage::makeTransferParameter(parameter, value));
}

void ZEFAudioProcessor::ProgramSender::reportProgress()
{
    if (!callback)
        return;
    if (done)
    {
        callback(1.0, true, "Completed.");
        return;
    }
    const juce::String text = mode == ProgramSendMode::AllPrograms
                                  ? "Sending Program " + juce::String(program + 1) + "/" + juce::String(numPrograms)
                                  : juce::String("Sending Program...");
    callback(currentProgress(), false, text);
}

double ZEFAudioProcessor::ProgramSender::currentProgress() const
{
    // Values of earlier programs count as sent: at program 2 with parameter 62 that is 124 * 2 +
    // 62 = 310 values out of the whole bank's.
    if (mode == ProgramSendMode::AllPrograms)
        return static_cast<double>(numParameters * program + parameter) / (numParameters * numPrograms);
    // The slot number plays no part for a single program: parameter 31 of 124 gives 0.25.
    return static_cast<double>(parameter) / numParameters;
}

void ZEFAudioProcessor::ProgramSender::send(const juce::MidiMessage& message)
{
    if (output == nullptr)
        return;
    // Each message restarts the time-out, so it limits the wait for one acknowledgement, not the
    // length of the whole transfer.
    lastSent = std::chrono::steady_clock::now();
    output->sendMessageNow(message);
}
