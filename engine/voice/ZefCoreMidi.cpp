// MIDI input of the voice: notes, breath, glide and vibrato controllers,
// channel pressure and pitch bend.

#include "engine/voice/ZefCore.h"

#include "engine/voice/ZefCoreParameters.h"
#include "engine/ZefGlobals.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefSoundFontOsc.h"

#include <algorithm>
#include <numeric>

namespace
{
/** Number of data bytes that follow a channel status. */
int dataBytesOf(std::uint8_t status) noexcept
{
    const int kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

float signOf(float x) noexcept
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}
} // namespace

void ZefCore::midiIn(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int)
{
    // Only channel messages concern the voice; its channel is not looked at.
    if (status < 0x80 || status > 0xEF)
        return;
    // A data byte with its top bit set is not a data byte: such a message is
    // malformed and would index the 128-entry tables out of bounds.
    if ((data1 & 0x80) != 0 || (dataBytesOf(status) == 2 && (data2 & 0x80) != 0))
        return;

    changedFlag.store(1, std::memory_order_relaxed);

    switch (status & 0xF0)
    {
        case 0x80:
            noteOff(data1);
            break;
        case 0x90:
            if (data2 == 0)
                noteOff(data1);
            else
                noteOn(data1);
            break;
        case 0xB0:
            controlChange(data1, data2);
            break;
        case 0xD0:
            channelPressure(data1);
            break;
        case 0xE0:
            pitchBend = static_cast<float>((data2 * 128 + data1) - 8192) / 8192.0f;
            break;
        default:
            break; // polyphonic pressure and program change: nothing more
    }
}

void ZefCore::noteOff(int note)
{
    auto& count = noteCounts[static_cast<size_t>(note)];
    if (count > 0)
        --count;
    heldNotes = std::accumulate(noteCounts.begin(), noteCounts.end(), 0);

    if (heldNotes == 0)
    {
        // Phrase ends: the envelopes release. The SoundFont oscillator is not
        // told; the amplifier makes it inaudible.
        for (auto& flag : egControl.flags)
            flag.gate = flag.retrigger = 0;
        pcmVoices[static_cast<size_t>(currentPcmVoice)].release(pcmSampleRate);
        return;
    }

    // Another note is still held: it becomes the target.
    int lowest = 0;
    while (noteCounts[static_cast<size_t>(lowest)] < 1)
        ++lowest;
    targetNote = static_cast<float>(lowest);
    noteStep = targetNote - glideNote;
    noteDirection = signOf(noteStep);
    if (multiTrigger != 0)
    {
        triggerEnvelopes();
        startPcmVoice();
        startSoundFontNote(lowest, true);
    }
}

void ZefCore::noteOn(int note)
{
    const int previouslyHeld = heldNotes;
    targetNote = static_cast<float>(note);
    if (previouslyHeld == 0)
        glideNote = targetNote; // a new phrase does not glide from the last one
    noteStep = targetNote - glideNote;
    noteDirection = signOf(noteStep);
    heldNotes = previouslyHeld + 1;

    if (previouslyHeld == 0 || multiTrigger != 0)
        startSoundFontNote(note, previouslyHeld > 0);

    if (multiTrigger != 0 || heldNotes == 1)
    {
        triggerEnvelopes();
        startPcmVoice();
    }

    // Only the latest note is remembered.
    noteCounts.fill(0);
    noteCounts[static_cast<size_t>(note)] = 1;
    heldNotes = 1;
}

void ZefCore::controlChange(int controller, int value)
{
    controllerValues[static_cast<size_t>(controller)] = static_cast<std::uint8_t>(value);

    if (controller == breathControllerNumber)
    {
        float v = value / 127.0f;
        if (controller <= 31 && breathIs14Bit != 0)
            v = static_cast<float>(value * 128 + controllerValues[static_cast<size_t>(controller + 32)]) /
                16383.0f;
        breath = v;
        if (breathIsLinear())
        {
            rampBreath(0.125f);
            appliedSmoothingMode = 1;
        }
    }
    else if (controller == breathControllerNumber + 32)
    {
        // The low byte is used with the next high byte.
        breathIs14Bit = 1;
    }
    else if (controller == glideControllerNumber)
    {
        glideController = value / 127.0f;
    }
    else if (controller == vibratoControllerNumber)
    {
        vibratoRaw = value / 127.0f;
    }
}

void ZefCore::channelPressure(int pressure)
{
    const float v = pressure / 127.0f;
    constexpr int pressureNumber = ZefGlobals::channelPressureController;
    if (breathControllerNumber == pressureNumber)
    {
        breath = v;
        if (breathIsLinear())
        {
            rampBreath(1.0f);
            appliedSmoothingMode = 1;
        }
    }
    if (glideControllerNumber == pressureNumber)
        glideController = v;
    if (vibratoControllerNumber == pressureNumber)
        vibratoRaw = v;
}

bool ZefCore::breathIsLinear() const noexcept
{
    return smoothingMode == 2 ||
           (smoothingMode == 0 && globalSmoothingType.load(std::memory_order_relaxed) == 1);
}

void ZefCore::rampBreath(float timeFactor)
{
    const float seconds = *activeSmoothingTime * timeFactor;
    if (interpolator != nullptr)
        interpolator->add(&breathRamped, breath, seconds);
    else
        breathRamped = breath;
}

void ZefCore::triggerEnvelopes() noexcept
{
    for (auto& flag : egControl.flags)
    {
        flag.previousGate = flag.gate;
        flag.gate = 1;
        flag.retrigger = 1;
    }
}

void ZefCore::startPcmVoice() noexcept
{
    pcmVoices[static_cast<size_t>(currentPcmVoice)].release(pcmSampleRate);
    currentPcmVoice = nextPcmVoice;
    nextPcmVoice = (nextPcmVoice + 1) % ZefPcmOsc::numVoices;
    pcmVoices[static_cast<size_t>(currentPcmVoice)].start(currentPcm, oscPitch[0], pcmSampleRate);
}

void ZefCore::startSoundFontNote(int note, bool legato) noexcept
{
    if (soundFontOsc == nullptr)
        return;
    const int transposed = std::clamp(
        note + parameterValues[static_cast<size_t>(ZefCoreParameters::soundFontTranspose)], 0, 127);
    soundFontOsc->noteOn(static_cast<float>(transposed), legato);
}
