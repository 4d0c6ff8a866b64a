/*
 * Times table-style math functions against their standard library counterparts over the same
 * inputs. Each benchmark hands a range and a lambda to run, which fills an array from inputs
 * before timing starts and then calls the lambda on every value. One iteration is a whole pass
 * over the array, so its time covers 4096 calls.
 */
#include "engine/dsp/ZefDspMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Evenly spaced ascending values that include from but stop one step short of to: for -20 to 20
// the step is 40/4096, about 0.0098, and the last value about 19.99.
std::vector<double> inputs(double from, double to)
{
    std::vector<double> values(4096);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = from + (to - from) * static_cast<double>(i) / static_cast<double>(values.size());
    return values;
}

// Function is the lambda's own type, so the compiler can inline the call into the loop.
template <typename Function>
void run(benchmark::State& state, double from, double to, Function function)
{
    const auto values = inputs(from, to);
    for (auto _ : state)
        for (double x : values)
            benchmark::DoNotOptimize(function(x));
    // Counts single calls, so items per second compares functions directly.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
} // namespace

static void exp2Lookup(benchmark::State& s) { run(s, -20, 20, [](double x) { return ZefDspMath::exp2Lookup(x); }); }
static void stdExp2(benchmark::State& s) { run(s, -20, 20, [](double x) { return std::exp2(x); }); }
// The inputs stay double, so the float variants' times include the narrowing.
static void exp2LookupF(benchmark::State& s)
{
    run(s, -20, 20, [](double x) { return ZefDspMath::exp2LookupF(static_cast<float>(x)); });
}
// The cast selects the float overload of std::exp2.
static void stdExp2F(benchmark::State& s) { run(s, -20, 20, [](double x) { return std::exp2(static_cast<float>(x)); }); }
// The range starts above zero, where the logarithm is finite.
static void log2Lookup(benchmark::State& s) { run(s, 1e-3, 1e3, [](double x) { return ZefDspMath::log2Lookup(x); }); }
static void stdLog2(benchmark::State& s) { run(s, 1e-3, 1e3, [](double x) { return std::log2(x); }); }
static void log2LookupF(benchmark::State& s)
{
    run(s, 1e-3, 1e3, [](double x) { return ZefDspMath::log2LookupF(static_cast<float>(x)); });
}
static void powLookup(benchmark::State& s) { run(s, 0.01, 1, [](double x) { return ZefDspMath::powLookup(x, 0.37); }); }
static void stdPow(benchmark::State& s) { run(s, 0.01, 1, [](double x) { return std::pow(x, 0.37); }); }
static void sinLookup(benchmark::State& s) { run(s, 0, 4, [](double x) { return ZefDspMath::sinLookup(x); }); }
static void sinLookupF(benchmark::State& s)
{
    run(s, 0, 4, [](double x) { return ZefDspMath::sinLookupF(static_cast<float>(x)); });
}
// The factor 2 pi turns x into cycles, so 0 to 4 spans four periods.
static void stdSin(benchmark::State& s) { run(s, 0, 4, [](double x) { return std::sin(6.283185307179586 * x); }); }

BENCHMARK(exp2Lookup);
BENCHMARK(stdExp2);
BENCHMARK(exp2LookupF);
BENCHMARK(stdExp2F);
BENCHMARK(log2Lookup);
BENCHMARK(stdLog2);
BENCHMARK(log2LookupF);
BENCHMARK(powLookup);
BENCHMARK(stdPow);
BENCHMARK(sinLookup);
BENCHMARK(sinLookupF);
BENCHMARK(stdSin);
