// The effects' cost on stereo noise at 48 kHz, each effect alone and the
// whole chain in engine order, in 256-sample blocks as the engine runs them
// while no ramp moves their values, and the chain sample by sample with a
// ramp tick after each sample, as it runs while one does. "audio_s_per_cpu_s"
// is how many seconds of audio one second of CPU renders.

#include "engine/effects/ZefDelay.h"
#include "engine/effects/ZefDoubling.h"
#include "engine/effects/ZefExciter.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/effects/ZefMasterEQ.h"
#include "engine/effects/ZefVerb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int frames = 4800;

struct Chain
{
    Chain()
    {
        blocks.push_back(std::make_unique<ZefExciter>());
        blocks.push_back(std::make_unique<ZefDoubling>());
        blocks.push_back(std::make_unique<ZefDelay>());
        blocks.push_back(std::make_unique<ZefVerb>());
        blocks.push_back(std::make_unique<ZefMasterEQ>());
        for (auto& block : blocks)
        {
            block->setInterpolator(&ramps);
            block->setSampleRate(rate);
        }
        // Settings under which every effect does its full work.
        blocks[0]->setParameter(0, 60, 0);
        blocks[0]->setParameter(1, 50, 0);
        blocks[1]->setParameter(1, 60, 0);
        blocks[2]->setParameter(1, 30, 0);
        blocks[2]->setParameter(2, 50, 0);
        blocks[2]->setParameter(3, 30, 0);
        blocks[4]->setParameter(0, 3, 0);
        blocks[4]->setParameter(1, -3, 0);
        for (int i = 0; i < 5000; ++i)
            ramps.tick();

        std::minstd_rand random(11);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (auto* channel : {&left, &right})
        {
            channel->resize(frames);
            for (auto& x : *channel)
                x = uniform(random);
        }
    }

    /** Renders one buffer through blocks [first, last) in 256-sample blocks. */
    void render(size_t first, size_t last)
    {
        constexpr int blockLength = 256;
        for (int n = 0; n < frames; n += blockLength)
        {
            const int count = std::min(blockLength, frames - n);
            std::copy_n(left.begin() + n, count, workLeft.begin());
            std::copy_n(right.begin() + n, count, workRight.begin());
            for (size_t b = first; b < last; ++b)
                blocks[b]->processBlock(workLeft.data(), workRight.data(), count);
            benchmark::DoNotOptimize(workLeft.data());
            benchmark::DoNotOptimize(workRight.data());
        }
    }

    /** Renders one buffer through blocks [first, last) sample by sample. */
    void renderSampleBySample(size_t first, size_t last)
    {
        for (int n = 0; n < frames; ++n)
        {
            float l = left[static_cast<size_t>(n)], r = right[static_cast<size_t>(n)];
            for (size_t b = first; b < last; ++b)
                blocks[b]->processOneSample(&l, &r);
            ramps.tick();
            benchmark::DoNotOptimize(l);
            benchmark::DoNotOptimize(r);
        }
    }

    ZefInterpolator ramps;
    std::vector<std::unique_ptr<ZefFX>> blocks;
    std::vector<float> left, right;
    std::array<float, 256> workLeft{}, workRight{};
};

void run(benchmark::State& state, size_t first, size_t last, bool sampleBySample = false)
{
    Chain chain;
    for (auto _ : state)
    {
        if (sampleBySample)
            chain.renderSampleBySample(first, last);
        else
            chain.render(first, last);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames / rate, benchmark::Counter::kIsRate);
}
} // namespace

// The ramp tick alone, which the sample-by-sample figure includes.
BENCHMARK_CAPTURE(run, rampsOnly, 0, 0, true);
BENCHMARK_CAPTURE(run, exciter, 0, 1);
BENCHMARK_CAPTURE(run, doubling, 1, 2);
BENCHMARK_CAPTURE(run, delay, 2, 3);
BENCHMARK_CAPTURE(run, reverb, 3, 4);
BENCHMARK_CAPTURE(run, masterEQ, 4, 5);
BENCHMARK_CAPTURE(run, effectChain, 0, 5);
BENCHMARK_CAPTURE(run, effectChainSampleBySample, 0, 5, true);
