#pragma once

#include "engine/dsp/ZefInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

/** One effect with its own ramp list, run the way the engine runs it: one
    processOneSample, then one ramp tick, per output sample. */
template <typename Effect> struct EffectRig
{
    using Settings = std::initializer_list<std::pair<int, int>>;

    /** Sets the rate and the parameters, then lets every ramp finish. */
    explicit EffectRig(double rate, Settings settings = {})
    {
        effect.setInterpolator(&ramps);
        effect.setSampleRate(rate);
        set(settings);
    }

    void set(Settings settings)
    {
        for (const auto& [index, value] : settings)
            effect.setParameter(index, value, 0);
        settle();
    }

    /** Ticks the ramps past the end of any 0.1 s glide, without audio. */
    void settle()
    {
        for (int i = 0; i <= rampSamples; ++i)
            ramps.tick();
    }

    std::pair<float, float> process(float left, float right)
    {
        effect.processOneSample(&left, &right);
        ramps.tick();
        return {left, right};
    }

    /** Runs a mono signal through both inputs; returns the left output. */
    std::vector<float> run(const std::vector<float>& input)
    {
        std::vector<float> out;
        out.reserve(input.size());
        for (float x : input)
            out.push_back(process(x, x).first);
        return out;
    }

    /** The left output for an impulse of the given height, then silence. */
    std::vector<float> impulseResponse(size_t length, float height = 1.0f)
    {
        std::vector<float> input(length, 0.0f);
        input[0] = height;
        return run(input);
    }

    static constexpr int rampSamples = 4410;

    ZefInterpolator ramps;
    Effect effect;
};

/** Index of the first sample after the first whose magnitude exceeds the
    threshold; -1 when there is none. */
inline int firstEcho(const std::vector<float>& out, float threshold = 1.0e-3f)
{
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i] > threshold || out[i] < -threshold)
            return static_cast<int>(i);
    return -1;
}

/** A sine of the given frequency and amplitude. */
inline std::vector<float> sine(double frequency, double rate, size_t length, double amplitude = 0.5)
{
    std::vector<float> out(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * frequency * i / rate));
    return out;
}

/** For a delay-time parameter (index 0) and cases {setting, samples}: at
    every rate the effect reports that many samples of delay, and its impulse
    response echoes exactly that many samples later. */
template <typename Effect>
void expectEchoTimes(const std::vector<std::pair<int, int>>& cases, std::pair<int, int> echoOnlySetting)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 384000.0})
    {
        for (const auto& [time, samples] : cases)
        {
            SCOPED_TRACE(testing::Message() << "time " << time << " at " << rate);
            EffectRig<Effect> rig(rate, {{0, time}, echoOnlySetting});
            EXPECT_EQ(rig.effect.delaySamples, samples);
            EXPECT_EQ(firstEcho(rig.impulseResponse(static_cast<size_t>(samples) + 10, 0.5f)), samples);
        }
    }
}
