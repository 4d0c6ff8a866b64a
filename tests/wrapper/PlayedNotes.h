#pragma once

#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "engine/voice/ZefCoreParameters.h"
#include "tests/support/SignalMeasure.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace vlm::test
{
/** One held note with breath (controller 2) through a processor's
    processBlock, in blocks of the given size on a buffer of the given
    channels; channel 0 of every block after the first quarter second. */
inline std::vector<float> playHeldNote(juce::AudioProcessor& processor, int note, double sampleRate, int blockSize,
                                       int numChannels = 2, double seconds = 1.0)
{
    juce::AudioBuffer<float> buffer(numChannels, blockSize);
    std::vector<float> out;
    const int blocks = static_cast<int>(seconds * sampleRate / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (b == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 110), 0);
        }
        processor.processBlock(buffer, midi);
        if (b * blockSize >= sampleRate / 4 && numChannels > 0)
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }
    return out;
}

/** Takes the drift and vibrato out of the engine, so that its pitch holds
    still for a measurement. */
inline void steadyPitch(ZefManager& engine)
{
    engine.setGlobalParameter(ZefGlobals::analogDrift, 0.0f);
    engine.setGlobalParameter(ZefGlobals::vibratoDepth, 0.0f);
}

/** The frequency the current program plays the note at: its transposition
    and source 1's coarse and fine tuning (source 2's with sync, as the
    synced pair sounds at the master's pitch). */
inline double expectedFrequency(const ZefManager& engine, int note)
{
    const auto edit = engine.getEditBuffer().parameters;
    const bool synced = edit[5] != 0;
    const int coarse = synced ? 31 : 0, fine = synced ? 32 : 1;
    const double semitones = note + edit[ZefCoreParameters::transpose] + edit[coarse] + edit[fine] / 100.0;
    return 440.0 * std::pow(2.0, (semitones - 69.0) / 12.0);
}

/** Cents between the measured pitch and the one expected. */
inline double centsOff(const std::vector<float>& samples, double sampleRate, double expected)
{
    const double measured = SignalMeasure::autocorrelationFrequency(samples, sampleRate);
    return measured > 0.0 ? 1200.0 * std::log2(measured / expected) : 9999.0;
}

/** An audio thread: blocks of the given size, a note at the start, until
    running turns false. */
inline std::thread startAudioThread(juce::AudioProcessor& processor, std::atomic<bool>& running, int blockSize = 256)
{
    return std::thread(
        [&processor, &running, blockSize]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            midi.ensureSize(1024);
            for (int block = 0; running; ++block)
            {
                if (block == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
                processor.processBlock(buffer, midi);
                midi.clear();
            }
        });
}
} // namespace vlm::test
