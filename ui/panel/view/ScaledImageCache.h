#pragma once

#include <juce_graphics/juce_graphics.h>

/** A large picture drawn into a fixed rectangle, resampled once per pixel
    scale instead of on every paint. The first paint at a scale draws the
    picture exactly as a plain drawImage would into an image of the
    rectangle's physical size; later paints at that scale copy that image
    pixel for pixel. */
class ScaledImageCache
{
public:
    ScaledImageCache() = default;
    explicit ScaledImageCache(juce::Image source);

    void setSource(juce::Image source);
    const juce::Image& getSource() const noexcept { return source; }

    /** Draws the picture over area (in the context's units), fully opaque. */
    void draw(juce::Graphics& g, juce::Rectangle<int> area);

    /** The resampled copy for the last scale drawn at (for tests). */
    const juce::Image& getScaled() const noexcept { return scaled; }

private:
    juce::Image source, scaled;
    juce::Rectangle<int> scaledArea;
};
