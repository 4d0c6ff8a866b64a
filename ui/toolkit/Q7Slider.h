#pragma once

#include "ui/toolkit/Q7LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace q7juce
{
/** A slider with an editable value box below it (a Q7Label); touching the
    slider itself while the value is being edited discards the edit. */
class Q7Slider : public juce::Slider
{
public:
    explicit Q7Slider(const juce::String& componentName);
    ~Q7Slider() override;

    /** Kept for the settings pages, which pass the component an on-screen
        keyboard would attach to; it changes nothing here. */
    void setKeyboardParentProvider(std::function<juce::Component*()> provider);
    /** The provider set last; an empty function until one is set. */
    const std::function<juce::Component*()>& getKeyboardParentProvider() const noexcept
    {
        return keyboardParentProvider;
    }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void discardValueEdit();

    std::unique_ptr<Q7LookAndFeel> lookAndFeel;
    std::function<juce::Component*()> keyboardParentProvider;
};
} // namespace q7juce
