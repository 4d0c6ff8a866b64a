/*
 * Expands a few fuzz bytes into settings and a square wave, each run byte adding at most 512
 * samples.
 */
#include "tests/programfiles/fuzz/TapeFuzzInput.h"

namespace tapefuzz
{
SquareWave squareWaveFrom(const std::uint8_t* data, size_t size)
{
    static constexpr float thresholds[] = {750.0f, 750.0f, 500.0f, 1000.0f, 0.0f, -1.0f, 100.0f, 5000.0f};
    static constexpr int rates[] = {44100, 8000, 22050, 48000, 7999, 96000, 11025, 44100};
    constexpr std::int16_t amplitude = 20000;

    SquareWave wave;
    // Without both settings bytes the wave keeps its defaults and has no samples.
    if (size < 2)
        return wave;
    wave.settings.stop_bits = 1 + (data[0] & 1);
    wave.settings.polarity = (data[0] >> 1) & 3;
    wave.settings.period_threshold_us = thresholds[data[1] & 7];
    wave.sampleRate = rates[(data[1] >> 3) & 7];

    for (size_t i = 2; i < size; ++i)
    {
        // For 0x21, half is 2 and repeats is 2: two samples at -20000, two at 20000, then the same
        // again, 8 in all.
        const int half = 1 + (data[i] & 31);
        const int repeats = 1 + (data[i] >> 5);
        for (int r = 0; r < repeats; ++r)
        {
            wave.samples.insert(wave.samples.end(), static_cast<size_t>(half),
                                static_cast<std::int16_t>(-amplitude));
            wave.samples.insert(wave.samples.end(), static_cast<size_t>(half), amplitude);
        }
    }
    return wave;
}
} // namespace tapefuzz
