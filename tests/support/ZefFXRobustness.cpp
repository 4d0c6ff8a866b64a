/*
 * Runs each combination of sample rate, parameter setting and input signal on a new block and
 * gathers the failures as text. The settings come from a probe block made first; each case then
 * gives its own block an interpolator, the rate and the parameters before the first sample, and
 * ticks the interpolator once after each sample. A case stops at its first bad output, and one
 * test failure at the end reports them together.
 */
#include "tests/support/ZefFXRobustness.h"

#include "engine/dsp/ZefInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace
{
enum class Signal
{
    silence,
    square,
    noise,
    impulses
};

const char* signalName(Signal s)
{
    switch (s)
    {
        case Signal::silence: return "silence";
        case Signal::square: return "square";
        case Signal::noise: return "noise";
        case Signal::impulses: return "impulses";
    }
    return "?";
}

float inputSample(Signal signal, long n, double rate, std::minstd_rand& random)
{
    switch (signal)
    {
        case Signal::silence: return 0.0f;
        // 220 half-waves a second make a 110 Hz square: at 44100 Hz the sign changes about every
        // 200 samples, for the first time between n = 200 and n = 201.
        case Signal::square: return (static_cast<long>(n * 220.0 / rate) % 2 == 0) ? 1.0f : -1.0f;
        case Signal::noise: return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
        // A single 1 every tenth of a second, from the first sample on: n = 0, 4410, 8820 at 44100
        // Hz. The rate must be at least 10, or the divisor becomes zero.
        case Signal::impulses: return (n % static_cast<long>(rate * 0.1) == 0) ? 1.0f : 0.0f;
    }
    return 0.0f;
}

struct Setting
{
    std::string description;
    std::vector<int> values;
};

// N parameters give 3 + 2N settings, so 4 parameters make 11; a parameter whose default is also an
// extreme repeats the all-defaults case.
std::vector<Setting> settingsFor(ZefFX& block)
{
    const int count = block.getNumberOfParameters();
    std::vector<int> defaults, minima, maxima;
    for (int i = 0; i < count; ++i)
    {
        defaults.push_back(block.getParameterDefault(i));
        minima.push_back(block.getParameterMin(i));
        maxima.push_back(block.getParameterMax(i));
    }

    std::vector<Setting> settings{{"all defaults", defaults}, {"all minima", minima}, {"all maxima", maxima}};
    for (int i = 0; i < count; ++i)
    {
        for (int extreme : {minima[static_cast<size_t>(i)], maxima[static_cast<size_t>(i)]})
        {
            auto values = defaults;
            values[static_cast<size_t>(i)] = extreme;
            settings.push_back({std::string(block.getParameterName(i)) + " = " + std::to_string(extreme), values});
        }
    }
    return settings;
}
} // namespace

void ZefFXRobustness::run(const Factory& makeBlock) const
{
    std::vector<std::string> failures;
    std::vector<Setting> settings;
    {
        auto probe = makeBlock();
        settings = settingsFor(*probe);
    }

    for (double rate : sampleRates)
    {
        for (const auto& setting : settings)
        {
            for (Signal signal : {Signal::silence, Signal::square, Signal::noise, Signal::impulses})
            {
                // Declared before the block so that it is destroyed after it: the block is given
                // its address.
                ZefInterpolator ramps;
                auto block = makeBlock();
                block->setInterpolator(&ramps);
                block->setSampleRate(rate);
                for (int i = 0; i < static_cast<int>(setting.values.size()); ++i)
                    block->setParameter(i, setting.values[static_cast<size_t>(i)], 0);

                // The same seed in each case, so that a failing noise run repeats with the same
                // samples.
                std::minstd_rand random(1234);
                const long length = static_cast<long>(rate * seconds);
                bool failed = false;
                for (long n = 0; n < length && !failed; ++n)
                {
                    float left = inputSample(signal, n, rate, random);
                    // Noise draws a second number for an independent right channel; the other
                    // signals reach it inverted.
                    float right = signal == Signal::noise ? inputSample(signal, n, rate, random) : -left;
                    block->processOneSample(&left, &right);
                    ramps.tick();

                    for (float out : {left, right})
                    {
                        // The level bound alone would let a NaN through, since it compares false
                        // with any limit. Zero is not subnormal and passes, as does a level of
                        // exactly maxLevel.
                        if (!std::isfinite(out) || std::fpclassify(out) == FP_SUBNORMAL
                            || std::abs(out) > maxLevel)
                        {
                            std::ostringstream text;
                            text << "output " << out << " at sample " << n << ", rate " << rate << ", "
                                 << setting.description << ", " << signalName(signal);
                            failures.push_back(text.str());
                            failed = true;
                            break;
                        }
                    }
                }
            }
        }
    }

    if (!failures.empty())
    {
        std::ostringstream report;
        report << failures.size() << " failing cases";
        for (size_t i = 0; i < failures.size() && i < 12; ++i)
            report << "\n  " << failures[i];
        ADD_FAILURE() << report.str();
    }
}
