// measure-wav FILE FROM TO
//
// The first channel of a sound file between two times in seconds: prints its
// RMS level in dBFS, its fundamental frequency in Hz (0 when nothing
// correlates) and its brightness, for shell checks of a host's exported
// audio. The brightness is the mean harmonic number of the first eight
// harmonics, weighted by their power: 1 for a sine, higher the more the
// upper harmonics speak, so two programs' timbres can be told apart. Exit
// status 2 on bad arguments or an unreadable file.
//
// Each harmonic's power is its mean over short frames across the stretch.
// Two sources a few cents apart, as in the first program, beat: every
// harmonic swells and fades once a second or faster. One transform over the
// whole stretch measured whatever part of a beat the stretch held (the same
// note read 2.1 to 3.2 from one half-second stretch to the next) and caught
// the two sources' upper harmonics, a few hertz apart, only in part.
// Averaged over frames, a stretch that spans a beat or more measures the
// same wherever it falls. Weighted by power, the weak upper harmonics of a
// filtered sound stay weak in the measure, which tells timbres apart by a
// wider margin than a weighting by amplitude.

#include "tests/support/SignalMeasure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Frames of 100 ms, 25 ms apart: the window's main lobe, 40 Hz either side,
// keeps the harmonics of notes from about 80 Hz up apart, and holds both of
// two sources a few cents apart within one harmonic's lobe.
constexpr double frameSeconds = 0.1, hopSeconds = 0.025;
constexpr int harmonics = 8;

double brightness(const std::vector<float>& samples, double pitch, double rate)
{
    const auto frameLength = static_cast<std::size_t>(frameSeconds * rate);
    const auto hop = static_cast<std::size_t>(hopSeconds * rate);
    if (pitch <= 0.0 || samples.size() < frameLength)
        return 0.0;
    std::array<double, harmonics> power {};
    for (std::size_t start = 0; start + frameLength <= samples.size(); start += hop)
    {
        const std::vector<float> frame(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                       samples.begin() + static_cast<std::ptrdiff_t>(start + frameLength));
        for (int harmonic = 1; harmonic <= harmonics && harmonic * pitch < rate / 2.0; ++harmonic)
        {
            const double amplitude = SignalMeasure::componentLevel(frame, harmonic * pitch, rate);
            power[static_cast<std::size_t>(harmonic - 1)] += amplitude * amplitude;
        }
    }
    double weighted = 0.0, total = 0.0;
    for (int harmonic = 1; harmonic <= harmonics; ++harmonic)
    {
        weighted += harmonic * power[static_cast<std::size_t>(harmonic - 1)];
        total += power[static_cast<std::size_t>(harmonic - 1)];
    }
    return total > 0.0 ? weighted / total : 0.0;
}
} // namespace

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
    std::printf("%.1f %.2f %.2f\n", level > 0.0 ? 20.0 * std::log10(level) : -999.0, pitch,
                brightness(samples, pitch, rate));
    return 0;
}
