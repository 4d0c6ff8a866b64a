// One 10 ms tick of the front panel's runtime with the repaint of the whole
// panel it ends with, drawn by the software renderer at scale 1 and 2 (a
// window's repaint of the panel's 1024 x 384 units). The goal is under 3 ms
// at scale 1 on one core. Needs a display (run under xvfb-run).

#include "processor/ZEFAudioProcessor.h"
#include "ui/panel/view/RerComponent.h"
#include "ui/panel/view/RerComponentRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
void frontPanelTick(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("vlm-panel-bench", "");
    folder.createDirectory();
    setenv("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    {
        auto processor = std::make_unique<ZEFAudioProcessor>();
        auto panel = std::make_unique<RerComponent>();
        panel->setVisible(true);
        double clockMs = 0.0;
        panel->setRuntime(std::make_unique<RerComponent::Runtime>(*panel, *processor, [&] { return clockMs; }));
        const float scale = (float)state.range(0);
        juce::Image target(juce::Image::ARGB, (int)(1024 * scale), (int)(384 * scale), true,
                           juce::SoftwareImageType());
        for (auto _ : state)
        {
            clockMs += 10.0;
            panel->getRuntime()->timerCallback();
            juce::Graphics g(target);
            g.addTransform(juce::AffineTransform::scale(scale));
            panel->paintEntireComponent(g, true);
            benchmark::DoNotOptimize(target.getPixelAt(0, 0));
        }
        panel.reset();
    }
    folder.deleteRecursively();
}
} // namespace

BENCHMARK(frontPanelTick)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
