/*
 * Reports controls and captions that share space on screen. A recursive walk turns the component
 * tree into a flat list of visible rectangles in the root's coordinates, clipped at each level,
 * and overlappingControls then intersects each pair once. Other components are only passed
 * through, so a panel does not count as overlapping what it holds.
 */
#include "tests/support/gui/ControlOverlaps.h"

#include "tests/support/gui/CaptionLayout.h"

namespace toolkittest
{
namespace
{
struct Placed
{
    juce::Component* component;
    juce::Rectangle<int> shown; // in root's coordinates
};

// A match ends the walk: the inner parts of a control, such as a combo box's label, are not
// compared with the control around them.
bool isControl(juce::Component& component)
{
    return dynamic_cast<juce::Button*>(&component) != nullptr ||
           dynamic_cast<juce::ComboBox*>(&component) != nullptr ||
           dynamic_cast<juce::Slider*>(&component) != nullptr ||
           dynamic_cast<juce::TextEditor*>(&component) != nullptr ||
           dynamic_cast<juce::ListBox*>(&component) != nullptr;
}

/** Below root, only what shows: a component hidden, or cut away by its
    parents, shows nothing of itself or its children. */
void collect(juce::Component& root, juce::Component& component, juce::Rectangle<int> visibleArea,
             std::vector<Placed>& placed)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible())
            continue;
        // Handed down as the children's visible area, so clipping adds up: in a parent showing x 0
        // to 100, a child at 80 that is 40 wide shows 80 to 100.
        const auto shown = root.getLocalArea(child, child->getLocalBounds()).getIntersection(visibleArea);
        if (shown.isEmpty())
            continue;
        if (auto* label = dynamic_cast<juce::Label*>(child))
        {
            // A caption takes the place its text is drawn in: its box may
            // reach under its neighbour where no letter stands.
            if (label->getText().trim().isEmpty() || label->findColour(juce::Label::textColourId).isTransparent())
                continue;
            // Rounded outwards to whole pixels: ink from 10.2 to 19.6 takes 10 to 20.
            const auto ink = root.getLocalArea(label, drawnCaption(*label).ink).getSmallestIntegerContainer();
            if (const auto inkShown = ink.getIntersection(shown); !inkShown.isEmpty())
                placed.push_back({child, inkShown});
        }
        else if (isControl(*child))
            placed.push_back({child, shown});
        else
            collect(root, *child, shown, placed);
    }
}

std::string describe(const juce::Component& component)
{
    juce::String text;
    if (auto* label = dynamic_cast<const juce::Label*>(&component))
        text = label->getText();
    else if (auto* button = dynamic_cast<const juce::Button*>(&component))
        text = button->getButtonText();
    else if (auto* combo = dynamic_cast<const juce::ComboBox*>(&component))
        text = combo->getText();
    // The dynamic type, in the compiler's own spelling, helps to identify sliders, text editors
    // and lists, whose text stays empty here.
    const juce::String kind = typeid(component).name();
    return ("\"" + text + "\" (" + component.getName() + ", " + kind + ")").toStdString();
}
} // namespace

std::vector<std::string> overlappingControls(juce::Component& root)
{
    std::vector<Placed> placed;
    collect(root, root, root.getLocalBounds(), placed);

    std::vector<std::string> faults;
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
        {
            // Edges that only meet share nothing: x 0 to 50 beside 50 to 90 is accepted, while a
            // neighbour starting at 48 on the same row shares 2 pixels.
            const auto shared = placed[i].shown.getIntersection(placed[j].shown);
            if (shared.isEmpty())
                continue;
            faults.push_back(describe(*placed[i].component) + " at " + placed[i].shown.toString().toStdString() +
                             " and " + describe(*placed[j].component) + " at " +
                             placed[j].shown.toString().toStdString() + " share " +
                             shared.toString().toStdString());
        }
    return faults;
}
} // namespace toolkittest
