#include "tools/panel-art/PanelTypography.h"

#include "tools/art-common/ArtDrawing.h"

#include <ToolkitBinaryData.h>

PanelTypography::PanelTypography()
    : typeface(juce::Typeface::createSystemTypefaceFor(ToolkitBinaryData::DejaVuSans_ttf,
                                                       ToolkitBinaryData::DejaVuSans_ttfSize))
{
    // Measured on the face itself rather than taken from its metrics, so that
    // labels of capitals are exactly as high as asked.
    const auto capital = artdrawing::textPath(juce::Font(typeface).withHeight(100.0f), "H").getBounds();
    capHeightPerFontHeight = capital.getHeight() / 100.0f;
}

juce::Font PanelTypography::fontForCapHeight(float capHeight) const
{
    return juce::Font(typeface).withHeight(capHeight / capHeightPerFontHeight);
}

juce::Path PanelTypography::outline(const juce::String& text, const Style& style, Align align) const
{
    auto font = fontForCapHeight(style.capHeight);
    font.setExtraKerningFactor(style.tracking);
    auto path = artdrawing::textPath(font, text);
    // Tracking also adds space after the last letter; the ink decides where
    // the text starts and ends.
    const auto ink = path.getBounds();
    const float shift = align == Align::left    ? -ink.getX()
                        : align == Align::right ? -ink.getRight()
                                                : -ink.getCentreX();
    path.applyTransform(juce::AffineTransform::translation(shift, 0.0f));
    return path;
}

juce::Rectangle<float> PanelTypography::print(juce::Graphics& g, const juce::String& text,
                                              juce::Point<float> anchor, const Style& style, Align align,
                                              juce::Colour colour) const
{
    auto path = outline(text, style, align);
    path.applyTransform(juce::AffineTransform::translation(anchor));
    g.setColour(colour);
    g.fillPath(path);
    if (style.weight <= 0.0f)
        return path.getBounds();
    // Stroked apart from the fill: a stroke merged into the letters' own
    // outline could cancel their winding and open holes in the strokes.
    g.strokePath(path, juce::PathStrokeType(style.weight, juce::PathStrokeType::mitered));
    return path.getBounds().expanded(style.weight * 0.5f);
}
