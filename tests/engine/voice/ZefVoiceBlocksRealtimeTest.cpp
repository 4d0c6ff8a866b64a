#include "engine/voice/ZefBiquadFilter.h"
#include "engine/voice/ZefFilter.h"
#include "engine/voice/ZefFilterTables.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefPcm.h"
#include "engine/voice/ZefPcmOsc.h"
#include "engine/voice/ZefPreLpfPeak.h"
#include "engine/voice/ZefSampledWaves.h"
#include "engine/voice/ZefVco.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

// Everything the voice does per sample, per note and per set-up on the audio
// thread with these blocks, run under an allocation counter.
TEST(ZefVoiceBlocks, NothingOnTheAudioThreadAllocates)
{
    const auto flute = ZefSampledWaves::get(ZefSampledWaves::panFlute);
    const ZefPcm wave(flute.image, flute.size, flute.fadeIn, flute.fadeOut);
    ZefInterpolator ramps;
    ramps.tick(); // the test thread is the ticking thread from here on
    ZefFilter filter;
    filter.setInterpolator(&ramps);
    ZefVco vco;
    const float saw = 0.4f, triangle = 0.5f, pulse = 0.35f, width = 0.6f;
    for (int c = 0; c < 2; ++c)
    {
        vco.sawGainInput[c] = &saw;
        vco.triangleGainInput[c] = &triangle;
        vco.pulseGainInput[c] = &pulse;
        vco.pulseWidthInput[c] = &width;
    }
    ZefPcmOsc::Voice voices[ZefPcmOsc::numVoices];
    ZefBiquadFilter decimation;
    ZefPreLpfPeak peak;
    float pole[ladderTableSize], phaseComp[ladderTableSize];

    float sink = 0.0f;
    const AllocationCounter counter;
    for (int block = 0; block < 8; ++block)
    {
        // Set-up and parameter changes that may arrive on the audio thread.
        const double rate = block % 2 == 0 ? 44100.0 : 48000.0;
        buildLadderTables(pole, phaseComp, rate, rate * 4);
        filter.setSampleRate(rate);
        filter.setType(block % 4);
        filter.setAllpassFrequency(0.1f * static_cast<float>(block));
        filter.bandPassFreq = 300.0f + 50.0f * static_cast<float>(block);
        filter.calcBpfCoefficients();
        decimation.rate = rate * 4;
        decimation.calcCoefficients();
        peak.prepare(rate);

        // A note: release the sounding voice, start the next one.
        voices[block % 4].release(static_cast<float>(rate));
        voices[(block + 1) % 4].start(&wave, 60.0f + static_cast<float>(block), static_cast<float>(rate));

        for (int n = 0; n < 2000; ++n)
        {
            const bool sync = vco.phase[1] + 0.013f >= 1.0f;
            const float fraction = sync ? (1.0f - vco.phase[1]) / 0.013f : 1.0f;
            float x = vco.renderSource<true>(0, sync, 0.0071f, fraction);
            x += vco.renderSource<false>(1, false, 0.013f, fraction);
            x = decimation.processSample(x);
            x = peak.process(x);
            for (auto& voice : voices)
            {
                if (sync)
                    voice.syncToZeroCrossing(fraction);
                x += voice.processOneSample();
            }
            filter.process(&x);
            ramps.tick();
            sink += x;
        }
    }
    EXPECT_EQ(counter.count(), 0);
    EXPECT_TRUE(std::isfinite(sink));
}

TEST(ZefVoiceBlocks, TheAllocationCounterSeesAllocations)
{
    const AllocationCounter counter;
    int* volatile p = new int(3); // volatile: the pair must not be optimised away
    delete p;
    EXPECT_EQ(counter.count(), 1);
}
