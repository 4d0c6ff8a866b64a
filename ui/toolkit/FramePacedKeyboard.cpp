/*
 * Stops the timer the base class starts for its key check and calls that timer's callback from a
 * FrameTimer instead, so the check itself stays the framework's.
 */
#include "ui/toolkit/FramePacedKeyboard.h"

// Runs the framework's check as often as the keyboard runs it on its own.
class FramePacedKeyboard::KeyStateCheck : public FrameTimer
{
public:
    static constexpr int intervalMs = 50;

    explicit KeyStateCheck(FramePacedKeyboard& keyboardToCheck)
        : FrameTimer(keyboardToCheck), keyboard(keyboardToCheck)
    {
        startTimer(intervalMs);
    }

    void timerCallback() override { keyboard.frameworkTimer().timerCallback(); }

private:
    FramePacedKeyboard& keyboard;
};

FramePacedKeyboard::FramePacedKeyboard(juce::MidiKeyboardState& state, Orientation orientation)
    : juce::MidiKeyboardComponent(state, orientation)
{
    // The base constructor has already started this timer; left running, it would repeat the check
    // beside the paced one.
    frameworkTimer().stopTimer();
    keyStateCheck = std::make_unique<KeyStateCheck>(*this);
}

FramePacedKeyboard::~FramePacedKeyboard()
{
    keyStateCheck.reset();
}

juce::Timer& FramePacedKeyboard::frameworkTimer() noexcept
{
    return (juce::Timer&)*this;
}
