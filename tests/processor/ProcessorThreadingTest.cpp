// These tests mean most under ThreadSanitizer (CI runs them there): the host's
// threads, the audio thread and the message thread meet in the processor.
#include "processor/ParameterMessages.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/support/AllocationCounter.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <atomic>
#include <thread>

using vlm::test::ProcessorTest;

namespace
{
/** Renders blocks on its own thread, with program changes and NRPN edits,
    until stopped. */
class AudioThread
{
public:
    explicit AudioThread(ZEFAudioProcessor& processor)
        : thread(
              [this, &processor]
              {
                  juce::AudioBuffer<float> buffer(2, 256);
                  juce::MidiBuffer midi;
                  midi.ensureSize(2048);
                  int round = 0;
                  while (!stop.load())
                  {
                      midi.clear();
                      midi.addEvent(juce::MidiMessage::programChange(1, round % 16), 0);
                      for (const auto& m : vlm::parameterMessage::nrpn(vlm::parameterMessage::flatMsb, 20, round % 100))
                          midi.addEvent(juce::MidiMessage(m[0], m[1], m[2]), 64);
                      midi.addEvent(juce::MidiMessage::noteOn(1, 60 + round % 5, 0.8f), 128);
                      buffer.clear();
                      processor.processBlock(buffer, midi);
                      ++round;
                      blocks.store(round);
                  }
              })
    {
    }

    ~AudioThread()
    {
        stop.store(true);
        thread.join();
    }

    std::atomic<int> blocks{0};

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};
} // namespace

TEST_F(ProcessorTest, ThreadsOfHostAudioAndMessagesMeetSafely)
{
    auto processor = makeProcessor();
    prepare(*processor, 48000.0, 256);
    std::atomic<bool> hostDone{false};
    {
        AudioThread audio(*processor);
        std::thread host(
            [&]
            {
                for (int round = 0; round < 300; ++round)
                {
                    auto& parameter = processor->getHostParameter(round % 124);
                    parameter.setValueNotifyingHost(static_cast<float>(round % 11) / 10.0f);
                }
                hostDone.store(true);
            });
        // The message thread injects MIDI and echoes edits meanwhile.
        int round = 0;
        while (!hostDone.load() || audio.blocks.load() < 50)
        {
            processor->injectMidiMessage(0xB0, 2, static_cast<std::uint8_t>(round % 128));
            processor->sendParameterToDevice(round % 124);
            processor->sendGlobalParameterToDevice(round % 31);
            processor->getEngine().deliverPendingChanges();
            vlm::test::pumpFor(1);
            ++round;
        }
        host.join();
    }
    vlm::test::pumpFor(20);
    SUCCEED();
}

TEST_F(ProcessorTest, ThreadsLoadingStatesAndBanksWhileProgramsChange)
{
    auto processor = makeProcessor();
    prepare(*processor, 48000.0, 256);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    {
        AudioThread audio(*processor);
        std::atomic<bool> hostDone{false};
        std::thread host(
            [&]
            {
                for (int round = 0; round < 40; ++round)
                    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                hostDone.store(true);
            });
        while (!hostDone.load() || audio.blocks.load() < 50)
        {
            processor->loadUserPresets(true);
            processor->getEngine().deliverPendingChanges();
            vlm::test::pumpFor(1);
        }
        host.join();
    }
    vlm::test::pumpFor(50); // the posted library reloads run here
    SUCCEED();
}

TEST_F(ProcessorTest, AHostThreadBuildsAndDestroysTheInstrumentAsTheMessageThreadWould)
{
    // As the framework's VST3 client on Linux does: the host's thread makes
    // and deletes the instrument while the client's message thread runs. A
    // part made or torn down off the message thread fails the test through
    // the framework's assertions.
    std::unique_ptr<ZEFAudioProcessor> processor;
    std::atomic<bool> built{false};
    std::thread builder(
        [&]
        {
            processor = makeProcessor(juce::AudioProcessor::wrapperType_VST3);
            built.store(true);
        });
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return built.load(); }));
    builder.join();

    ASSERT_NE(processor->getSoundFontLibrary(), nullptr);
    // The factory bank's and program 0's announcements reached the processor
    // at once, as on the message thread, rather than waiting for a change pump.
    EXPECT_EQ(processor->getProgramChangeCount(), 2u);

    std::atomic<bool> destroyed{false};
    std::thread destroyer(
        [&]
        {
            processor.reset();
            destroyed.store(true);
        });
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return destroyed.load(); }));
    destroyer.join();
}

TEST_F(ProcessorTest, ExtSourceAutomatedOnTheAudioThreadReloadsOnTheMessageThreadWithoutAllocating)
{
    auto processor = makeProcessor();
    prepare(*processor, 48000.0, 256);
    auto* library = processor->getSoundFontLibrary();
    const auto file = installSoundFont(*processor, vlm::test::timGm6mb);
    library->setEditAssignment({0, file.getFileName(), 0, true, false});
    library->copyProgramAssignment(0, 0);

    long allocations = -1;
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            processor->processBlock(buffer, midi);
            // What a VST3 client does with a parameter change that arrives
            // with the block.
            auto& source = processor->getHostParameter(8);
            const float soundFont = source.convertTo0to1(2.0f);
            const AllocationCounter counter;
            source.setValue(soundFont);
            processor->parameterValueChanged(8, soundFont);
            allocations = counter.count();
        });
    audio.join();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(processor->getEngine().getParameter(8), 2);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return library->getLoadState() == ZefSoundFontLibrary::LoadState::Loaded; }));
}
