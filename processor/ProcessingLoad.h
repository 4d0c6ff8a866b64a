#pragma once

#include <atomic>
#include <cstdint>

/** How much of a block's real time rendering takes, smoothed over blocks, and
    how often a block took longer than its real time. The audio thread
    measures; views read the load on their timers. */
class ProcessingLoad
{
public:
    /** Forgets the measurement; the rate gives each sample's real time. */
    void reset(double sampleRate, int samplesPerBlock) noexcept;

    /** A block of numSamples took elapsedMs to render. A contended update is
        skipped. Measured against the block's own length: hosts may send
        shorter blocks than they prepared for. */
    void addBlock(double elapsedMs, int numSamples) noexcept;

    double getLoad() const noexcept { return load.load(std::memory_order_relaxed); }
    int getOverruns() const noexcept { return overruns.load(std::memory_order_relaxed); }

private:
    static constexpr double smoothing = 0.2;

    std::atomic<double> load{0.0};
    std::atomic<int> overruns{0};
    std::atomic<bool> updating{false};
    std::atomic<double> msPerSample{0.0};
};
