#pragma once

#include "ui/toolkit/FrameTimer.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

/** The framework's on-screen keyboard, with its check for notes played
    elsewhere (20 times a second) paced by its window's refreshes instead of a
    timer of its own: an idle window then wakes the process no more often
    than its refreshes do. It looks and behaves as juce::MidiKeyboardComponent. */
class FramePacedKeyboard : public juce::MidiKeyboardComponent
{
public:
    FramePacedKeyboard(juce::MidiKeyboardState& state, Orientation orientation);
    ~FramePacedKeyboard() override;

private:
    class KeyStateCheck;

    /** The keyboard's own timer, whose callback repaints the keys whose
        state changed since the last one. The framework derives the keyboard
        from juce::Timer privately; a C-style cast reaches that base. */
    juce::Timer& frameworkTimer() noexcept;

    std::unique_ptr<KeyStateCheck> keyStateCheck;
};
