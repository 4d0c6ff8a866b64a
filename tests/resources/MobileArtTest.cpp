/*
 * Checks the mobile key images for size, transparency and colour, and compares their face colour
 * with a desktop key so that both views look alike. The tests loop over one list of decoded keys,
 * whose three shades are told apart by position.
 */
#include <DesktopBinaryData.h>
#include <MobileBinaryData.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::Image decode(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

/** A key's three shades, normal, over and down. */
struct KeyAsset
{
    const char* name;
    // The order matters: the colour test takes index 0 as normal, 1 as over and 2 as down.
    std::array<juce::Image, 3> shades;
    int width;
};

// Decodes all six images anew on each call. One that cannot be decoded stays in the list as an
// invalid image, which the size test catches.
std::vector<KeyAsset> keys()
{
    using namespace MobileBinaryData;
    return {
        {"small panel key",
         {decode(SmallPanelKeyNormal_png, SmallPanelKeyNormal_pngSize),
          decode(SmallPanelKeyOver_png, SmallPanelKeyOver_pngSize),
          decode(SmallPanelKeyDown_png, SmallPanelKeyDown_pngSize)},
         208},
        {"page key",
         {decode(PageKeyNormal_png, PageKeyNormal_pngSize), decode(PageKeyOver_png, PageKeyOver_pngSize),
          decode(PageKeyDown_png, PageKeyDown_pngSize)},
         288},
    };
}

// A sum from 0 to 765, not a mean, so it is only good for comparing two colours.
float brightness(juce::Colour c)
{
    return static_cast<float>(c.getRed() + c.getGreen() + c.getBlue());
}
} // namespace

TEST(MobileArt, KeysHaveTheirSizesOnAClearSurround)
{
    for (const auto& key : keys())
        for (const auto& image : key.shades)
        {
            SCOPED_TRACE(key.name);
            // Stops the test here, as the size and pixel checks mean nothing on an invalid image.
            ASSERT_TRUE(image.isValid());
            EXPECT_TRUE(image.hasAlphaChannel());
            EXPECT_EQ(image.getWidth(), key.width);
            EXPECT_EQ(image.getHeight(), 128);
            const int right = image.getWidth() - 1, bottom = image.getHeight() - 1;
            for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
                EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
            EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255);
        }
}

TEST(MobileArt, KeysAreLightBeigeLighterUnderTheMouseAndDarkerPressed)
{
    // The face at the key's middle, as the desktop's cream keys show it.
    const auto desktop =
        decode(DesktopBinaryData::WideKeyNormal_png, DesktopBinaryData::WideKeyNormal_pngSize);
    // The middle comes from the image's own size, so this test does not depend on the desktop
    // key's dimensions.
    const auto desktopFace = desktop.getPixelAt(desktop.getWidth() / 2, desktop.getHeight() / 2);
    for (const auto& key : keys())
    {
        SCOPED_TRACE(key.name);
        std::array<juce::Colour, 3> faces;
        for (size_t i = 0; i < 3; ++i)
            faces[i] = key.shades[i].getPixelAt(key.width / 2, 64);
        const auto normal = faces[0];
        EXPECT_GT(normal.getRed(), 200);
        EXPECT_GE(normal.getRed(), normal.getGreen());
        EXPECT_GT(normal.getGreen(), normal.getBlue()) << "warm: beige, not grey";
        // Red and blue may each differ by up to 6 levels; green is only bound by the order checked
        // above, between blue and red.
        EXPECT_NEAR(normal.getRed(), desktopFace.getRed(), 6) << "the same keys as the desktop view's";
        EXPECT_NEAR(normal.getBlue(), desktopFace.getBlue(), 6);
        EXPECT_GT(brightness(faces[1]), brightness(normal));
        EXPECT_LT(brightness(faces[2]), brightness(normal));
    }
}
