/*
 * Decodes the PNG images built into the binary and checks what they look like: size, alpha, hue,
 * brightness, and how one texture matches the background it is laid on. A table of expected sizes
 * drives the first two tests, while the later ones read single pixels or regions of images they
 * name themselves. Tests share no state, since the table is constant and pixels are decoded afresh
 * wherever they are needed.
 */
#include <EditorsBinaryData.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

using namespace EditorsBinaryData;

namespace
{
// Frames are stacked from top to bottom, so the expected height is frameHeight times frames: 24 x
// 11 = 264 for LedRed, and just the frame height for the single-frame images.
struct ImageAsset
{
    const char* name;
    const char* data;
    int size;
    int width;
    int frameHeight;
    int frames;
    /** Opaque everywhere, or a body on a transparent surround. */
    bool opaque;
};

// Backgrounds are twice the 288 x 288 page; the others are the sizes the
// pages draw them from.
const ImageAsset images[] = {
    {"VcoSource1Background", VcoSource1Background_png, VcoSource1Background_pngSize, 576, 576, 1, true},
    {"VcoSource2Background", VcoSource2Background_png, VcoSource2Background_pngSize, 576, 576, 1, true},
    {"VcfBackground", VcfBackground_png, VcfBackground_pngSize, 576, 576, 1, true},
    {"VcaBackground", VcaBackground_png, VcaBackground_pngSize, 576, 576, 1, true},
    {"BreathBackground", BreathBackground_png, BreathBackground_pngSize, 576, 576, 1, true},
    {"VibratoBackground", VibratoBackground_png, VibratoBackground_pngSize, 576, 576, 1, true},
    {"EffectsBackground", EffectsBackground_png, EffectsBackground_pngSize, 576, 576, 1, true},
    {"MasterBackground", MasterBackground_png, MasterBackground_pngSize, 576, 576, 1, true},
    {"PanelTexture", PanelTexture_png, PanelTexture_pngSize, 132, 132, 1, true},
    {"LcdDisplay", LcdDisplay_png, LcdDisplay_pngSize, 120, 40, 1, true},
    {"KeyNormal", KeyNormal_png, KeyNormal_pngSize, 128, 128, 1, false},
    {"KeyOver", KeyOver_png, KeyOver_pngSize, 128, 128, 1, false},
    {"KeyDown", KeyDown_png, KeyDown_pngSize, 128, 128, 1, false},
    {"LedRed", LedRed_png, LedRed_pngSize, 64, 24, 11, false},
};

juce::Image decode(const char* data, int size)
{
    // Data that JUCE cannot decode gives an invalid image, not an exception, so the size test
    // asserts isValid() before it looks at pixels.
    return juce::ImageFileFormat::loadFrom(data, (size_t)size);
}

juce::Colour pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

// Mean of the three channels, from 0 to 255, with alpha left out. Pure red (255, 0, 0) gives 85.
float brightness(juce::Colour c)
{
    return (float)(c.getRed() + c.getGreen() + c.getBlue()) / 3.0f;
}
} // namespace

TEST(EditorsArt, EveryImageHasItsSizeFrameLayoutAndAlpha)
{
    for (const auto& asset : images)
    {
        SCOPED_TRACE(asset.name);
        const auto image = decode(asset.data, asset.size);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), asset.width);
        EXPECT_EQ(image.getHeight(), asset.frameHeight * asset.frames);

        if (asset.opaque)
        {
            // Counted and checked once, so a wrong image gives one failure and not one for each of
            // up to 576 x 576 pixels.
            int transparent = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    transparent += pixel(image, x, y).getAlpha() != 255 ? 1 : 0;
            EXPECT_EQ(transparent, 0);
            // The corner checks below expect alpha 0, which an opaque image must not have.
            continue;
        }
        // Every frame: clear in its corners, solid in its middle.
        for (int frame = 0; frame < asset.frames; ++frame)
        {
            // Both rows belong to the frame: the last of LedRed runs from 240 to 263.
            const int top = frame * asset.frameHeight, bottom = top + asset.frameHeight - 1;
            const int right = asset.width - 1;
            // The first element spells out std::pair so that the plain braces after it have a type
            // to convert to.
            for (const auto& [x, y] : {std::pair{0, top}, {right, top}, {0, bottom}, {right, bottom}})
                EXPECT_EQ(pixel(image, x, y).getAlpha(), 0) << "frame " << frame << " at " << x << ", " << y;
            EXPECT_EQ(pixel(image, asset.width / 2, top + asset.frameHeight / 2).getAlpha(), 255)
                << "frame " << frame;
        }
    }
}

TEST(EditorsArt, BackgroundsBecomeDrawablesOfTwiceThePageSize)
{
    for (const auto& asset : images)
    {
        // The name's ending picks the entries, so a new background in the table is covered as long
        // as its name ends this way.
        if (juce::String(asset.name).endsWith("Background"))
        {
            SCOPED_TRACE(asset.name);
            const auto drawable = juce::Drawable::createFromImageData(asset.data, (size_t)asset.size);
            ASSERT_NE(drawable, nullptr);
            EXPECT_EQ(drawable->getDrawableBounds(), juce::Rectangle<float>(0.0f, 0.0f, 576.0f, 576.0f));
        }
    }
}

TEST(EditorsArt, LedFramesGoFromDarkToBrightRed)
{
    const auto strip = decode(LedRed_png, LedRed_pngSize);
    // Below any possible brightness, so the first frame has nothing to beat.
    float previous = -1.0f;
    for (int frame = 0; frame < 11; ++frame)
    {
        // The middle of a 64 x 24 frame: row 12 for the first, 252 for the last.
        const auto centre = pixel(strip, 32, frame * 24 + 12);
        // The comparison is strict, so a black centre fails too: 0 is not greater than 0.
        EXPECT_GT(centre.getRed(), 2 * centre.getGreen()) << "frame " << frame;
        EXPECT_GT(centre.getRed(), 2 * centre.getBlue()) << "frame " << frame;
        EXPECT_GT(brightness(centre), previous) << "frame " << frame;
        previous = brightness(centre);
    }
    // Rising brightness alone would accept a strip that hardly changes, so both ends are also held
    // to fixed red levels.
    EXPECT_LT(pixel(strip, 32, 12).getRed(), 128);
    EXPECT_GT(pixel(strip, 32, 10 * 24 + 12).getRed(), 230);
}

TEST(EditorsArt, KeyIsLighterUnderTheMouseAndDarkerWhenPressed)
{
    const auto centre = [](const char* data, int size)
    { return brightness(pixel(decode(data, size), 64, 64)); };
    const float normal = centre(KeyNormal_png, KeyNormal_pngSize);
    // The two comparisons below are only relative; this one fixes the level they start from.
    EXPECT_GT(normal, 180.0f) << "a light key";
    EXPECT_GT(centre(KeyOver_png, KeyOver_pngSize), normal);
    EXPECT_LT(centre(KeyDown_png, KeyDown_pngSize), normal);
}

TEST(EditorsArt, LcdIsGreenGlass)
{
    const auto lcd = decode(LcdDisplay_png, LcdDisplay_pngSize);
    const auto middle = pixel(lcd, 60, 20);
    EXPECT_GT(middle.getGreen(), middle.getRed());
    EXPECT_GT(middle.getRed(), middle.getBlue());
    EXPECT_GT(middle.getGreen(), 150);
}

TEST(EditorsArt, PanelTextureHidesTheBreathAmountDialWithoutASeam)
{
    // The texture covers (207, 222, 66, 66) of the breath page, drawn at half
    // size; the amount knob's centre lies at (240, 250.8) of the page.
    const auto texture = decode(PanelTexture_png, PanelTexture_pngSize);
    const auto page = decode(BreathBackground_png, BreathBackground_pngSize);
    // Background pixels are two to a page unit: 2 x 207 = 414 and 2 x 222 = 444.
    const juce::Point<int> origin(414, 444);
    // Page position doubled, then taken relative to the texture's corner, which gives (66, 57.6).
    const juce::Point<float> knobCentre(480.0f - 414.0f, 501.6f - 444.0f);
    int differentOutside = 0, differentInside = 0;
    for (int y = 0; y < texture.getHeight(); ++y)
        for (int x = 0; x < texture.getWidth(); ++x)
        {
            // The largest position read is (414 + 131, 444 + 131) = (545, 575), still inside the
            // 576 x 576 page. The 40 units around the knob are 80 pixels here, so (0, 0), about
            // 87.6 away, must match the page exactly.
            const bool same = pixel(texture, x, y) == pixel(page, origin.x + x, origin.y + y);
            // The dial's dots and values lie within 40 units of the centre.
            if (knobCentre.getDistanceFrom({(float)x, (float)y}) > 80.0f)
                differentOutside += same ? 0 : 1;
            else
                differentInside += same ? 0 : 1;
        }
    EXPECT_EQ(differentOutside, 0);
    // A plain copy of the background would pass the check above, so enough pixels near the knob
    // have to differ.
    EXPECT_GT(differentInside, 200) << "the dial is not on the texture";
}
