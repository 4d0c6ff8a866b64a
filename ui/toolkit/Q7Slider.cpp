/*
 * Wraps a juce::Slider with its own look-and-feel and a text box below. Presses, drags and wheel
 * moves first discard an open edit in the box, then go to the framework's slider.
 */
#include "ui/toolkit/Q7Slider.h"

#include "ui/toolkit/Q7Label.h"

namespace q7juce
{
Q7Slider::Q7Slider(const juce::String& componentName)
    : juce::Slider(componentName), lookAndFeel(std::make_unique<Q7LookAndFeel>())
{
    setLookAndFeel(lookAndFeel.get());
    setTextBoxStyle(TextBoxBelow, false, 80, 30);
}

Q7Slider::~Q7Slider()
{
    // The look-and-feel is a member, destroyed before the base slider, so the slider must let go
    // of it first.
    setLookAndFeel(nullptr);
    lookAndFeel.reset();
}

void Q7Slider::setKeyboardParentProvider(std::function<juce::Component*()> provider)
{
    keyboardParentProvider = std::move(provider);
}

void Q7Slider::discardValueEdit()
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<Q7Label*>(child); label != nullptr && label->isEditing())
        {
            // Returning right after this call ends the walk over the children, even if closing the
            // edit changes them.
            label->stopCustomEditing(false);
            return;
        }
}

void Q7Slider::mouseDown(const juce::MouseEvent& e)
{
    discardValueEdit();
    juce::Slider::mouseDown(e);
}

void Q7Slider::mouseDrag(const juce::MouseEvent& e)
{
    discardValueEdit();
    juce::Slider::mouseDrag(e);
}

void Q7Slider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    discardValueEdit();
    juce::Slider::mouseWheelMove(e, wheel);
}
} // namespace q7juce
