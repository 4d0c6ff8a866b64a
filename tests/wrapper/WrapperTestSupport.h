#pragma once

#include "processor/ZEFAudioProcessor.h"
#include "tests/wrapper/ParameterRecorder.h"
#include "tests/wrapper/StandInTestSupport.h"
#include "wrapper/YSK3_WrapperAudioProcessor.h"

#include <memory>
#include <thread>
#include <vector>

namespace vlm::test
{
/** The wrapper as a plug-in client makes it, with the instrument installed
    in a temporary component folder. */
class WrapperTest : public StandInTest
{
protected:
    static std::unique_ptr<YSK3_WrapperAudioProcessor> makeWrapper(
        juce::AudioProcessor::WrapperType client = juce::AudioProcessor::wrapperType_VST3)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(client);
        auto wrapper = std::make_unique<YSK3_WrapperAudioProcessor>(client);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        return wrapper;
    }

    static bool waitUntilLoaded(YSK3_WrapperAudioProcessor& wrapper)
    {
        return pumpUntil([&] { return wrapper.getLoadState() != YSK3_WrapperAudioProcessor::loading; });
    }

    /** A wrapper whose instrument is ready. */
    static std::unique_ptr<YSK3_WrapperAudioProcessor> makeReadyWrapper(
        juce::AudioProcessor::WrapperType client = juce::AudioProcessor::wrapperType_VST3)
    {
        auto wrapper = makeWrapper(client);
        EXPECT_TRUE(waitUntilLoaded(*wrapper));
        EXPECT_EQ(wrapper->getLoadState(), YSK3_WrapperAudioProcessor::ready);
        return wrapper;
    }

    /** Holds creations, makes the wrapper and waits until its request is
        held. */
    static std::unique_ptr<YSK3_WrapperAudioProcessor> makeLoadingWrapper(
        juce::AudioProcessor::WrapperType client = juce::AudioProcessor::wrapperType_VST3)
    {
        AudioUnitStandInFormat::setCreationMode(AudioUnitStandInFormat::CreationMode::hold);
        auto wrapper = makeWrapper(client);
        EXPECT_TRUE(pumpUntil([] { return AudioUnitStandInFormat::countHeldCreations() == 1; }));
        return wrapper;
    }

    static ZEFAudioProcessor& instrumentOf(YSK3_WrapperAudioProcessor& wrapper)
    {
        return instrumentIn(dynamic_cast<AudioUnitStandInInstance&>(*wrapper.getHostedInstance()));
    }

    /** One block of the given size through the wrapper. */
    static void runBlock(YSK3_WrapperAudioProcessor& wrapper, int numSamples = 256)
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        wrapper.processBlock(buffer, midi);
    }

    /** One block on a thread of its own, as a host's audio thread runs it
        while an editor's timers run on the message thread. */
    static void runBlockOnAudioThread(YSK3_WrapperAudioProcessor& wrapper)
    {
        std::thread audio([&] { runBlock(wrapper); });
        audio.join();
    }

    /** What the next block hands back to the instrument after changes the
        host heard; checks that nothing more travels either way after it. */
    static std::vector<ParameterRecorder::Report> takeRelayedBack(YSK3_WrapperAudioProcessor& wrapper,
                                                                  ParameterRecorder& hostSide,
                                                                  ParameterRecorder& instrumentSide)
    {
        instrumentSide.takeReports();
        runBlockOnAudioThread(wrapper);
        auto back = instrumentSide.takeReports();
        vlm::test::flushMessages();
        runBlockOnAudioThread(wrapper);
        EXPECT_TRUE(hostSide.takeReports().empty());
        EXPECT_TRUE(instrumentSide.takeReports().empty());
        return back;
    }
};
} // namespace vlm::test
