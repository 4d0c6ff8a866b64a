// measure-wav FILE FROM TO
//
// The first channel of a sound file between two times in seconds: prints its
// RMS level in dBFS, its fundamental frequency in Hz (0 when nothing
// correlates) and its brightness, for shell checks of a host's exported
// audio. The brightness is the mean harmonic number of the first eight
// harmonics, weighted by their amplitudes: 1 for a sine, higher the more the
// upper harmonics speak, so two programs' timbres can be told apart. Exit
// status 2 on bad arguments or an unreadable file.

#include "tests/support/SignalMeasure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: measure-wav FILE FROM-SECONDS TO-SECONDS\n");
        return 2;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const double from = juce::String(argv[2]).getDoubleValue(), to = juce::String(argv[3]).getDoubleValue();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate <= 0.0)
    {
        std::fprintf(stderr, "measure-wav: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto rate = reader->sampleRate;
    const auto start = static_cast<juce::int64>(std::lround(from * rate));
    const auto end = std::min(static_cast<juce::int64>(std::lround(to * rate)), reader->lengthInSamples);
    if (from < 0.0 || end <= start)
    {
        std::fprintf(stderr, "measure-wav: %s holds nothing between %s and %s s\n", argv[1], argv[2], argv[3]);
        return 2;
    }

    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(end - start));
    reader->read(&buffer, 0, buffer.getNumSamples(), start, true, true);
    const std::vector<float> samples(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());

    const double level = SignalMeasure::rms(samples);
    const double pitch = SignalMeasure::autocorrelationFrequency(samples, rate);
    double weighted = 0.0, total = 0.0;
    for (int harmonic = 1; pitch > 0.0 && harmonic <= 8 && harmonic * pitch < rate / 2.0; ++harmonic)
    {
        const double amplitude = SignalMeasure::componentLevel(samples, harmonic * pitch, rate);
        weighted += harmonic * amplitude;
        total += amplitude;
    }
    std::printf("%.1f %.2f %.2f\n", level > 0.0 ? 20.0 * std::log10(level) : -999.0, pitch,
                total > 0.0 ? weighted / total : 0.0);
    return 0;
}
