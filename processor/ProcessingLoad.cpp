#include "processor/ProcessingLoad.h"

void ProcessingLoad::reset(double sampleRate, int samplesPerBlock) noexcept
{
    load.store(0.0);
    overruns.store(0);
    msPerSample.store(sampleRate > 0.0 && samplesPerBlock > 0 ? 1000.0 / sampleRate : 0.0);
}

void ProcessingLoad::addBlock(double elapsedMs, int numSamples) noexcept
{
    // Only the audio thread writes; the flag keeps a reset on the preparing
    // thread from tearing an update, and whoever finds it taken skips.
    if (updating.exchange(true, std::memory_order_acquire))
        return;
    const double realTime = msPerSample.load(std::memory_order_relaxed) * numSamples;
    if (realTime != 0.0)
    {
        const double current = load.load(std::memory_order_relaxed);
        load.store(current + smoothing * (elapsedMs / realTime - current), std::memory_order_relaxed);
        if (elapsedMs > realTime)
            overruns.fetch_add(1, std::memory_order_relaxed);
    }
    updating.store(false, std::memory_order_release);
}
