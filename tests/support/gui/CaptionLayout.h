#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

/** Checks of a view's captions as the framework draws them. */
namespace toolkittest
{
/** Walks the showing Labels under root (not those inside a combo box, slider
    or text editor, which draw their own text) and lays out each text as the
    look and feel's label drawing does: the label's font, its border, its
    justification, one line per font height and its minimum horizontal scale.
    Returns one line per fault: a text that does not fit its box whole
    (shortened with an ellipsis, or its letters cut at the box's edge), and
    any two captions that run together: side by side closer than one and a
    half word spaces of their font, or one above the other with touching
    lines. Empty when every caption reads whole and apart. */
std::vector<std::string> captionFaults(juce::Component& root);

/** A label's text as the look and feel's label drawing lays it out (see
    captionFaults): the characters drawn and the area their ink covers, in the
    label's coordinates (empty without text). */
struct DrawnCaption
{
    juce::String shown;
    juce::Rectangle<float> ink;
};
DrawnCaption drawnCaption(juce::Label& label);
} // namespace toolkittest
