// The play view: its first paint (the rack picture and the knob strip
// resampled for the first time) and one second of the running view at
// scale 1 (a hundred panel ticks with their repaints of the panel and
// thirty knob polls, one knob's value changing every poll, each repainting
// that knob over the picture). Goal for the second: under a quarter of one
// core, that is under 250 ms. Needs a display (run under xvfb-run).

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/panel/view/PlayComponent.h"
#include "ui/panel/view/PlayComponentRuntime.h"
#include "ui/panel/view/RerComponentRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
/** A temporary data folder for the processor, removed at the end. */
struct BenchFolder
{
    BenchFolder()
    {
        folder.createDirectory();
        setenv("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("vlm-play-bench", "");
};

void paintArea(PlayComponent& view, juce::Image& target, juce::Rectangle<int> area)
{
    juce::Graphics g(target);
    g.reduceClipRegion(area);
    view.paintEntireComponent(g, true);
}

void playViewFirstPaint(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BenchFolder folder;
    auto processor = std::make_unique<ZEFAudioProcessor>();
    juce::Image target(juce::Image::ARGB, 1024, 768, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
        PlayComponent view;
        view.bindProcessor(*processor);
        paintArea(view, target, view.getLocalBounds());
        benchmark::DoNotOptimize(target.getPixelAt(0, 0));
    }
}

void playViewOneSecond(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BenchFolder folder;
    auto processor = std::make_unique<ZEFAudioProcessor>();
    double clockMs = 0.0;
    PlayComponent view;
    view.setVisible(true);
    view.bindProcessor(*processor, [&] { return clockMs; });
    view.getKnobRuntime()->stopTimer();
    view.getPanel().getRuntime()->stopTimer();
    juce::Image target(juce::Image::ARGB, 1024, 768, true, juce::SoftwareImageType());
    paintArea(view, target, view.getLocalBounds());
    auto& engine = processor->getEngine();
    const int parameter = engine.moduleStart[3]; // delay time
    int value = 0;
    for (auto _ : state)
    {
        for (int tick = 0; tick < 100; ++tick)
        {
            clockMs += 10.0;
            view.getPanel().getRuntime()->timerCallback();
            paintArea(view, target, view.getPanel().getBounds());
            if (tick % 10 == 0 || tick % 10 == 3 || tick % 10 == 6)
            {
                value = (value + 7) % 100;
                engine.setParameter(parameter, value);
                view.getKnobRuntime()->timerCallback();
                paintArea(view, target, view.getKnob(4).getBounds());
            }
        }
        benchmark::DoNotOptimize(target.getPixelAt(0, 0));
    }
}
} // namespace

BENCHMARK(playViewFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(playViewOneSecond)->Unit(benchmark::kMillisecond);
