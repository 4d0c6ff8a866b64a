/*
 * Turns the WAV data built into the program into one float vector per channel, at most two,
 * together with its own sample rate. The outputs are filled only after a successful read.
 */
#include "engine/output/ZefNoiseRecording.h"

#include "VlmEngineResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool decodeNoiseRecording(std::vector<std::vector<float>>& channels, double& sampleRate)
{
    channels.clear();
    sampleRate = 0.0;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
        new juce::MemoryInputStream(VlmEngineResources::NoiseLoop_wav,
                                    static_cast<size_t>(VlmEngineResources::NoiseLoop_wavSize), false),
        true));
    // The length must fit an int because the buffer is sized and read with int frame counts.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1 ||
        reader->lengthInSamples > std::numeric_limits<int>::max())
        return false;

    const int frames = static_cast<int>(reader->lengthInSamples);
    const int used = std::min(2, static_cast<int>(reader->numChannels));
    juce::AudioBuffer<float> buffer(used, frames);
    // The right channel is requested only when there is one to fill.
    if (!reader->read(&buffer, 0, frames, 0, true, used > 1))
        return false;

    for (int c = 0; c < used; ++c)
        channels.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + frames);
    sampleRate = reader->sampleRate;
    return true;
}
