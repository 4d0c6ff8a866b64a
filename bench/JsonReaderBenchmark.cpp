#include "parsing/JsonReader.h"
#include "parsing/UntrustedText.h"

#include <benchmark/benchmark.h>

#include <string>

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

// Bytes from a chunk that are not valid UTF-8 read as Latin-1 (goal: time in
// proportion to their number; a 2 MB chunk once took minutes).
static void decodeLatin1Fallback(benchmark::State& state)
{
    std::string bytes;
    for (int64_t i = 0; i < state.range(0); ++i)
        bytes += static_cast<char>(i % 3 == 0 ? 0xE9 : 'a' + i % 26);

    for (auto _ : state)
        benchmark::DoNotOptimize(vlm::textFromUntrustedBytes(bytes.data(), bytes.size()).length());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(decodeLatin1Fallback)->RangeMultiplier(4)->Range(1 << 12, 1 << 21)->Complexity(benchmark::oN);
