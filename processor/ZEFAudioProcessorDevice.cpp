#include "processor/ZEFAudioProcessor.h"

#include "engine/voice/ZefCoreParameters.h"
#include "engine/ZefGlobals.h"
#include "processor/ParameterMessages.h"

#include <cstdio>

namespace
{
const juce::String noDevice("None");

/** How long the inputs may take to answer the identity request. */
constexpr int identityReplyWaitMs = 500;
} // namespace

//==============================================================================
void ZEFAudioProcessor::buildDeviceLink()
{
    // Asking for the device lists once initialises the MIDI system while the
    // message thread is held.
    const juce::MessageManagerLock lock;
    if (lock.lockWasGained())
    {
        midiPorts->getInputs();
        midiPorts->getOutputs();
    }
    else
    {
        std::fputs("Warning: Could not gain MessageManagerLock for MIDI device init\n", stderr);
        std::fflush(stderr);
    }

    // A plug-in host owns the device handling; only the application watches
    // the devices come and go.
    if (getWrapperKind() == vlm::WrapperKind::standalone)
        midiDeviceListConnection =
            std::make_unique<vlm::MidiDeviceListWatcher>(midiPorts, [this] { handleMidiDevicesChanged(); });
}

void ZEFAudioProcessor::closeDeviceLink()
{
    // First of all: no input may call into a processor being torn down, and
    // no transfer may outlive the output it sends to. Nobody is left to hear
    // of their end.
    midiDeviceListConnection.reset();
    cancelProgramTransfers({});
    closeProbeInputs();
    remoteMidiInput.reset();
    remoteMidiOutput.reset();
}

//==============================================================================
void ZEFAudioProcessor::sendParameterToDevice(int index)
{
    if (index < 0 || index >= ZefManager::numParameters)
        return;
    const int value = engine.getParameter(index);
    queueNrpn(vlm::parameterMessage::flatMsb, index, value);
    if (remoteMidiOutput != nullptr)
        sendToDevice(DeviceSysExMessage::makeProgramParameter(index, value, nextDeviceMessageCounter()));
}

void ZEFAudioProcessor::sendGlobalParameterToDevice(int index)
{
    if (index < 0 || index >= ZefManager::numGlobals)
        return;
    const int value = ZefGlobals::toTransport(index, engine.getGlobalParameter(index));
    queueNrpn(vlm::parameterMessage::globalMsb, index, value);
    if (remoteMidiOutput != nullptr)
        sendToDevice(DeviceSysExMessage::makeGlobalParameter(index, value, nextDeviceMessageCounter()));
}

void ZEFAudioProcessor::changeProgramName(int index, const juce::String& newName)
{
    if (index < 0 || index >= ZefManager::numPrograms)
        return;
    engine.setProgramName(index, newName.toRawUTF8());
    // The device hears the name as it was stored (cut to whole characters).
    // The link belongs to the message thread; a host renaming elsewhere
    // renames the instrument alone.
    if (remoteMidiOutput != nullptr && index == engine.getCurrentProgram() &&
        juce::MessageManager::existsAndIsCurrentThread())
        sendToDevice(DeviceSysExMessage::makeProgramName(getProgramName(index)));
}

std::uint8_t ZEFAudioProcessor::nextDeviceMessageCounter()
{
    const auto counter = deviceMessageCounter;
    deviceMessageCounter = static_cast<std::uint8_t>((counter + 1) & 0x7F);
    return counter;
}

void ZEFAudioProcessor::sendToDevice(const juce::MidiMessage& message)
{
    if (remoteMidiOutput != nullptr)
        remoteMidiOutput->sendMessageNow(message);
}

//==============================================================================
juce::String ZEFAudioProcessor::getRemoteOutputIdentifier() const
{
    const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
    return remoteOutputIdentifier;
}

juce::String ZEFAudioProcessor::getRemoteInputIdentifier() const
{
    const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
    return remoteInputIdentifier;
}

void ZEFAudioProcessor::setRemoteInputIdentifier(const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
    remoteInputIdentifier = identifier;
}

void ZEFAudioProcessor::setRemoteOutputIdentifier(const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
    remoteOutputIdentifier = identifier;
}

void ZEFAudioProcessor::setRemoteMidiOut(const juce::String& outputIdentifier)
{
    if (outputIdentifier == getRemoteOutputIdentifier())
        return;

    // A request still waiting is over: its one-shot will find a newer
    // handshake and leave this choice's inputs and wait alone.
    endHandshake();
    dropRemoteLink(outputIdentifier);
    if (outputIdentifier == noDevice)
        return;

    // The device answers on one of the inputs; which one, only its answer tells.
    closeProbeInputs();
    for (const auto& input : midiPorts->getInputs())
    {
        if (auto probe = midiPorts->openInput(input.identifier, inputCallback))
        {
            probe->start();
            probeMidiInputs.push_back(std::move(probe));
        }
    }

    remoteMidiOutput = midiPorts->openOutput(outputIdentifier);
    if (remoteMidiOutput == nullptr)
    {
        closeProbeInputs();
        announceToListeners([](ZefManagerListener& l) { l.remoteDeviceConnectionFailed(); });
        return;
    }

    std::uint8_t counter = 0;
    std::uint32_t handshake = 0;
    {
        const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
        handshakeWaiting = true;
        handshake = ++handshakeNumber;
        counter = identityCounter;
    }
    sendToDevice(DeviceSysExMessage::makeIdentityRequest(counter));
    juce::Timer::callAfterDelay(identityReplyWaitMs,
                                [this, token = alive, handshake]
                                {
                                    if (token->load())
                                        finishIdentityHandshake(handshake);
                                });
}

void ZEFAudioProcessor::finishIdentityHandshake(std::uint32_t handshake)
{
    juce::String answered;
    {
        const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
        if (!handshakeWaiting || handshake != handshakeNumber)
            return;
        handshakeWaiting = false;
        // A late reply to this request no longer matches.
        identityCounter = static_cast<std::uint8_t>((identityCounter + 1) & 0x7F);
        answered = remoteInputIdentifier;
    }
    // The probe that heard the answer goes on as the device's input, never
    // closed: a port closed and opened again loses what the device sends in
    // between, such as the acknowledgement that a send started during the
    // wait is waiting for.
    auto answering = answered != noDevice ? takeProbeInput(answered) : nullptr;
    closeProbeInputs();

    if (answered != noDevice)
    {
        // An input that has gone since it answered makes no link.
        if (answering != nullptr && isInputListed(answered))
        {
            remoteMidiInput = std::move(answering);
            announceToListeners([](ZefManagerListener& l) { l.remoteDeviceConnected(); });
            return;
        }
        if (answering != nullptr)
            answering->stop();
        answering.reset();
        setRemoteInputIdentifier(noDevice);
    }
    closeRemoteMidiOutput();
    setRemoteOutputIdentifier(noDevice);
    announceToListeners([](ZefManagerListener& l) { l.remoteDeviceConnectionFailed(); });
}

void ZEFAudioProcessor::endHandshake()
{
    {
        const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
        if (!handshakeWaiting)
            return;
        handshakeWaiting = false;
        identityCounter = static_cast<std::uint8_t>((identityCounter + 1) & 0x7F);
    }
    closeProbeInputs();
}

std::unique_ptr<vlm::MidiPortInput> ZEFAudioProcessor::takeProbeInput(const juce::String& identifier)
{
    for (auto probe = probeMidiInputs.begin(); probe != probeMidiInputs.end(); ++probe)
    {
        if ((*probe)->getDeviceInfo().identifier == identifier)
        {
            auto taken = std::move(*probe);
            probeMidiInputs.erase(probe);
            return taken;
        }
    }
    return nullptr;
}

bool ZEFAudioProcessor::isInputListed(const juce::String& identifier) const
{
    for (const auto& available : midiPorts->getInputs())
        if (available.identifier == identifier)
            return true;
    return false;
}

void ZEFAudioProcessor::closeProbeInputs()
{
    for (auto& probe : probeMidiInputs)
        probe->stop();
    probeMidiInputs.clear();
}

void ZEFAudioProcessor::handleMidiDevicesChanged()
{
    announceToListeners([](ZefManagerListener& l) { l.midiDevicesChanged(); });

    if (isInputListed(getRemoteInputIdentifier()))
        return;
    // Only the device's input is watched: an output that has gone is not
    // seen until something is sent to it.
    if (remoteMidiInput != nullptr)
        dropRemoteLink(noDevice);
}

void ZEFAudioProcessor::dropRemoteLink(const juce::String& nextOutputIdentifier)
{
    if (remoteMidiInput != nullptr)
        remoteMidiInput->stop();
    remoteMidiInput.reset();
    closeRemoteMidiOutput();
    {
        const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
        remoteInputIdentifier = noDevice;
        remoteOutputIdentifier = nextOutputIdentifier;
    }
    announceToListeners([](ZefManagerListener& l) { l.remoteDeviceDisconnected(); });
}

//==============================================================================
void ZEFAudioProcessor::handleIncomingMidiMessage(vlm::MidiPortInput* source,
                                                  const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 1 || data[0] != 0xF0)
        return;

    const DeviceSysExMessage sysEx(data, size);
    // One write per line, so that the lines of several inputs never mix.
    const auto line = sysEx.describe();
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);

    switch (sysEx.getCommand())
    {
        case DeviceSysExMessage::identityReply:
        {
            const auto counter = sysEx.getIdentityReplyCounter();
            if (!counter.has_value() || source == nullptr)
                return;
            const auto identifier = source->getDeviceInfo().identifier;
            const std::lock_guard<std::mutex> lock(remoteIdentifierLock);
            // Outside a wait nobody asked: a stray reply changes nothing.
            if (handshakeWaiting && *counter == identityCounter)
                remoteInputIdentifier = identifier;
            return;
        }
        case DeviceSysExMessage::parameterAcknowledgement:
        case DeviceSysExMessage::beginAcknowledgement:
            if (sysEx.getAcknowledgementStatus() == 0)
                handleAcknowledgement();
            return;
        case DeviceSysExMessage::programDump:
        {
            auto dump = sysEx.getProgramDump();
            if (!dump.has_value())
                return;
            // The engine's listeners answer changes on the message thread:
            // the dump is applied there, whether a receive asked for it or not.
            juce::MessageManager::callAsync(
                [this, token = alive, received = std::move(*dump)]
                {
                    if (!token->load())
                        return;
                    if (!handleReceivedProgramDump(received))
                        applyDeviceProgramDump(received);
                });
            return;
        }
        default:
            return;
    }
}

void ZEFAudioProcessor::applyDeviceProgramDump(const DeviceSysExMessage::ProgramDump& dump)
{
    if (dump.name.size() > static_cast<size_t>(DeviceSysExMessage::longestDumpName))
        return;
    const int program = engine.getCurrentProgram();
    const auto name = DeviceSysExMessage::decodeName(dump.name.data(), static_cast<int>(dump.name.size()));
    engine.setProgramName(program, name.toRawUTF8());
    if (dump.values.size() > static_cast<size_t>(ZefManager::numParameters))
        return;

    const int formerSource = engine.getParameter(ZefCoreParameters::extSource);
    // The engine limits each value to its range, for the edit buffer and the
    // block alike, as for every record from outside.
    for (size_t i = 0; i < dump.values.size(); ++i)
        engine.setParameter(static_cast<int>(i), dump.values[i]);
    engine.storeProgram(program);
    if (engine.getParameter(ZefCoreParameters::extSource) != formerSource)
        requestExtSourceReload();
}
