// The SoundFont oscillator's per-sample cost at 48 kHz on real presets: one
// held note at a steady and at a moving pitch, a legato phrase that keeps
// four blocks cross-fading, and a layered preset. "audio_s_per_cpu_s" is how many seconds of audio one
// second of CPU renders.

#include "engine/voice/ZefSoundFontOsc.h"
#include "soundfont/JuceSoundFontSource.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float rate = 48000.0f;
constexpr int frames = 4800;

std::shared_ptr<vlm::SoundFont> loadPreset(const char* path, int preset)
{
    std::string message;
    auto soundFont = vlm::SoundFont::load(vlm::JuceSoundFontSource(juce::File(path)), message);
    if (soundFont == nullptr || !soundFont->loadPresetSamples(preset, message))
        return nullptr;
    return soundFont;
}

void report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(frames) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** Renders a preset with a note every `noteEvery` samples (0: one held note),
    its pitch moving every sample as vibrato moves it, or steady. */
void renderPreset(benchmark::State& state, const char* path, int preset, int noteEvery, bool movingPitch)
{
    const auto soundFont = loadPreset(path, preset);
    if (soundFont == nullptr)
    {
        state.SkipWithError("SoundFont not installed");
        return;
    }
    ZefSoundFontOsc osc;
    osc.setSampleRate(rate);
    osc.setStartTimes(0.0f, 10.0f, 100.0f); // long fades keep several blocks sounding
    osc.presetIndex = preset;
    osc.setSoundFont(soundFont);
    osc.noteOn(60.0f, false);

    int sample = 0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < frames; ++i, ++sample)
        {
            if (noteEvery > 0 && sample % noteEvery == 0)
                osc.noteOn(static_cast<float>(55 + (sample / noteEvery) % 12), true);
            if (movingPitch)
                osc.setNote(60.0f + 0.001f * static_cast<float>(i % 100));
            sink += osc.render();
        }
        benchmark::DoNotOptimize(sink);
    }
    report(state);
}

void BM_SoundFontOscHeldNote(benchmark::State& state)
{
    renderPreset(state, "/usr/share/sounds/sf2/TimGM6mb.sf2", 0, 0, false); // Flute: one zone
}
BENCHMARK(BM_SoundFontOscHeldNote);

void BM_SoundFontOscHeldNoteMovingPitch(benchmark::State& state)
{
    renderPreset(state, "/usr/share/sounds/sf2/TimGM6mb.sf2", 0, 0, true);
}
BENCHMARK(BM_SoundFontOscHeldNoteMovingPitch);

void BM_SoundFontOscLegatoFourBlocks(benchmark::State& state)
{
    renderPreset(state, "/usr/share/sounds/sf2/TimGM6mb.sf2", 0, 1200, true);
}
BENCHMARK(BM_SoundFontOscLegatoFourBlocks);

void BM_SoundFontOscLayeredPreset(benchmark::State& state)
{
    renderPreset(state, "/usr/share/sounds/sf2/TimGM6mb.sf2", 68, 0, true); // French Horns: three zones a key
}
BENCHMARK(BM_SoundFontOscLayeredPreset);
} // namespace
