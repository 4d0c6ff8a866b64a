#include "processor/ProcessingLoad.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <chrono>
#include <thread>

using vlm::test::ProcessorTest;

namespace
{
/** Renders each span far slower than its real time. */
class SlowProcessor : public ZEFAudioProcessor
{
protected:
    void renderEngine(float* left, float* right, int numSamples) noexcept override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ZEFAudioProcessor::renderEngine(left, right, numSamples);
    }
};
} // namespace

TEST(ProcessingLoad, SmoothsEachBlocksShareOfItsRealTimeAndCountsOverruns)
{
    ProcessingLoad load;
    load.reset(48000.0, 480); // 480 samples: 10 ms

    const struct
    {
        double elapsedMs;
        int samples;
        double expectedLoad;
        int expectedOverruns;
    } blocks[] = {
        {5.0, 480, 0.1, 0},      // half the real time, a fifth of the way there
        {5.0, 480, 0.18, 0},     // and a fifth of the rest
        {15.0, 480, 0.444, 1},   // longer than the block: an overrun
        {2.5, 240, 0.4552, 1},   // a shorter block than prepared, at its own length
        {10.0, 480, 0.56416, 1}, // exactly the real time is no overrun
        {7.0, 0, 0.56416, 1},    // an empty block has no real time to measure
    };
    for (const auto& b : blocks)
    {
        load.addBlock(b.elapsedMs, b.samples);
        EXPECT_NEAR(load.getLoad(), b.expectedLoad, 1e-9) << b.elapsedMs << " ms, " << b.samples;
        EXPECT_EQ(load.getOverruns(), b.expectedOverruns) << b.elapsedMs << " ms, " << b.samples;
    }

    load.reset(44100.0, 512);
    EXPECT_EQ(load.getLoad(), 0.0);
    EXPECT_EQ(load.getOverruns(), 0);

    load.reset(0.0, 512); // not prepared: nothing is measured
    load.addBlock(50.0, 512);
    EXPECT_EQ(load.getLoad(), 0.0);
    EXPECT_EQ(load.getOverruns(), 0);
}

TEST_F(ProcessorTest, ThePluginMeasuresItsBlocksAndThePreparationStartsAfresh)
{
    auto plugin = makeProcessor<SlowProcessor>(juce::AudioProcessor::wrapperType_VST3);
    prepare(*plugin, 48000.0, 64); // 64 samples: 1.3 ms, far less than the render's 5 ms
    render(*plugin, 64);
    EXPECT_GE(plugin->getProcessingLoad(), 0.2 * 5.0 / (64 / 48.0)); // a fifth of at least 3.75 block times
    EXPECT_EQ(plugin->getProcessingOverruns(), 1);

    render(*plugin, 0);
    EXPECT_EQ(plugin->getProcessingOverruns(), 1) << "an empty block is not measured";

    prepare(*plugin, 48000.0, 64);
    EXPECT_EQ(plugin->getProcessingLoad(), 0.0);
    EXPECT_EQ(plugin->getProcessingOverruns(), 0);
}

TEST_F(ProcessorTest, TheStandaloneApplicationLeavesTheMeasurementToItsDevice)
{
    auto standalone = makeProcessor<SlowProcessor>(juce::AudioProcessor::wrapperType_Standalone);
    prepare(*standalone, 48000.0, 64);
    render(*standalone, 64);
    EXPECT_EQ(standalone->getProcessingLoad(), 0.0);
    EXPECT_EQ(standalone->getProcessingOverruns(), 0);
}
