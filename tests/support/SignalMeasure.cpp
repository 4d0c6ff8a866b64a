/*
 * Measures test signals held as float samples: level, peak, the strength of one frequency, and
 * pitch by two methods, and can write a signal to a WAV file for listening. The measurements are
 * independent of each other and leave their input unchanged; the one thing kept between calls is a
 * window table per thread. The pitch functions return 0 when they find no usable pitch, so callers
 * have to treat 0 as "none" and not as a frequency.
 */
#include "tests/support/SignalMeasure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace SignalMeasure
{
double rms(const float* samples, std::size_t count)
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double rms(const std::vector<float>& samples)
{
    return rms(samples.data(), samples.size());
}

double peak(const std::vector<float>& samples)
{
    double p = 0.0;
    for (float s : samples)
        p = std::max(p, static_cast<double>(std::abs(s)));
    return p;
}

double zeroCrossingFrequency(const std::vector<float>& samples, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        const float a = samples[i - 1], b = samples[i];
        // Only rising crossings count, one per period of a simple wave. A sample of exactly zero
        // ends a crossing but cannot start one, so it is not counted twice.
        if (a < 0.0f && b >= 0.0f)
        {
            // A straight line between the two samples places the crossing: with i = 5, a = -1 and
            // b = 3 it lies at 4 + 1/4 = 4.25.
            const double position = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
            if (crossings == 0)
                first = position;
            last = position;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // The crossings enclose one period fewer than their number: 5 of them from 10 to 410 at 48000
    // Hz give 4 * 48000 / 400 = 480 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

namespace
{
/** The Blackman-Harris window of a length, kept for the next call: the audio
    tests measure many components of one signal in a row. */
const std::vector<double>& blackmanHarrisWindow(std::size_t length)
{
    constexpr double twoPi = 6.283185307179586;
    thread_local std::vector<double> window;
    // The returned reference holds until this thread asks for another length. A length of 1 would
    // divide by zero below; componentLevel() turns such signals away first.
    if (window.size() != length)
    {
        window.resize(length);
        const double n = static_cast<double>(length);
        for (std::size_t i = 0; i < length; ++i)
        {
            const double r = twoPi * static_cast<double>(i) / (n - 1.0);
            window[i] = 0.35875 - 0.48829 * std::cos(r) + 0.14128 * std::cos(2 * r) - 0.01168 * std::cos(3 * r);
        }
    }
    return window;
}
} // namespace

double componentLevel(const std::vector<float>& samples, double frequency, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586;
    if (samples.size() < 2)
        return 0.0;
    const auto& window = blackmanHarrisWindow(samples.size());
    // The analysing phasor turns by one step per sample; it is set exactly
    // again every block so that rounding cannot build up over long signals.
    constexpr std::size_t block = 256;
    const double radiansPerSample = -twoPi * frequency / sampleRate;
    const auto step = std::polar(1.0, radiansPerSample);
    std::complex<double> sum = 0.0, phasor = 1.0;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        if (i % block == 0)
            phasor = std::polar(1.0, radiansPerSample * static_cast<double>(i));
        sum += window[i] * samples[i] * phasor;
        windowSum += window[i];
        phasor *= step;
    }
    // A real sine puts half its amplitude at the positive frequency and half at the negative one,
    // hence the 2. Dividing by the window's sum removes its gain, so a sine of amplitude 0.5 reads
    // about 0.5.
    return 2.0 * std::abs(sum) / windowSum;
}

double autocorrelationFrequency(const std::vector<float>& samples, double sampleRate, double minHz,
                                double maxHz)
{
    const auto n = samples.size();
    const auto shortest = static_cast<size_t>(sampleRate / maxHz);
    const auto longest = static_cast<size_t>(sampleRate / minHz);
    // Leaves room to compare at least longest + 1 samples at every lag. At 48000 Hz with 100 to
    // 1000 Hz, the lags run from 48 to 480 and 962 samples are needed.
    if (n < 2 * longest + 2 || shortest < 2)
        return 0.0;

    const size_t window = n - longest - 1;
    std::vector<double> correlation(longest + 2, 0.0);
    // Goes one lag beyond the range at both ends, so that the peak search below has a neighbour on
    // either side.
    for (size_t lag = shortest - 1; lag <= longest + 1; ++lag)
    {
        double product = 0.0, energyA = 0.0, energyB = 0.0;
        for (size_t i = 0; i < window; ++i)
        {
            const double a = samples[i], b = samples[i + lag];
            product += a * b;
            energyA += a * a;
            energyB += b * b;
        }
        // Dividing by both energies makes the value independent of loudness, at most 1 for a
        // perfect repeat; silence gives 0 instead of a division by zero.
        correlation[lag] = energyA > 0.0 && energyB > 0.0 ? product / std::sqrt(energyA * energyB) : 0.0;
    }

    double best = 0.0;
    for (size_t lag = shortest; lag <= longest; ++lag)
        best = std::max(best, correlation[lag]);
    if (best < 0.3)
        return 0.0;

    for (size_t lag = shortest; lag <= longest; ++lag)
    {
        const double c = correlation[lag];
        // A wave with a period of 100 samples matches itself at 200 as well, perhaps slightly
        // better. Taking the first peak within 90% of the best avoids reporting an octave too low.
        if (c >= 0.9 * best && c >= correlation[lag - 1] && c >= correlation[lag + 1])
        {
            const double left = correlation[lag - 1], right = correlation[lag + 1];
            const double curvature = left - 2.0 * c + right;
            // Fits a parabola through the three values to find the peak between whole lags: 0.8,
            // 1.0 and 0.9 give a curvature of -0.3 and an offset of about 0.17 towards the higher
            // right side.
            const double offset = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
            return sampleRate / (static_cast<double>(lag) + offset);
        }
    }
    return 0.0;
}

bool allFiniteAndNormal(const std::vector<float>& samples)
{
    // Exact zeros pass, and so does an empty signal.
    for (float s : samples)
        if (!std::isfinite(s) || std::fpclassify(s) == FP_SUBNORMAL)
            return false;
    return true;
}

std::string writeDebugWav(const std::vector<float>& samples, double sampleRate, const std::string& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable("VLM_TEST_OUTPUT_DIR", {});
    const juce::File folder = dir.isNotEmpty()
                                  ? juce::File(dir)
                                  : juce::File::getSpecialLocation(juce::File::tempDirectory)
                                        .getChildFile("vlm-test-output");
    folder.createDirectory();
    const auto file = folder.getChildFile(juce::String(name) + ".wav");
    // The output stream would append to an existing file, so an older one of the same name goes
    // first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream(file.createOutputStream());
    if (stream == nullptr)
        return {};
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, 1, 32, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now
    const float* channels[] = {samples.data()};
    writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size()));
    return file.getFullPathName().toStdString();
}
} // namespace SignalMeasure
