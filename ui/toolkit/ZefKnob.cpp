#include "ui/toolkit/ZefKnob.h"

#include <cmath>

namespace
{
/** The multiple of step nearest to value, halves away from zero. The quotient
    is taken at the step's own float precision, so that a value halfway
    between two multiples of 0.1f counts as a half and not as a hair below. */
double nearestMultiple(double value, float step)
{
    return (double)std::round((float)(value / step)) * (double)step;
}
} // namespace

ZefKnob::ZefKnob(const juce::String& componentName) : juce::Slider(componentName)
{
    setSliderStyle(RotaryVerticalDrag);
    setTextBoxStyle(NoTextBox, true, 0, 0);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
}

ZefKnob::~ZefKnob()
{
    listeners.clear();
}

void ZefKnob::mouseDown(const juce::MouseEvent& e)
{
    for (auto* listener : listeners)
        listener->knobPressed(this);
    juce::Slider::mouseDown(e);
}

bool ZefKnob::keyPressed(const juce::KeyPress& key)
{
    int direction = 0;
    if (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::rightKey))
        direction = 1;
    else if (key.isKeyCode(juce::KeyPress::downKey) || key.isKeyCode(juce::KeyPress::leftKey))
        direction = -1;
    else
        return false;

    const auto mods = key.getModifiers();
    const bool fine = mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
    const float step = fine ? fineStepSize : stepSize;
    if (!(step > 0.0f))
        return true; // a knob without a step ignores the arrows but still owns them
    // Onto the step grid first, then one step on.
    setValue(nearestMultiple(getValue(), step) + direction * (double)step, juce::sendNotificationAsync);
    return true;
}

void ZefKnob::focusGained(FocusChangeType)
{
    repaint(); // the look-and-feel draws the focus ring
}

void ZefKnob::focusLost(FocusChangeType)
{
    repaint();
}

double ZefKnob::snapValue(double attemptedValue, DragMode)
{
    if (!(fineStepSize > 0.0f))
        return attemptedValue;
    return nearestMultiple(attemptedValue, fineStepSize);
}
