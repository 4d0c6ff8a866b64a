/*
 * Checks that a note-on given straight to the shared MidiKeyboardState repaints that key's area
 * although the keyboard's own juce::Timer is not running.
 */
#include "ui/toolkit/FramePacedKeyboard.h"

#include "tests/support/gui/ToolkitTestSupport.h"

#include <gtest/gtest.h>

TEST(FramePacedKeyboard, ANotePlayedElsewhereLightsItsKeyWithoutTheKeyboardsOwnTimer)
{
    juce::MidiKeyboardState state;
    FramePacedKeyboard keyboard(state, juce::MidiKeyboardComponent::horizontalKeyboard);
    keyboard.setBounds(0, 0, 480, 48);
    keyboard.setVisible(true);
    EXPECT_FALSE(((juce::Timer&)keyboard).isTimerRunning());

    auto& repaints = toolkittest::RepaintCounter::attachTo(keyboard);
    toolkittest::pump(30);
    // Drops the repaints of the first showing, so that the count below comes from the note.
    repaints.reset();
    state.noteOn(1, 60, 1.0f);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return repaints.count > 0; }));
    EXPECT_TRUE(repaints.area.intersects(keyboard.getRectangleForKey(60).toNearestInt()));
}
