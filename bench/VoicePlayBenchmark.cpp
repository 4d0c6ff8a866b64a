// One held, breath-modulated note through the whole engine (ZefManager's
// renderBlock: voice, effects, noise loop and output shelf) at 48 kHz, at
// each accuracy (4, 16 and 64 times oversampling), with the sampled wave or a
// SoundFont preset as the external source; and the voice alone.
// "audio_s_per_cpu_s" is how many seconds of audio one second of CPU renders.

#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefCore.h"
#include "engine/voice/ZefCoreParameters.h"
#include "engine/voice/ZefSoundFontOsc.h"
#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "soundfont/JuceSoundFontSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Breath over the course of a phrase: a slow swell with some flutter, as a
    controller sends it every block. */
int breathAt(std::int64_t block)
{
    const double t = static_cast<double>(block) * blockSize / rate;
    return 64 + static_cast<int>(40.0 * std::sin(t * 2.0) + 10.0 * std::sin(t * 37.0));
}

void sendToAll(ZefManager& manager, int status, int data1, int data2)
{
    manager.midiIn(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                   static_cast<std::uint8_t>(data2));
}

void setCounter(benchmark::State& state)
{
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / rate, benchmark::Counter::kIsRate);
}

/** The engine at an accuracy with both sources sounding, the external source
    (the sampled wave standing in, or a SoundFont preset) mixed half in. */
void setUpBothSources(ZefManager& manager, int accuracy)
{
    manager.setSampleRate(rate);
    manager.setGlobalParameter(ZefGlobals::accuracy, static_cast<float>(accuracy));
    manager.setParameter(ZefCoreParameters::extSource, 2);
    manager.setParameter(ZefCoreParameters::extBalance, 0);
    manager.setParameter(ZefCoreParameters::vcfFreq, 60);
    manager.setParameter(ZefCoreParameters::vcfReso, 40);
}
} // namespace

/** Arguments: accuracy (0, 1, 2) and external source (0 the sampled wave
    standing in, 1 a SoundFont preset). */
static void engineRenderBlock(benchmark::State& state)
{
    ZefManager manager;
    setUpBothSources(manager, static_cast<int>(state.range(0)));

    ZefSoundFontOsc osc;
    if (state.range(1) != 0)
    {
        std::string message;
        auto soundFont = vlm::SoundFont::load(
            vlm::JuceSoundFontSource(juce::File("/usr/share/sounds/sf2/TimGM6mb.sf2")), message);
        if (soundFont == nullptr || !soundFont->loadPresetSamples(0, message))
        {
            state.SkipWithError(message.c_str());
            return;
        }
        osc.setSampleRate(static_cast<float>(rate));
        osc.presetIndex = 0;
        osc.setSoundFont(std::move(soundFont));
        manager.getCore().attachSoundFontOsc(&osc);
    }

    std::vector<float> left(blockSize), right(blockSize);
    sendToAll(manager, 0x90, 60, 100);
    std::int64_t block = 0;
    for (auto _ : state)
    {
        sendToAll(manager, 0xB0, 2, breathAt(block++));
        manager.renderBlock(left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
    }
    setCounter(state);
    manager.getCore().attachSoundFontOsc(nullptr);
}
BENCHMARK(engineRenderBlock)
    ->ArgNames({"accuracy", "soundfont"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({2, 1});

/** Silence that a controller keeps awake: one second of a note, then 60 s
    (timed) in which the breath controller sends 0 every block, so the voice
    never comes to rest and runs on its decayed states. Those must cost no
    more than playing does (engineRenderBlock at the same accuracy without
    the SoundFont); a state left to decay into subnormal numbers would cost
    twice as much and more. Argument: accuracy. */
static void engineBreathZeroTail(benchmark::State& state)
{
    constexpr std::int64_t tailBlocks = static_cast<std::int64_t>(60 * rate) / blockSize;
    std::vector<float> left(blockSize), right(blockSize);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto manager = std::make_unique<ZefManager>();
        setUpBothSources(*manager, static_cast<int>(state.range(0)));
        sendToAll(*manager, 0x90, 60, 100);
        for (std::int64_t block = 0; block < static_cast<std::int64_t>(rate) / blockSize; ++block)
        {
            sendToAll(*manager, 0xB0, 2, breathAt(block));
            manager->renderBlock(left.data(), right.data(), blockSize);
        }
        sendToAll(*manager, 0x80, 60, 0);
        state.ResumeTiming();

        for (std::int64_t block = 0; block < tailBlocks; ++block)
        {
            sendToAll(*manager, 0xB0, 2, 0);
            manager->renderBlock(left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize(left.data());
        }
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * tailBlocks) * blockSize / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(engineBreathZeroTail)->ArgName("accuracy")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/** The engine as a player first meets it: the first built-in program, one held
    note with the breath moving, 512-sample blocks, at each accuracy. */
static void engineFirstProgram(benchmark::State& state)
{
    constexpr int programBlock = 512;
    ZefManager manager;
    manager.setSampleRate(rate);
    manager.setGlobalParameter(ZefGlobals::accuracy, static_cast<float>(state.range(0)));
    manager.setCurrentProgram(0);

    std::vector<float> left(programBlock), right(programBlock);
    sendToAll(manager, 0x90, 60, 100);
    std::int64_t block = 0;
    for (auto _ : state)
    {
        sendToAll(manager, 0xB0, 2, breathAt(block));
        block += programBlock / blockSize;
        manager.renderBlock(left.data(), right.data(), programBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * programBlock / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(engineFirstProgram)->ArgName("accuracy")->Arg(0)->Arg(1)->Arg(2);

/** The voice alone at each accuracy. */
static void voiceProcessOneSample(benchmark::State& state)
{
    ZefInterpolator ramps;
    ZefCore voice;
    voice.setInterpolator(&ramps);
    for (int i = 0; i < ZefCoreParameters::count; ++i)
        voice.setParameter(i, voice.getParameterDefault(i), 0);
    voice.requestedOversampling = state.range(0) == 0 ? 4 : state.range(0) == 1 ? 16 : 64;
    voice.setSampleRate(rate);
    voice.setParameter(ZefCoreParameters::vcfFreq, 60, 0);
    voice.midiIn(0x90, 60, 100, 0);

    std::int64_t block = 0;
    for (auto _ : state)
    {
        voice.midiIn(0xB0, 2, static_cast<std::uint8_t>(breathAt(block++)), 0);
        for (int n = 0; n < blockSize; ++n)
        {
            float left = 0.0f, right = 0.0f;
            voice.processOneSample(&left, &right);
            benchmark::DoNotOptimize(left);
            ramps.tick();
        }
    }
    setCounter(state);
}
BENCHMARK(voiceProcessOneSample)->ArgName("accuracy")->Arg(0)->Arg(1)->Arg(2);
