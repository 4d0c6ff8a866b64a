/*
 * Paints the fixed background straight from the struct's rectangles and colours, back to front, so
 * each later fill or name lies over what is already there.
 */
#include "ui/mobile/ZefMobileViewArtwork.h"

#include "ui/mobile/ZefMobileViewAssets.h"

void ZefMobileViewArtwork::paint(juce::Graphics& g, const juce::Typeface::Ptr& brandFace) const
{
    g.fillAll(juce::Colour(pageColour));
    g.setColour(juce::Colours::black);
    g.fillRect(bezel);
    g.setColour(glassColour);
    g.fillRect(glass);

    if (!gloss.isEmpty())
    {
        // The final false makes the gradient linear. Its two points are design coordinates, not
        // offsets into the gloss rectangle, and beyond them the end colours simply continue.
        g.setGradientFill(juce::ColourGradient(juce::Colour(glossStartColour), glossStart,
                                               juce::Colour(glossEndColour), glossEnd, false));
        g.fillRect(gloss);
    }

    g.setColour(juce::Colours::black);
    for (const auto& rule : rules)
        g.fillRect(rule);

    g.setFont(ZefMobileViewAssets::fontOf(brandFace, nameHeight));
    g.setColour(juce::Colour(makerColour));
    g.drawText("ORIVANTE", makerBox, juce::Justification::centredLeft, true);
    g.setColour(juce::Colours::black);
    g.drawText("VELMORA", productBox, juce::Justification::centredLeft, true);
}
