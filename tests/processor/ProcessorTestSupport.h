#pragma once

#include "processor/ZEFAudioProcessor.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "tests/support/CloudStandInFolders.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vlm::test
{
inline const juce::File timGm6mb("/usr/share/sounds/sf2/TimGM6mb.sf2");

/** Every processor test keeps its files in a temporary data folder and cloud
    stand-in, never the user's. */
class ProcessorTest : public ::testing::Test
{
protected:
    CloudStandInFolders folders;

    template <typename Processor = ZEFAudioProcessor>
    static std::unique_ptr<Processor> makeProcessor(
        juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
    {
        return makeProcessorOf<Processor>(type);
    }

    /** The same with the device link on the given MIDI ports. */
    template <typename Processor = ZEFAudioProcessor>
    static std::unique_ptr<Processor> makeProcessor(
        std::shared_ptr<vlm::MidiPorts> ports,
        juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
    {
        return makeProcessorOf<Processor>(type, std::move(ports));
    }

    template <typename Processor, typename... Arguments>
    static std::unique_ptr<Processor> makeProcessorOf(juce::AudioProcessor::WrapperType type,
                                                      Arguments&&... arguments)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(type);
        auto processor = std::make_unique<Processor>(std::forward<Arguments>(arguments)...);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    /** Copies a SoundFont into the library's folder and waits for the scan. */
    juce::File installSoundFont(ZEFAudioProcessor& processor, const juce::File& source)
    {
        auto* library = processor.getSoundFontLibrary();
        const auto target = library->getSoundFontFolder().getChildFile(source.getFileName());
        source.copyFileTo(target);
        library->rescanSoundFontFolder();
        pumpUntil([&] { return library->getInstalledFiles().contains(target); });
        return target;
    }

    /** A stereo block through processBlock with the given MIDI. */
    static juce::AudioBuffer<float> render(ZEFAudioProcessor& processor, int numSamples,
                                           juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        buffer.clear();
        processor.processBlock(buffer, midi);
        return buffer;
    }

    static void prepare(ZEFAudioProcessor& processor, double rate = 48000.0, int blockSize = 512)
    {
        processor.enableAllBuses();
        processor.setRateAndBufferSizeDetails(rate, blockSize);
        processor.prepareToPlay(rate, blockSize);
    }
};

/** Marks the views' first-run tutorials as seen. A view otherwise starts
    one 400 ms after its first layout, which on a loaded machine lands in the
    middle of a test and closes what the test opened. */
inline void markFirstRunTutorialsSeen(ZEFAudioProcessor& processor)
{
    for (const auto* id : {"ftue", "ftue_ls", "ftue_pt"})
        processor.addSeenTutorial(id);
}

/** A channel message of the length its status calls for. */
inline juce::MidiMessage shortMessage(int status, int data1, int data2 = 0)
{
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                                   static_cast<std::uint8_t>(data2)};
    return juce::MidiMessage(bytes, juce::MidiMessage::getMessageLengthFromFirstByte(bytes[0]));
}
} // namespace vlm::test
