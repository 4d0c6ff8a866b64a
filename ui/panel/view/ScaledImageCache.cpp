/*
 * Keeps one resampled copy of a picture and paints from it until the pixel size, the area or the
 * source changes. Drawing makes the copy when needed, then maps it back onto the area in the
 * context's units. An empty area or a null source draws nothing.
 */
#include "ui/panel/view/ScaledImageCache.h"

ScaledImageCache::ScaledImageCache(juce::Image sourceToUse) : source(std::move(sourceToUse)) {}

void ScaledImageCache::setSource(juce::Image newSource)
{
    source = std::move(newSource);
    // The test in draw compares only size and area, so without this reset the old picture would go
    // on being painted.
    scaled = {};
}

void ScaledImageCache::draw(juce::Graphics& g, juce::Rectangle<int> area)
{
    if (!source.isValid() || area.isEmpty())
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt((float)area.getWidth() * scale);
    const int height = juce::roundToInt((float)area.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;
    if (!scaled.isValid() || scaled.getWidth() != width || scaled.getHeight() != height || scaledArea != area)
    {
        // Drawn with the same call the view would make, so the copy holds
        // the pixels a direct paint at this scale would have produced.
        scaled = juce::Image(source.hasAlphaChannel() ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                             juce::SoftwareImageType());
        juce::Graphics cg(scaled);
        // Uses the rounded size, not scale itself: 33 units at 1.25 give 41 pixels, and a factor
        // of 41/33 fills the copy exactly.
        cg.addTransform(juce::AffineTransform::scale((float)width / (float)area.getWidth(),
                                                     (float)height / (float)area.getHeight()));
        cg.drawImage(source, area.withZeroOrigin().toFloat());
        scaledArea = area;
    }
    // Opaque whatever colour the caller left set.
    const juce::Graphics::ScopedSaveState saved(g);
    g.setOpacity(1.0f);
    g.drawImageTransformed(scaled, juce::AffineTransform::scale((float)area.getWidth() / (float)width,
                                                                (float)area.getHeight() / (float)height)
                                       .translated((float)area.getX(), (float)area.getY()));
}
