#include "parsing/SettingsStore.h"
#include "tests/support/XmlSamples.h"

#include <benchmark/benchmark.h>

// A property file of many keys read into the settings store, as the
// standalone application and the update check open theirs (goal: time in
// proportion to the number of keys, 40,000 of them well under a second; the
// framework's reader, looking each key up among all before it, once took
// 150 s for them in the sanitizer build).
static void loadSettingsWithManyKeys(benchmark::State& state)
{
    const juce::TemporaryFile temporary(".settings");
    const auto text = vlm::test::propertyFileWithKeys(static_cast<int>(state.range(0)));
    temporary.getFile().replaceWithData(text.data(), text.size());
    vlm::SettingsStore::Options options;
    options.millisecondsBeforeSaving = -1;

    for (auto _ : state)
    {
        const vlm::SettingsStore store(temporary.getFile(), options);
        if (store.wasSetAside())
            state.SkipWithError("the file was refused");
        benchmark::DoNotOptimize(store.getValue("key0"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(loadSettingsWithManyKeys)
    ->RangeMultiplier(4)
    ->Range(2500, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
