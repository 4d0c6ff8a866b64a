// The oscilloscope's pitch detector: the desktop view runs four scopes at
// 30 paints a second, so one detection of 2048 samples at 48 kHz (lags 12 to
// 1024, about 2 million differences) should take at most 2 ms.
#include "ui/editors/ZefPitchDetection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

static void BM_DetectPitchAmdf2048At48k(benchmark::State& state)
{
    std::vector<float> x(2048);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double phase = 220.0 * static_cast<double>(i) / 48000.0;
        x[i] =
            static_cast<float>(0.6 * std::sin(6.283185307179586 * phase) + 0.2 * (phase - std::floor(phase)));
    }
    int lag = 0;
    for (auto _ : state)
    {
        lag = detectPitchAmdf(x.data(), static_cast<int>(x.size()), lag, 48000.0);
        benchmark::DoNotOptimize(lag);
    }
}
BENCHMARK(BM_DetectPitchAmdf2048At48k)->Unit(benchmark::kMicrosecond);
