// Means most under ThreadSanitizer (CI runs it there): the audio thread
// changes programs while the views' change pumps run on the message thread.
#include "tests/ui/editors/EditorTestView.h"

#include <atomic>

using namespace vlm::test;

// Two views with running timers share one processor while another thread sends it 400 program
// changes; in the end both must show the last one.
TEST_F(EditorTest, StressProgramChangesFromTheAudioThreadDuringPumpPasses)
{
    EditorTestView first(*processor, true), second(*processor, true);
    constexpr int changes = 400;
    // For 400 changes this is 399 * 7 = 2793, and 2793 % 128 = 105, so the display should begin
    // with "105".
    constexpr int lastProgram = (changes - 1) * 7 % 128;

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize(256);
            for (int k = 0; k < changes; ++k)
            {
                midi.clear();
                // The sample position stays below 200, inside the 256-sample block.
                midi.addEvent(juce::MidiMessage::programChange(1, k * 7 % 128), k % 200);
                buffer.clear();
                processor->processBlock(buffer, midi);
                if (k % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // A change that met a program write waits for the next block.
            midi.clear();
            // At least one block without events is run, then more until no change is pending; done
            // is set only after that.
            do
            {
                buffer.clear();
                processor->processBlock(buffer, midi);
            } while (processor->getEngine().hasPendingProgramChange());
            done.store(true);
        });

    // The message loop has to keep turning here, or the views' timers could not run against the
    // audio thread.
    while (!done.load())
        toolkittest::pump(10);
    audio.join();
    // The last change may still be waiting for a pass, so both displays get time to settle before
    // the exact checks.
    toolkittest::pumpUntil([&] { return first.displayText().startsWith(juce::String(lastProgram).paddedLeft('0', 3)) &&
                                     second.displayText() == first.displayText(); }); // passes of both timers

    EXPECT_EQ(processor->getCurrentProgram(), lastProgram);
    const auto line =
        juce::String(lastProgram).paddedLeft('0', 3) + ":" + processor->getProgramName(lastProgram);
    EXPECT_EQ(first.displayText(), line);
    EXPECT_EQ(second.displayText(), first.displayText());
    EXPECT_EQ(first.knob.getValue(), engine().getParameter(EditorTestView::knobParameter));
    EXPECT_EQ(second.knob.getValue(), engine().getParameter(EditorTestView::knobParameter));
    EXPECT_EQ(processor->getSoundFontLibrary()->getEditAssignment().program, lastProgram);
}
