/*
 * Times three parts of the voice on their own: one oscillator source, the filter and a
 * sampled-wave voice. Each benchmark builds its object once, before the loop, so setup is not
 * timed and the object's state runs on from one iteration to the next. An iteration is a batch of
 * 4096 samples, which the item count turns into samples per second.
 */
#include "engine/voice/ZefFilter.h"
#include "engine/voice/ZefPcm.h"
#include "engine/voice/ZefPcmOsc.h"
#include "engine/voice/ZefSampledWaves.h"
#include "engine/voice/ZefVco.h"

#include <benchmark/benchmark.h>

// The oscillators run once per oversampled sample (up to 64 x the output
// rate, two sources); the voice filter and the sampled-wave voices once per
// output sample. Items are samples.

namespace
{
constexpr int samplesPerIteration = 4096;
} // namespace

template <bool withTriangle> static void vcoRenderSource(benchmark::State& state)
{
    ZefVco vco;
    // The oscillator is handed the addresses of these locals, so they must outlive the rendering
    // loop.
    const float saw = 0.4f, triangle = 0.5f, pulse = 0.3f, width = 0.4f;
    vco.sawGainInput[0] = &saw;
    vco.triangleGainInput[0] = &triangle;
    vco.pulseGainInput[0] = &pulse;
    vco.pulseWidthInput[0] = &width;
    // The phase step per sample: 110 gives about 0.00062, and 1760 sixteen times that.
    const float increment = static_cast<float>(state.range(0)) / 176400.0f;
    for (auto _ : state)
        for (int n = 0; n < samplesPerIteration; ++n)
            benchmark::DoNotOptimize(vco.renderSource<withTriangle>(0, false, increment, 1.0f));
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
}
BENCHMARK_TEMPLATE(vcoRenderSource, false)->Arg(110)->Arg(1760);
BENCHMARK_TEMPLATE(vcoRenderSource, true)->Arg(110)->Arg(1760);

static void voiceFilterProcess(benchmark::State& state)
{
    ZefFilter filter;
    filter.setType(3);
    float x = 0.1f;
    for (auto _ : state)
        for (int n = 0; n < samplesPerIteration; ++n)
        {
            // The input alternates between -0.1 and 0.1. The filter works in place, so it gets a
            // copy; otherwise its output would become the next input.
            x = -x;
            float y = x;
            filter.process(&y);
            benchmark::DoNotOptimize(y);
        }
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
}
BENCHMARK(voiceFilterProcess);

static void sampledWaveVoice(benchmark::State& state)
{
    const auto image = ZefSampledWaves::get(ZefSampledWaves::panFlute);
    // The voice is started with this object's address, so it has to stay alive while the voice
    // plays.
    const ZefPcm wave(image.image, image.size, image.fadeIn, image.fadeOut);
    ZefPcmOsc::Voice voice;
    voice.start(&wave, 67.0f, 44100.0f);
    for (auto _ : state)
        for (int n = 0; n < samplesPerIteration; ++n)
            benchmark::DoNotOptimize(voice.processOneSample());
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
}
BENCHMARK(sampledWaveVoice);
