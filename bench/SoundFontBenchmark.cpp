#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/SoundFont.h"

#include <benchmark/benchmark.h>

// The 6 MB General MIDI set with 136 presets that the dependency script installs.
namespace
{
const juce::File timidityFile("/usr/share/sounds/sf2/TimGM6mb.sf2");

bool haveFile(benchmark::State& state)
{
    if (timidityFile.existsAsFile())
        return true;
    state.SkipWithError("TimGM6mb.sf2 is not installed (tools/install-deps.sh)");
    return false;
}
} // namespace

/** What the import and the source picker do: the preset list of a file. */
static void listTimGM6mbPresets(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    const vlm::JuceSoundFontSource source(timidityFile);
    for (auto _ : state)
    {
        std::string message;
        benchmark::DoNotOptimize(vlm::SoundFont::listPresets(source, message));
    }
}

/** A full parse (every preset, zone and sample header); each object dies at
    the end of its iteration, so the cache never answers. */
static void loadTimGM6mb(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    const vlm::JuceSoundFontSource source(timidityFile);
    for (auto _ : state)
    {
        std::string message;
        benchmark::DoNotOptimize(vlm::SoundFont::load(source, message));
    }
}

/** Reading the sample data of one preset (range(0) is its index) into a
    freshly parsed SoundFont; the parse itself is not timed. */
static void loadOnePresetsSamples(benchmark::State& state)
{
    if (!haveFile(state))
        return;
    const vlm::JuceSoundFontSource source(timidityFile);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::string message;
        auto soundFont = vlm::SoundFont::load(source, message);
        state.ResumeTiming();
        soundFont->loadPresetSamples(static_cast<int>(state.range(0)), message);
        state.PauseTiming();
        for (const auto& sample : soundFont->samples)
            bytes += 2 * static_cast<int64_t>(sample.pcmCount);
        soundFont.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(listTimGM6mbPresets)->Unit(benchmark::kMillisecond);
BENCHMARK(loadTimGM6mb)->Unit(benchmark::kMillisecond);
BENCHMARK(loadOnePresetsSamples)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);
