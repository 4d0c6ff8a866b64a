// The desktop view: one full paint of the page at scale 1 and 2, and one
// 30 ms tick of the view in a window on the display with breath, bend,
// vibrato and the processing load changing every tick (the pump pass and
// the repaints it causes, flushed to the window; the display server's own
// work and the audio blocks are not timed). Goal for the tick: under
// 3 ms at scale 1 on one core. Needs a display (run under xvfb-run).

#include "bench/BenchDataFolder.h"
#include "processor/ZEFAudioProcessor.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/desktop/ZefMainLargeComponent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
void desktopViewFullPaint(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const BenchDataFolder folder("vlm-desktop-bench");
    auto processor = std::make_unique<ZEFAudioProcessor>();
    ZefMainLargeComponent view(*processor);
    view.stopTimer();
    const auto scale = static_cast<int>(state.range(0));
    juce::Image target(juce::Image::ARGB, 1024 * scale, 768 * scale, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        view.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(target.getPixelAt(0, 0));
    }
}

void desktopViewTick(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const BenchDataFolder folder("vlm-desktop-bench");
    auto processor = std::make_unique<ZEFAudioProcessor>();
    processor->setPlayConfigDetails(0, 2, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    std::atomic<double> load{0.1};
    processor->setStandaloneDeviceLoad([&] { return load.load(); });

    ZefMainLargeComponent view(*processor);
    view.stopTimer();
    toolkittest::TestWindow window(1024, 768);
    window.content().addAndMakeVisible(view);
    auto* peer = &window.peer();
    peer->performAnyPendingRepaintsNow();

    // The audio thread is a thread of its own, as in a host.
    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer midi;
    const auto render = [&]
    {
        std::thread audioThread(
            [&]
            {
                for (int block = 0; block < 4; ++block)
                {
                    processor->processBlock(audio, midi);
                    midi.clear();
                }
            });
        audioThread.join();
    };
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
    render();
    int step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ++step;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 20 + step % 100), 0);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192 + (step % 64) * 64), 0);
        render();
        load = 0.05 + 0.01 * (step % 50);
        // The display server finishes the last tick's drawing, which the
        // window waits for before it draws again.
        toolkittest::pump(3);
        state.ResumeTiming();

        view.timerCallback();
        peer->performAnyPendingRepaintsNow();
    }
    processor->setStandaloneDeviceLoad(nullptr);
    window.content().removeChildComponent(&view);
    processor->releaseResources();
}
} // namespace

BENCHMARK(desktopViewFullPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(desktopViewTick)->Unit(benchmark::kMillisecond);
