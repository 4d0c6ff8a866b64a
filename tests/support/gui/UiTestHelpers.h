#pragma once

#include "tests/support/gui/ToolkitTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The first visible text button below root with this text, or null. */
inline juce::TextButton* findTextButton(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            if (button->isVisible() && button->getButtonText() == text)
                return button;
        if (auto* found = findTextButton(*child, text))
            return found;
    }
    return nullptr;
}

/** Clicks the middle of a component shown in the test window. */
inline void clickOn(toolkittest::TestWindow& window, juce::Component& target)
{
    window.click(target, target.getLocalBounds().getCentre());
}
