#pragma once

#include "tests/support/gui/ToolkitTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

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

/** Every component of type T below root, depth first. */
template <typename T> std::vector<T*> findAllBelow(juce::Component& root)
{
    std::vector<T*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        const auto below = findAllBelow<T>(*child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}
