#include "parsing/JsonReader.h"

#include <benchmark/benchmark.h>

// The strict JSON reader on one long string, plain and escaped, ASCII and
// not (goal: time in proportion to its length; a 320,000-character string
// once took seconds).
static void readLongJsonString(benchmark::State& state)
{
    juce::MemoryOutputStream text;
    text << "[\"";
    for (int64_t i = 0; i < state.range(0) / 5; ++i)
        text << "ab\\n\xc3\xa9";
    text << "\"]";
    const auto json = text.toString();

    for (auto _ : state)
    {
        juce::var v;
        benchmark::DoNotOptimize(vlm::readJson(json, v).wasOk());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(readLongJsonString)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
