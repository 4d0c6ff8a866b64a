#include "processor/ZEFAudioProcessor.h"

#include "engine/ZefGlobals.h"
#include "processor/ParameterMessages.h"
#include "soundfont/library/ZefSoundFontLibrary.h"

#include <algorithm>

namespace
{
/** Events take effect on a grid of 16 samples: the engine renders in spans
    between grid points that carry events. */
constexpr int eventGridMask = ~15;

/** Room for the injected events of one block; the queue grows beyond it only
    on the message thread. */
constexpr int injectedMidiReserveBytes = 16384;
} // namespace

void ZEFAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    processingLoad.reset(sampleRate, samplesPerBlock);
    engine.setSampleRate(sampleRate);
    if (library != nullptr)
        library->getSoundFontOsc().setSampleRate(sampleRate > 0.0 ? static_cast<float>(sampleRate) : 44100.0f);

    const juce::ScopedLock lock(injectedMidiLock);
    injectedMidi.ensureSize(injectedMidiReserveBytes);
    blockMidi.ensureSize(injectedMidiReserveBytes);
}

void ZEFAudioProcessor::injectMidiMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::uint8_t bytes[3] = {status, data1, data2};
    const juce::ScopedLock lock(injectedMidiLock);
    // The framework keeps only the bytes the status calls for.
    injectedMidi.addEvent(bytes, 3, 0);
}

juce::MidiBuffer ZEFAudioProcessor::getPendingInjectedMidi()
{
    const juce::ScopedLock lock(injectedMidiLock);
    return injectedMidi;
}

void ZEFAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    engine.enterAudioThread();
    const int numSamples = buffer.getNumSamples();
    const bool measure = getWrapperKind() != vlm::WrapperKind::standalone && numSamples > 0;
    const double started = measure ? juce::Time::getMillisecondCounterHiRes() : 0.0;

    // The queue's events change places with the spare buffer: nothing is
    // copied or allocated here, and the lock is held for the swap alone.
    {
        const juce::ScopedLock lock(injectedMidiLock);
        injectedMidi.swapWith(blockMidi);
    }

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();
    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear(channel, 0, numSamples);
    if (numInputs == 1 && numOutputs >= 2)
        buffer.copyFrom(1, 0, buffer, 0, 0, numSamples);

    if (numOutputs > 0 && buffer.getNumChannels() > 0)
    {
        // The host's events at sample 0 come first, then the injected ones,
        // then the rest of the host's.
        int rendered = 0;
        const auto applyInOrder = [&](const juce::MidiMessageMetadata& event)
        {
            const int gridPoint = std::max(event.samplePosition, 0) & eventGridMask;
            const int spanEnd = gridPoint < rendered ? rendered : std::min(gridPoint, numSamples);
            if (spanEnd > rendered)
            {
                renderSpan(buffer, rendered, spanEnd);
                rendered = spanEnd;
            }
            applyMidiEvent(event);
        };

        auto hostEvent = midi.cbegin();
        for (; hostEvent != midi.cend() && (*hostEvent).samplePosition <= 0; ++hostEvent)
            applyInOrder(*hostEvent);
        for (const auto event : blockMidi)
            applyInOrder(event);
        for (; hostEvent != midi.cend(); ++hostEvent)
            applyInOrder(*hostEvent);

        if (rendered < numSamples)
            renderSpan(buffer, rendered, numSamples);
    }

    blockMidi.clear();
    midi.clear();

    if (measure)
        processingLoad.addBlock(juce::Time::getMillisecondCounterHiRes() - started, numSamples);
}

void ZEFAudioProcessor::renderSpan(juce::AudioBuffer<float>& buffer, int start, int end) noexcept
{
    float* left = buffer.getWritePointer(0, start);
    float* right = getTotalNumOutputChannels() > 1 && buffer.getNumChannels() > 1 ? buffer.getWritePointer(1, start)
                                                                                  : nullptr;
    renderEngine(left, right, end - start);
}

void ZEFAudioProcessor::renderEngine(float* left, float* right, int numSamples) noexcept
{
    engine.renderBlock(left, right, numSamples);
}

//==============================================================================
void ZEFAudioProcessor::applyMidiEvent(const juce::MidiMessageMetadata& event) noexcept
{
    const std::uint8_t* data = event.data;
    const int size = event.numBytes;
    if (size <= 0)
        return;
    if (data[0] == 0xF0)
    {
        // A host that passes a system-exclusive message on with its F0 (as
        // ardour does) gets it framed once more by the framework's VST3
        // client. No data byte can be F0, so the second one is the frame's.
        if (size > 1 && data[1] == 0xF0)
            applyParameterSysEx(data + 1, size - 1);
        else
            applyParameterSysEx(data, size);
        return;
    }

    const std::uint8_t status = data[0];
    const std::uint8_t data1 = size > 1 ? data[1] : 0;
    const std::uint8_t data2 = size > 2 ? data[2] : 0;

    if ((status & 0xF0) == 0xB0)
        applyController(data1, data2);
    else if ((status & 0xF0) == 0xC0 && engine.receiveProgramChange.load(std::memory_order_relaxed))
        engine.setCurrentProgram(data1);

    engine.midiIn(status, data1, data2);
}

void ZEFAudioProcessor::applyParameterSysEx(const std::uint8_t* data, int size) noexcept
{
    // The 8-bit checksum is the message's framing: senders rely on it. Such
    // messages travel only through hosts and virtual ports; the hardware
    // device never sends them.
    const auto target = vlm::parameterMessage::decodeSysEx(data, size);
    if (!target.has_value())
        return;
    int flatIndex = -1;
    if (target->block == vlm::parameterMessage::flatTarget)
    {
        if (target->index < ZefManager::numParameters)
            flatIndex = target->index;
    }
    else if (target->block >= 0 && target->block < ZefManager::numModules)
    {
        const int start = engine.moduleStart[static_cast<size_t>(target->block)];
        const int end = target->block + 1 < ZefManager::numModules
                            ? engine.moduleStart[static_cast<size_t>(target->block + 1)]
                            : ZefManager::numParameters;
        if (target->index < end - start)
            flatIndex = start + target->index;
    }
    if (flatIndex >= 0)
        engine.setParameter(flatIndex, target->value); // the engine limits it to the range
}

void ZEFAudioProcessor::applyController(int controller, int value) noexcept
{
    auto& state = engine.nrpnState; // parameter MSB, parameter LSB, data MSB, data LSB
    switch (controller)
    {
        case 99:
            state[0] = static_cast<std::uint8_t>(value);
            return;
        case 98:
            state[1] = static_cast<std::uint8_t>(value);
            return;
        case 38:
            state[3] = static_cast<std::uint8_t>(value);
            return;
        case 6:
            state[2] = static_cast<std::uint8_t>(value);
            break;
        default:
            return;
    }
    if (state[0] == 0xFF || state[1] == 0xFF)
        return;

    const int msb = state[0], lsb = state[1];
    const int decoded = state[2] * 128 + state[3] - 8192;
    if (msb == vlm::parameterMessage::globalMsb)
    {
        if (lsb >= ZefManager::numGlobals)
            return;
        const auto& info = ZefGlobals::info[lsb];
        // Limited here: the engine would turn a value out of range into the default.
        const float global = std::clamp(ZefGlobals::fromTransport(lsb, decoded), info.min, info.max);
        engine.setGlobalParameter(lsb, global);
        return;
    }

    int flatIndex = -1;
    if (msb == vlm::parameterMessage::flatMsb)
        flatIndex = lsb;
    else if (msb < ZefManager::numModules)
        flatIndex = lsb + engine.moduleStart[static_cast<size_t>(msb)]; // may reach a later block
    if (flatIndex >= 0 && flatIndex < ZefManager::numParameters)
        engine.setParameter(flatIndex, decoded); // the engine limits it to the range
}

//==============================================================================
void ZEFAudioProcessor::queueNrpn(int parameterMsb, int parameterLsb, int value)
{
    for (const auto& message : vlm::parameterMessage::nrpn(parameterMsb, parameterLsb, value))
        injectMidiMessage(message[0], message[1], message[2]);
}
