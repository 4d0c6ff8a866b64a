// The processor's audio callback against the engine alone: one held note at
// 48 kHz in 512-sample blocks, once without MIDI and once with 32 NRPN
// messages a block. processBlock adds the MIDI merge, the 16-sample event
// grid and the load measurement to renderBlock; without MIDI that should
// cost next to nothing.

#include "engine/ZefManager.h"
#include "processor/ParameterMessages.h"
#include "processor/ZEFAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** The processor keeps its bank and settings in a temporary data folder. */
struct ProcessorRig
{
    ProcessorRig()
    {
        folder.createDirectory();
        setenv("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<ZEFAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->enableAllBuses();
        processor->setRateAndBufferSizeDetails(rate, blockSize);
        processor->prepareToPlay(rate, blockSize);

        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 100), 0);
        processor->processBlock(buffer, midi);
    }

    ~ProcessorRig()
    {
        processor.reset();
        folder.deleteRecursively();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("vlm-bench-" + juce::Uuid().toDashedString());
    std::unique_ptr<ZEFAudioProcessor> processor;
    juce::AudioBuffer<float> buffer{2, blockSize};
};

void setCounter(benchmark::State& state)
{
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / rate, benchmark::Counter::kIsRate);
}
} // namespace

static void processBlockWithoutMidi(benchmark::State& state)
{
    ProcessorRig rig;
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        rig.processor->processBlock(rig.buffer, midi);
        benchmark::DoNotOptimize(rig.buffer.getReadPointer(0));
    }
    setCounter(state);
}
BENCHMARK(processBlockWithoutMidi);

static void processBlockWith32Nrpn(benchmark::State& state)
{
    ProcessorRig rig;
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    std::int64_t block = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        midi.clear();
        for (int k = 0; k < 8; ++k)
            for (const auto& m :
                 vlm::parameterMessage::nrpn(vlm::parameterMessage::flatMsb, 10 + k, static_cast<int>((block + k) % 100)))
                midi.addEvent(m.data(), 3, k * 64);
        ++block;
        state.ResumeTiming();
        rig.processor->processBlock(rig.buffer, midi);
        benchmark::DoNotOptimize(rig.buffer.getReadPointer(0));
    }
    setCounter(state);
}
BENCHMARK(processBlockWith32Nrpn);

static void renderBlockAlone(benchmark::State& state)
{
    ProcessorRig rig;
    auto& engine = rig.processor->getEngine();
    for (auto _ : state)
    {
        engine.renderBlock(rig.buffer.getWritePointer(0), rig.buffer.getWritePointer(1), blockSize);
        benchmark::DoNotOptimize(rig.buffer.getReadPointer(0));
    }
    setCounter(state);
}
BENCHMARK(renderBlockAlone);

// The first instance a host makes: the framework starts in each iteration
// and shuts down after it, so its font lists and caches begin empty, as in
// a fresh process. Only the processor's construction is timed, as CPU time
// of the constructing thread, which a loaded machine does not inflate.
static void instantiateFirstProcessor(benchmark::State& state)
{
    const auto threadSeconds = []
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
    };
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("vlm-bench-" + juce::Uuid().toDashedString());
    folder.createDirectory();
    setenv("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    for (auto _ : state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const double start = threadSeconds();
        auto processor = std::make_unique<ZEFAudioProcessor>();
        state.SetIterationTime(threadSeconds() - start);
        benchmark::DoNotOptimize(processor.get());
    }
    folder.deleteRecursively();
}
BENCHMARK(instantiateFirstProcessor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
