// The wrapper plug-in's audio callback against the hosted instrument's own:
// one held note with breath at 48 kHz in 512-sample blocks, once with no
// queued parameter changes and once with 1023 a block. With none, the
// wrapper should add under 2 % to the instrument.

#include "platform/AudioComponentRegistry.h"
#include "platform/audiounit/AudioUnitStandInInstance.h"
#include "wrapper/YSK3_WrapperAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A wrapper with its instrument loaded, data and component folders in a
    temporary folder. */
struct WrapperRig
{
    // The environment variables and the component entry have to be in place before the wrapper is
    // made, so that its loading finds the temporary folders.
    WrapperRig()
    {
        folder.createDirectory();
        setenv("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        const auto components = folder.getChildFile("components");
        setenv(vlm::AudioComponentRegistry::foldersVariable, components.getFullPathName().toRawUTF8(), 1);
        const auto application = folder.getChildFile("VELMORA");
        application.create();
        vlm::AudioComponentRegistry::writeEntry(components.getChildFile("VELMORA.audiocomponent"),
                                                {"aumu", "Vlm2", "Qsn7", "ORIVANTE: VELMORA", application});

        // JUCE's AudioProcessor constructor picks this type up, so it is set just for the wrapper
        // and put back at once; processors made later on this thread are not taken for VST3.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        wrapper = std::make_unique<YSK3_WrapperAudioProcessor>(juce::AudioProcessor::wrapperType_VST3);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        // Loading needs the message loop to run. The wait ends on any state but loading, or after
        // 500 turns of 10 ms, about 5 s, so reaching the next line does not prove that the
        // instrument loaded.
        for (int i = 0; i < 500 && wrapper->getLoadState() == YSK3_WrapperAudioProcessor::loading; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        wrapper->prepareToPlay(rate, blockSize);

        // No note-off follows, so this one block leaves the note sounding while the timed blocks
        // pass empty MIDI. Both benchmarks start it through the wrapper and so measure the same
        // note.
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 100), 0);
        wrapper->processBlock(buffer, midi);
    }

    // The wrapper goes first, while the message manager and its folder still exist; left to the
    // members' own destruction, it would outlive the folder.
    ~WrapperRig()
    {
        wrapper.reset();
        unsetenv(vlm::AudioComponentRegistry::foldersVariable);
        folder.deleteRecursively();
    }

    // Declared first, so it is made before the wrapper and destroyed after it.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("vlm-bench-" + juce::Uuid().toDashedString());
    std::unique_ptr<YSK3_WrapperAudioProcessor> wrapper;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer noMidi;
};

void setCounter(benchmark::State& state)
{
    // Each iteration stands for 512 / 48000 s, about 10.7 ms of audio. 1000 iterations in 0.1 s of
    // CPU time would give about 107.
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / rate, benchmark::Counter::kIsRate);
}

void BM_HostedInstrumentProcessBlock(benchmark::State& state)
{
    WrapperRig rig;
    // The instance belongs to the wrapper; calling it directly leaves out the wrapper's own work
    // and gives the baseline.
    auto* instance = rig.wrapper->getHostedInstance();
    if (instance == nullptr)
    {
        state.SkipWithError("the instrument did not load");
        return;
    }
    for (auto _ : state)
    {
        instance->processBlock(rig.buffer, rig.noMidi);
        benchmark::DoNotOptimize(rig.buffer.getReadPointer(0));
    }
    setCounter(state);
}
BENCHMARK(BM_HostedInstrumentProcessBlock)->Unit(benchmark::kMicrosecond);

void BM_WrapperProcessBlock(benchmark::State& state)
{
    WrapperRig rig;
    const int queued = static_cast<int>(state.range(0));
    auto& parameters = rig.wrapper->getParameters();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The changes go round parameters 9 to 108: 1023 of them reach each one ten times and the
        // first 23 once more. As 100 is not a multiple of 7, a parameter's value differs from one
        // round to the next: parameter 9 gets 0, then 2/7, then 4/7. Making the changes is not
        // timed, only the block that finds them waiting.
        for (int i = 0; i < queued; ++i)
            parameters[9 + i % 100]->setValueNotifyingHost(static_cast<float>(i % 7) / 7.0f);
        state.ResumeTiming();
        rig.wrapper->processBlock(rig.buffer, rig.noMidi);
        benchmark::DoNotOptimize(rig.buffer.getReadPointer(0));
    }
    setCounter(state);
}
BENCHMARK(BM_WrapperProcessBlock)->Arg(0)->Arg(1023)->Unit(benchmark::kMicrosecond);
} // namespace
