#pragma once

#include "ui/toolkit/Q7AlertComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm::test
{
/** The alert still open over a component (one of its children), or null. */
inline q7juce::Q7AlertComponent* alertOver(juce::Component& covered)
{
    for (auto* child : covered.getChildren())
        if (auto* alert = dynamic_cast<q7juce::Q7AlertComponent*>(child))
            if (!alert->isClosed())
                return alert;
    return nullptr;
}
} // namespace vlm::test
