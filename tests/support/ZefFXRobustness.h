#pragma once

#include "engine/ZefFX.h"

#include <functional>
#include <memory>
#include <vector>

/** One shared check for every engine block: drive it at each parameter's
    minimum, default and maximum (one parameter at a time, and all together),
    at several output rates, with silence, full-scale square waves, random
    noise and single impulses, and require finite output without subnormal
    numbers and below a level bound. Failures are reported as GoogleTest
    failures naming the case. */
struct ZefFXRobustness
{
    std::vector<double> sampleRates{22050.0, 44100.0, 48000.0, 96000.0, 384000.0};
    /** Length of each run in seconds of output. */
    double seconds = 0.25;
    /** Largest magnitude any output sample may reach. */
    float maxLevel = 8.0f;

    using Factory = std::function<std::unique_ptr<ZefFX>()>;

    /** Runs every case on fresh blocks made by the factory. */
    void run(const Factory& makeBlock) const;
};
