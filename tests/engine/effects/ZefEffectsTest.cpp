// What the five effects share: parameters through the module interface,
// robustness, the silence gate, the bypass fade and the parameter glides.

#include "engine/effects/ZefDelay.h"
#include "engine/effects/ZefDoubling.h"
#include "engine/effects/ZefExciter.h"
#include "engine/effects/ZefMasterEQ.h"
#include "engine/effects/ZefVerb.h"
#include "tests/engine/effects/EffectRig.h"
#include "tests/support/ZefFXRobustness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace
{
struct Module
{
    const char* name;
    std::function<std::unique_ptr<ZefEffect>()> make;
};

const Module modules[] = {
    {"exciter", [] { return std::make_unique<ZefExciter>(); }},
    {"doubling", [] { return std::make_unique<ZefDoubling>(); }},
    {"delay", [] { return std::make_unique<ZefDelay>(); }},
    {"reverb", [] { return std::make_unique<ZefVerb>(); }},
    {"master EQ", [] { return std::make_unique<ZefMasterEQ>(); }},
};

const Module& module(const char* name)
{
    for (const auto& m : modules)
        if (std::string(m.name) == name)
            return m;
    throw std::invalid_argument(name);
}

std::vector<float> noise(size_t length, unsigned seed = 7)
{
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> out(length);
    for (auto& x : out)
        x = uniform(random);
    return out;
}

/** Runs a stereo pair through an effect with ramps, sample by sample. */
struct Runner
{
    Runner(ZefEffect& e, double rate) : effect(e)
    {
        effect.setInterpolator(&ramps);
        effect.setSampleRate(rate);
    }
    std::pair<float, float> process(float l, float r)
    {
        effect.processOneSample(&l, &r);
        ramps.tick();
        return {l, r};
    }
    ZefInterpolator ramps;
    ZefEffect& effect;
};
} // namespace

TEST(ZefEffects, ReportTheirParametersThroughTheModuleInterface)
{
    const std::vector<std::vector<std::string>> names = {
        {"EX:FREQ", "EX:MIX"},
        {"DB:TIME", "DB:MIX"},
        {"DL:TIME", "DL:DAMP", "DL:FEEDBACK", "DL:MIX"},
        {"RV:TIME", "RV:DAMP", "RV:WIDTH", "RV:MIX"},
        {"EQ:LOW", "EQ:HIGH", "EQ:GAIN"},
    };
    const std::vector<std::vector<int>> defaults = {
        {0, 0}, {30, 0}, {50, 0, 0, 0}, {70, 50, 100, 20}, {0, 0, 0}};

    for (size_t m = 0; m < std::size(modules); ++m)
    {
        SCOPED_TRACE(modules[m].name);
        auto block = modules[m].make();
        ZefFX& fx = *block;
        ASSERT_EQ(fx.getNumberOfParameters(), static_cast<int>(names[m].size()));
        for (int i = 0; i < fx.getNumberOfParameters(); ++i)
        {
            EXPECT_EQ(fx.getParameterName(i), names[m][static_cast<size_t>(i)]);
            EXPECT_EQ(fx.getParameterDefault(i), defaults[m][static_cast<size_t>(i)]);
            EXPECT_EQ(fx.getParameter(i), defaults[m][static_cast<size_t>(i)])
                << "stored value after construction";
            int count = -1;
            EXPECT_EQ(fx.getParameterValueStringArray(i, count), nullptr);
            EXPECT_EQ(count, 0);
        }
        fx.setParameter(0, fx.getParameterMax(0), 0);
        EXPECT_EQ(fx.getParameter(0), fx.getParameterMax(0));
    }
}

// Every parameter at its minimum, default and maximum, at five rates, with
// silence, full-scale squares, noise and impulses: finite, no subnormals,
// bounded, and no runaway at the highest feedback settings.
TEST(ZefEffectsRobustness, Exciter)
{
    ZefFXRobustness check;
    // With "EX:MIX" at +100 the output is 3a + 2b - 2x for an input x and
    // echoes a, b of at most 1 and 2: full-scale noise can reach 9.
    check.maxLevel = 9.0f;
    check.run(module("exciter").make);
}

TEST(ZefEffectsRobustness, Doubling)
{
    ZefFXRobustness().run(module("doubling").make);
}

TEST(ZefEffectsRobustness, Delay)
{
    ZefFXRobustness().run(module("delay").make);
}

TEST(ZefEffectsRobustness, Reverb)
{
    ZefFXRobustness().run(module("reverb").make);
}

TEST(ZefEffectsRobustness, MasterEQ)
{
    ZefFXRobustness check;
    // Both shelves and the output gain can each lift the level by 18 dB.
    const float maxGain = std::pow(10.0f, 18.0f / 20.0f);
    check.maxLevel *= maxGain * maxGain * maxGain;
    check.run(module("master EQ").make);
}

TEST(ZefEffects, SilenceGateStopsAfterTheTailAndRestartsOnTheFirstAudibleSample)
{
    for (const auto& m : modules)
    {
        SCOPED_TRACE(m.name);
        auto effect = m.make();
        Runner runner(*effect, 44100.0);
        for (int i = 0; i < effect->getNumberOfParameters(); ++i)
            effect->setParameter(i, effect->getParameterMax(i), 0);

        for (float x : noise(4410))
            runner.process(x, -x);
        // Reset by the last loud sample, less one when the tail is quiet.
        EXPECT_GE(effect->silenceCountdown, effect->silenceHold - 1);

        // The longest tail is the doubling's at feedback 0.99 every 0.1 s,
        // which the 16-bit line ends after about 70 s.
        long silent = 0;
        while (effect->silenceCountdown > 0 && silent < 200L * 44100)
        {
            runner.process(0.0f, 0.0f);
            ++silent;
        }
        EXPECT_EQ(effect->silenceCountdown, 0) << "never went quiet";
        EXPECT_GE(silent, effect->silenceHold - 1);

        // Gated: quiet samples pass untouched.
        for (int i = 0; i < 1000; ++i)
        {
            const auto [l, r] = runner.process(9.0e-7f, -4.0e-7f);
            ASSERT_EQ(l, 9.0e-7f);
            ASSERT_EQ(r, -4.0e-7f);
        }
        EXPECT_EQ(effect->silenceCountdown, 0);

        // The first audible sample is processed and opens the gate again.
        runner.process(0.25f, 0.25f);
        EXPECT_GE(effect->silenceCountdown, effect->silenceHold - 1);
    }
}

TEST(ZefEffects, BypassFadesTheEffectOutOfTheChainOverATenthOfASecond)
{
    for (const char* name : {"exciter", "doubling", "delay", "reverb"})
    {
        for (double rate : {44100.0, 96000.0})
        {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate));
            auto effect = module(name).make();
            Runner runner(*effect, rate);
            // Settings under which the effect clearly changes the signal.
            for (int i = 0; i < effect->getNumberOfParameters(); ++i)
                effect->setParameter(i, effect->getParameterMax(i), 0);
            effect->setParameter(0, std::string(name) == "doubling" ? 10 : 60, 0);

            const auto input = noise(20000);
            size_t n = 0;
            for (; n < 5000; ++n)
                runner.process(input[n], input[n]);

            effect->setBypassed(true);
            EXPECT_EQ(effect->bypassTarget, 1.0f);
            float differenceBeforeEnd = 0.0f;
            for (int i = 0; i < 4410; ++i, ++n)
            {
                const auto [l, r] = runner.process(input[n], input[n]);
                if (i == 2204)
                {
                    EXPECT_NEAR(effect->bypass, 0.5f, 1.0e-4f) << "a straight line in 44.1 kHz samples";
                }
                if (i == 4408)
                    differenceBeforeEnd = std::abs(l - input[n]);
            }
            EXPECT_EQ(effect->bypass, 1.0f);
            EXPECT_GT(differenceBeforeEnd, 0.0f) << "still fading one sample before the end";
            for (int i = 0; i < 200; ++i, ++n)
            {
                const auto [l, r] = runner.process(input[n], input[n]);
                ASSERT_NEAR(l, input[n], 1.0e-6f);
                ASSERT_NEAR(r, input[n], 1.0e-6f);
            }

            effect->setBypassed(false);
            for (int i = 0; i < 4410; ++i, ++n)
                runner.process(input[n], input[n]);
            EXPECT_EQ(effect->bypass, 0.0f);
            const auto [l, r] = runner.process(input[n], input[n]);
            EXPECT_GT(std::abs(l - input[n]), 1.0e-4f) << "back in the chain";
        }
    }
}

TEST(ZefEffects, BlocksGiveTheSameOutputAsSingleSamples)
{
    // Settings under which every effect works and its tail ends within the
    // silence below, in and out of the chain.
    const std::vector<std::vector<int>> settings = {
        {60, 50}, {10, 70}, {55, 30, 40, 60}, {30, 40, 70, 50}, {6, -6, 3}};
    // Noise, a silence in which every gate closes, samples below the gate's
    // threshold, and noise again.
    std::vector<float> left = noise(6000, 3), right = noise(6000, 4);
    left.resize(150000, 0.0f);
    right.resize(150000, 0.0f);
    left.resize(151000, 9.0e-7f);
    right.resize(151000, -4.0e-7f);
    for (float x : noise(9000, 5))
    {
        left.push_back(x);
        right.push_back(0.5f * x);
    }
    const int blockSizes[] = {1, 7, 256, 300, 1000, 4096};

    for (size_t m = 0; m < std::size(modules); ++m)
    {
        for (double rate : {22050.0, 48000.0})
        {
            for (bool bypassed : {false, true})
            {
                SCOPED_TRACE(testing::Message()
                             << modules[m].name << " at " << rate << (bypassed ? " bypassed" : ""));
                auto single = modules[m].make();
                auto blocks = modules[m].make();
                for (auto* effect : {single.get(), blocks.get()})
                {
                    effect->setSampleRate(rate);
                    for (size_t i = 0; i < settings[m].size(); ++i)
                        effect->setParameter(static_cast<int>(i), settings[m][i], 0);
                    effect->setBypassed(bypassed);
                }

                std::vector<float> expectedLeft = left, expectedRight = right;
                for (size_t i = 0; i < left.size(); ++i)
                    single->processOneSample(&expectedLeft[i], &expectedRight[i]);
                ASSERT_EQ(expectedLeft[150999], 9.0e-7f) << "the gate closed in the silence";

                std::vector<float> outLeft = left, outRight = right;
                for (size_t i = 0, b = 0; i < left.size(); ++b)
                {
                    const size_t n =
                        std::min(left.size() - i, static_cast<size_t>(blockSizes[b % std::size(blockSizes)]));
                    blocks->processBlock(&outLeft[i], &outRight[i], static_cast<int>(n));
                    i += n;
                }
                EXPECT_EQ(outLeft, expectedLeft);
                EXPECT_EQ(outRight, expectedRight);
                EXPECT_EQ(blocks->silenceCountdown, single->silenceCountdown);
            }
        }
    }
}
