/*
 * Draws the same picture directly and through a cache into software-rendered images and counts the
 * pixels that differ. One helper runs a paint callback on a 1024 x 384 canvas enlarged by a scale,
 * the other compares two such results. The cache's scaled copy is also inspected: its width must
 * follow the scale, and it must stay invalid while there is no picture or no area.
 */
#include "ui/panel/view/RerPanelImages.h"
#include "ui/panel/view/ScaledImageCache.h"

#include <gtest/gtest.h>

namespace
{
/** Pixels that differ by more than a rounding step between two images. */
int differingPixels(const juce::Image& a, const juce::Image& b)
{
    // The loops run over the first image's size, so both images must be equally large. Alpha is
    // not compared.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > 1 || std::abs(p.getGreen() - q.getGreen()) > 1
                || std::abs(p.getBlue() - q.getBlue()) > 1)
                ++count;
        }
    return count;
}

juce::Image render(float scale, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image target(juce::Image::RGB, juce::roundToInt(1024 * scale), juce::roundToInt(384 * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g(target);
    // Callers keep drawing in 1024 x 384 units; at 1.5 they fill 1536 x 576 real pixels.
    g.addTransform(juce::AffineTransform::scale(scale));
    paint(g);
    return target;
}
} // namespace

// The panel's faceplate through the cache looks as it did drawn directly,
// at each scale a window may use, and a change of scale makes a new copy.
TEST(ScaledImageCacheTest, drawsTheSamePixelsAsADirectDrawAtEveryScale)
{
    const auto faceplate = RerPanelImages::faceplate();
    ASSERT_TRUE(faceplate.isValid());
    ScaledImageCache cache(faceplate);
    // The closing 1.0 makes the cache go back down from its 2.0 copy.
    for (const float scale : {1.0f, 1.5f, 2.0f, 1.0f})
    {
        SCOPED_TRACE(scale);
        const auto direct = render(scale, [&](juce::Graphics& g) { g.drawImage(faceplate, {0.0f, 0.0f, 1024.0f, 384.0f}); });
        // The second round draws with the copy the first one left behind.
        for (int paint = 0; paint < 2; ++paint)
        {
            const auto cached = render(scale, [&](juce::Graphics& g) { cache.draw(g, {0, 0, 1024, 384}); });
            EXPECT_EQ(differingPixels(direct, cached), 0);
        }
        EXPECT_EQ(cache.getScaled().getWidth(), juce::roundToInt(1024 * scale));
    }
}

TEST(ScaledImageCacheTest, drawsNothingWithoutAPictureOrArea)
{
    ScaledImageCache cache;
    render(1.0f, [&](juce::Graphics& g) { cache.draw(g, {0, 0, 1024, 384}); });
    EXPECT_FALSE(cache.getScaled().isValid());
    cache.setSource(RerPanelImages::faceplate());
    render(1.0f, [&](juce::Graphics& g) { cache.draw(g, {}); });
    EXPECT_FALSE(cache.getScaled().isValid());
}
