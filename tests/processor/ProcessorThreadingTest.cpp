// These tests mean most under ThreadSanitizer (CI runs them there): the host's
// threads, the audio thread and the message thread meet in the processor.
#include "processor/ParameterMessages.h"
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
