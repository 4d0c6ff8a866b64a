#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a view that is not built yet shows in its place: the view's name,
    its program line and, when it has one, the button that switches to
    another view. The views of each layout start as such stand-ins and grow
    their real controls in place. The label and the button sit at fixed
    design positions: name at (32, 32), program line at (32, 80) and the
    button at (32, 140, 240, 40). */
class ZefViewStandIn : public juce::Component
{
public:
    static juce::Rectangle<int> buttonBounds() { return {32, 140, 240, 40}; }

    /** An empty button text leaves the button out. */
    ZefViewStandIn(const juce::String& viewName, const juce::String& buttonText);

    void resized() override;

    juce::Label name;
    /** The program line; the view writes it (as its display line). */
    juce::Label programLine;
    juce::TextButton switchButton;
};
