/*
 * Finds captions that cannot be read whole or told apart. captionFaults gathers the labels below a
 * root, lays each out through drawnCaption and first checks the text against its own box, in the
 * label's coordinates. It then moves the inked areas into the root's coordinates, where labels of
 * different parents can be compared, and tests them pair by pair.
 */
#include "tests/support/gui/CaptionLayout.h"

#include <algorithm>

namespace toolkittest
{
namespace
{
/** Lines closer than this touch. */
constexpr float minimumLineGap = 2.0f;

struct PlacedCaption
{
    const juce::Label* label;
    juce::Rectangle<float> ink; // in root's coordinates
    float spaceWidth;           // of its font, in root's coordinates
};

/** Side by side, two captions read as one phrase unless clearly more than
    a word space lies between them; one above the other, their lines must not
    touch. */
bool runTogether(const PlacedCaption& a, const PlacedCaption& b)
{
    // Signed gaps, negative where the two areas overlap in that direction. For inks at x 10 to 50
    // and 55 to 90, across is max(55 - 50, 10 - 90) = 5; with a space 4 wide the limit is 6, so on
    // a shared row they run together.
    const float across = std::max(b.ink.getX() - a.ink.getRight(), a.ink.getX() - b.ink.getRight());
    const float down = std::max(b.ink.getY() - a.ink.getBottom(), a.ink.getY() - b.ink.getBottom());
    if (down < 0.0f && across < 1.5f * std::max(a.spaceWidth, b.spaceWidth))
        return true;
    return across < 0.0f && down < minimumLineGap;
}

// Asked of a label's direct parent only; a label nested deeper inside such a control is still
// collected.
bool drawsOwnText(const juce::Component& parent)
{
    return dynamic_cast<const juce::ComboBox*>(&parent) != nullptr ||
           dynamic_cast<const juce::Slider*>(&parent) != nullptr ||
           dynamic_cast<const juce::TextEditor*>(&parent) != nullptr;
}

/** The root itself need not be on screen; below it only what it shows. */
void collect(juce::Component& component, std::vector<juce::Label*>& labels)
{
    for (auto* child : component.getChildren())
    {
        if (!child->isVisible())
            continue;
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (!drawsOwnText(component) && label->getText().trim().isNotEmpty() &&
                !label->findColour(juce::Label::textColourId).isTransparent())
                labels.push_back(label);
        collect(*child, labels);
    }
}

std::string describe(const juce::Label& label)
{
    return "\"" + label.getText().toStdString() + "\" at " + label.getBounds().toString().toStdString();
}

// Line breaking may drop or move white space, so only the other characters tell whether the text
// was shortened.
juce::String visibleCharacters(const juce::String& text)
{
    return text.removeCharacters(" \t\r\n");
}
} // namespace

DrawnCaption drawnCaption(juce::Label& label)
{
    // As the look and feel's drawLabel lays the text out.
    auto& lookAndFeel = label.getLookAndFeel();
    const auto font = lookAndFeel.getLabelFont(label);
    const auto area = lookAndFeel.getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    // An area 40 high takes two lines of a font 15 high; one line is kept even where the area is
    // lower than the font.
    const int maximumLines = juce::jmax(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight()));
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, label.getText(), static_cast<float>(area.getX()), static_cast<float>(area.getY()),
                         static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()),
                         label.getJustificationType(), maximumLines, label.getMinimumHorizontalScale());

    DrawnCaption drawn;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        drawn.shown += glyphs.getGlyph(i).getCharacter();
    // The outlines bound the letter shapes themselves, not their advance widths or the line
    // height.
    juce::Path outlines;
    glyphs.createPath(outlines);
    drawn.ink = outlines.getBounds();
    return drawn;
}

std::vector<std::string> captionFaults(juce::Component& root)
{
    std::vector<juce::Label*> labels;
    collect(root, labels);

    std::vector<std::string> faults;
    std::vector<PlacedCaption> drawn;
    for (auto* label : labels)
    {
        const auto caption = drawnCaption(*label);
        const auto& ink = caption.ink;
        // A shortened text is not measured against its box as well, so a label gives at most one
        // fault here. Ink up to half a unit over the edge is tolerated.
        if (visibleCharacters(caption.shown) != visibleCharacters(label->getText()))
            faults.push_back(describe(*label) + " is drawn as \"" + caption.shown.toStdString() + "\"");
        else if (!label->getLocalBounds().toFloat().expanded(0.5f).contains(ink))
            faults.push_back(describe(*label) + " is cut at its box: its text covers " +
                             label->getBounds()
                                 .toFloat()
                                 .getIntersection(ink + label->getPosition().toFloat())
                                 .toString()
                                 .toStdString() +
                             " of " + (ink + label->getPosition().toFloat()).toString().toStdString());
        const auto font = label->getLookAndFeel().getLabelFont(*label);
        // Measured as a rectangle of height 1, so that any scaling between label and root applies
        // to the space as it does to the ink.
        const auto space =
            root.getLocalArea(label, juce::Rectangle<float>(font.getStringWidthFloat(" "), 1.0f));
        drawn.push_back({label, root.getLocalArea(label, ink), space.getWidth()});
    }

    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (runTogether(drawn[i], drawn[j]))
                faults.push_back(describe(*drawn[i].label) + " and " + describe(*drawn[j].label) +
                                 " run together: " + drawn[i].ink.toString().toStdString() + " / " +
                                 drawn[j].ink.toString().toStdString());
    return faults;
}
} // namespace toolkittest
