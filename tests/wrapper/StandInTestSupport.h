#pragma once

#include "platform/audiounit/AudioUnitStandInFormat.h"
#include "platform/audiounit/AudioUnitStandInInstance.h"
#include "processor/InstrumentAudioComponent.h"
#include "processor/ZEFAudioProcessor.h"
#include "tests/support/CloudStandInFolders.h"
#include "tests/support/MessagePump.h"
#include "tests/wrapper/InstalledInstrument.h"

#include <gtest/gtest.h>

#include <memory>

namespace vlm::test
{
/** What a creation request's completion received, once it ran. */
struct CreationOutcome
{
    bool completed = false;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

/** Every test of the hosting layer keeps its data and its component folder
    in temporary folders, and leaves the creation hooks as it found them. */
class StandInTest : public ::testing::Test
{
protected:
    CloudStandInFolders folders;
    InstalledInstrument component;

    StandInTest() { registerInstrumentAudioComponent(); }

    void TearDown() override
    {
        AudioUnitStandInFormat::setCreationMode(AudioUnitStandInFormat::CreationMode::complete);
    }

    /** The instrument an instance hosts. */
    static ZEFAudioProcessor& instrumentIn(AudioUnitStandInInstance& instance)
    {
        return dynamic_cast<ZEFAudioProcessor&>(instance.getInstrument());
    }

    /** Asks the manager's format for the instrument, as a host does. */
    static std::shared_ptr<CreationOutcome> request(juce::AudioPluginFormatManager& manager,
                                                    double sampleRate = 44100.0, int blockSize = 512)
    {
        auto outcome = std::make_shared<CreationOutcome>();
        manager.createPluginInstanceAsync(AudioUnitStandInFormat::describeInstrument(), sampleRate, blockSize,
                                          [outcome](std::unique_ptr<juce::AudioPluginInstance> instance,
                                                    const juce::String& error)
                                          {
                                              outcome->completed = true;
                                              outcome->instance = std::move(instance);
                                              outcome->error = error;
                                          });
        return outcome;
    }

    static std::unique_ptr<juce::AudioPluginFormatManager> makeManager()
    {
        auto manager = std::make_unique<juce::AudioPluginFormatManager>();
        manager->addFormat(new AudioUnitStandInFormat());
        return manager;
    }

    /** The installed instrument, created and delivered. */
    static std::unique_ptr<AudioUnitStandInInstance> createInstrument(double sampleRate = 44100.0,
                                                                      int blockSize = 512)
    {
        auto manager = makeManager();
        auto outcome = request(*manager, sampleRate, blockSize);
        pumpUntil([&] { return outcome->completed; });
        EXPECT_NE(outcome->instance, nullptr) << outcome->error;
        return std::unique_ptr<AudioUnitStandInInstance>(
            dynamic_cast<AudioUnitStandInInstance*>(outcome->instance.release()));
    }
};
} // namespace vlm::test
