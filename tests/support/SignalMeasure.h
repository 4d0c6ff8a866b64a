#pragma once

#include <cstddef>
#include <string>
#include <vector>

/** Level and pitch measurements shared by the audio tests. */
namespace SignalMeasure
{
double rms(const float* samples, std::size_t count);
double rms(const std::vector<float>& samples);
double peak(const std::vector<float>& samples);

/** Frequency estimated from the rising zero crossings, with sub-sample
    interpolation of the first and last crossing; 0 when fewer than two. */
double zeroCrossingFrequency(const std::vector<float>& samples, double sampleRate);

/** Amplitude of the sinusoidal component at one frequency, by a
    Blackman-Harris windowed DFT evaluated at exactly that frequency (side
    lobes below -92 dB, main lobe four bins either side). */
double componentLevel(const std::vector<float>& samples, double frequency, double sampleRate);

/** Fundamental frequency by normalised autocorrelation between minHz and
    maxHz: the shortest lag whose correlation comes within 10 % of the best,
    refined by a parabola through its neighbours; 0 when nothing correlates. */
double autocorrelationFrequency(const std::vector<float>& samples, double sampleRate, double minHz = 30.0,
                                double maxHz = 2000.0);

/** True when every sample is finite and none is subnormal. */
bool allFiniteAndNormal(const std::vector<float>& samples);

/** Writes the signal as a mono 32-bit float WAV file into the test output
    folder ($VLM_TEST_OUTPUT_DIR, else "vlm-test-output" in the system's
    temporary folder), so a failing test leaves something to look at. Returns
    the path written, or an empty string on failure. */
std::string writeDebugWav(const std::vector<float>& samples, double sampleRate, const std::string& name);
} // namespace SignalMeasure
