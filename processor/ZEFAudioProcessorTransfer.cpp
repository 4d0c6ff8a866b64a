#include "processor/device/ProgramReceiver.h"
#include "processor/device/ProgramSender.h"
#include "processor/ZEFAudioProcessor.h"

namespace
{
/** The last report of a transfer whose device went away under it. */
const juce::String deviceGoneText("Error: Device disconnected.");
} // namespace

//==============================================================================
void ZEFAudioProcessor::sendProgramsToDevice(ProgramSendMode mode, ProgressCallback callback)
{
    if (remoteMidiOutput == nullptr)
        return;
    stopSendingPrograms();

    auto sender = std::make_shared<ProgramSender>(engine, remoteMidiOutput, mode, transferTimeScale);
    {
        const std::lock_guard<std::mutex> lock(programSenderLock);
        programSender = sender;
    }
    sender->start(withPostedEnd(std::move(callback), std::weak_ptr<ProgramSender>(sender),
                                &ZEFAudioProcessor::finishProgramSend));
}

void ZEFAudioProcessor::stopSendingPrograms()
{
    std::shared_ptr<ProgramSender> sender;
    {
        const std::lock_guard<std::mutex> lock(programSenderLock);
        sender = std::move(programSender);
        programSender.reset();
    }
    // A handler that took its reference before may still be inside it; the
    // sender's own lock makes it finish its step first, and the step after
    // finds it cancelled. It is freed with the last reference.
    if (sender != nullptr)
        sender->cancel();
}

std::shared_ptr<ZEFAudioProcessor::ProgramSender> ZEFAudioProcessor::runningProgramSender()
{
    const std::lock_guard<std::mutex> lock(programSenderLock);
    return programSender;
}

void ZEFAudioProcessor::handleAcknowledgement()
{
    if (const auto sender = runningProgramSender())
        sender->handleAcknowledgement();
}

void ZEFAudioProcessor::endUnacknowledgedProgramSend()
{
    // Held while it reports: its owner may end it from inside the report.
    if (const auto sender = runningProgramSender())
        sender->endIfUnacknowledged();
}

void ZEFAudioProcessor::finishProgramSend(const std::weak_ptr<ProgramSender>& finished)
{
    std::shared_ptr<ProgramSender> sender;
    {
        const std::lock_guard<std::mutex> lock(programSenderLock);
        // A send started since then is not this one's to end.
        if (programSender == nullptr || programSender != finished.lock())
            return;
        sender = std::move(programSender);
        programSender.reset();
    }
    sender->cancel();
}

//==============================================================================
void ZEFAudioProcessor::receiveProgramsFromDevice(ProgramReceiveMode mode, ProgressCallback callback)
{
    if (remoteMidiOutput == nullptr)
        return;
    if (auto running = std::move(programReceiver))
        running->cancel();

    auto receiver = std::make_shared<ProgramReceiver>(engine, remoteMidiOutput, mode, transferTimeScale);
    programReceiver = receiver;
    receiver->start(withPostedEnd(std::move(callback), std::weak_ptr<ProgramReceiver>(receiver),
                                  &ZEFAudioProcessor::finishProgramReceive));
}

bool ZEFAudioProcessor::handleReceivedProgramDump(const DeviceSysExMessage::ProgramDump& dump)
{
    // A receive that has made its last report takes nothing more: a dump
    // after its time-out is the device's own.
    if (programReceiver == nullptr || programReceiver->isFinished())
        return false;
    // Held while it works: its reports may start another receive.
    const auto receiver = programReceiver;
    receiver->handleProgramDump(dump);
    return true;
}

void ZEFAudioProcessor::finishProgramReceive(const std::weak_ptr<ProgramReceiver>& finished)
{
    if (programReceiver != nullptr && programReceiver == finished.lock())
        programReceiver.reset();
}

//==============================================================================
template <typename Transfer>
ZEFAudioProcessor::ProgressCallback
ZEFAudioProcessor::withPostedEnd(ProgressCallback callback, std::weak_ptr<Transfer> transfer,
                                 void (ZEFAudioProcessor::*finish)(const std::weak_ptr<Transfer>&))
{
    return [this, token = alive, callback = std::move(callback), transfer = std::move(transfer),
            finish](double progress, bool done, const juce::String& text)
    {
        if (callback)
            callback(progress, done, text);
        if (!done)
            return;
        // A send reports on a MIDI-input thread, inside its own lock: it is
        // ended on the message thread, later.
        juce::MessageManager::callAsync(
            [this, token, transfer, finish]
            {
                if (token->load())
                    (this->*finish)(transfer);
            });
    };
}

void ZEFAudioProcessor::cancelProgramTransfers(const juce::String& report)
{
    std::shared_ptr<ProgramSender> sender;
    {
        const std::lock_guard<std::mutex> lock(programSenderLock);
        sender = std::move(programSender);
        programSender.reset();
    }
    if (sender != nullptr)
        sender->cancel(report);
    if (auto receiver = std::move(programReceiver))
        receiver->cancel(report);
}

void ZEFAudioProcessor::closeRemoteMidiOutput()
{
    cancelProgramTransfers(deviceGoneText);
    remoteMidiOutput.reset();
}
