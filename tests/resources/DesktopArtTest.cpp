/*
 * Checks the embedded artwork by decoding each picture from memory and comparing its size, opacity
 * and colours at chosen pixels with fixed expectations. Still pictures are listed in one table
 * that a single test walks, while the meter and lamp strips have tests of their own that step
 * through frames stacked from top to bottom. Frame n of a strip starts at row n times the frame
 * height, so the pixel positions in the tests depend on that layout. A last test loads the
 * embedded typeface and measures text with it.
 */
#include <DesktopBinaryData.h>
#include <EditorsBinaryData.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Expected geometry in pixels beside a pointer to the embedded bytes, which the entry does not
// own. The whole image is frameHeight × frames high.
struct StripAsset
{
    const char* name;
    const char* data;
    int size;
    int width;
    int frameHeight;
    int frames;
    /** Opaque everywhere (the panel picture), or a body on a clear surround. */
    bool opaque;
};

// One argument fills the first three fields: WideKeyNormal gives its name as text, then
// WideKeyNormal_png and WideKeyNormal_pngSize. A resource that is renamed or removed therefore
// stops the build instead of failing a test.
#define VLM_DESKTOP_ASSET(name) #name, DesktopBinaryData::name##_png, DesktopBinaryData::name##_pngSize

// The sizes the desktop view draws them from: the panel at twice the page,
// keys in their buttons' proportions, strips of square or bar frames.
const StripAsset assets[] = {
    {VLM_DESKTOP_ASSET(DesktopPanel), 2048, 1536, 1, true},
    {VLM_DESKTOP_ASSET(BreathSmoothCover), 112, 112, 1, true},
    {VLM_DESKTOP_ASSET(WideKeyNormal), 256, 128, 1, false},
    {VLM_DESKTOP_ASSET(WideKeyOver), 256, 128, 1, false},
    {VLM_DESKTOP_ASSET(WideKeyDown), 256, 128, 1, false},
    {VLM_DESKTOP_ASSET(RedKeyNormal), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(RedKeyOver), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(RedKeyDown), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(ValueKeyNormal), 240, 128, 1, false},
    {VLM_DESKTOP_ASSET(ValueKeyOver), 240, 128, 1, false},
    {VLM_DESKTOP_ASSET(ValueKeyDown), 240, 128, 1, false},
    {VLM_DESKTOP_ASSET(ToggleKeyNormal), 344, 224, 1, false},
    {VLM_DESKTOP_ASSET(ToggleKeyOver), 344, 224, 1, false},
    {VLM_DESKTOP_ASSET(ToggleKeyDown), 344, 224, 1, false},
    {VLM_DESKTOP_ASSET(KeyboardIconNormal), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(KeyboardIconOver), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(KeyboardIconDown), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(GearIconNormal), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(GearIconOver), 128, 128, 1, false},
    {VLM_DESKTOP_ASSET(GearIconDown), 128, 128, 1, false},
};

#undef VLM_DESKTOP_ASSET

// Bytes that no image format recognises give an invalid image, so the tests assert isValid before
// they look at pixels.
juce::Image decode(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

juce::Image meterStrip(bool centred)
{
    using namespace DesktopBinaryData;
    return centred ? decode(MeterCentred_png, MeterCentred_pngSize)
                   : decode(MeterOneSided_png, MeterOneSided_pngSize);
}

/** The lit pixels of one row of a meter frame: first and one past the last
    x with any opacity, or {-1, -1}. */
std::pair<int, int> litSpan(const juce::Image& strip, int frame)
{
    // The middle row of a 12-pixel frame: frame 100 is read at row 1206 of 1212.
    const int y = frame * 12 + 6;
    int first = -1, last = -1;
    // Only alpha above 128 counts as lit, so a faint edge does not lengthen the span. Gaps go
    // unnoticed: pixels 0 to 2 and 9 lit give {0, 10}.
    for (int x = 0; x < strip.getWidth(); ++x)
        if (strip.getPixelAt(x, y).getAlpha() > 128)
        {
            if (first < 0)
                first = x;
            last = x + 1;
        }
    return {first, last};
}
} // namespace

TEST(DesktopArt, EveryImageHasItsSizeAndAlpha)
{
    for (const auto& asset : assets)
    {
        SCOPED_TRACE(asset.name);
        const auto image = decode(asset.data, asset.size);
        // A failed assertion ends the whole test, so the assets after a broken one are not checked
        // in that run.
        ASSERT_TRUE(image.isValid());
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(image.getWidth(), asset.width);
        EXPECT_EQ(image.getHeight(), asset.frameHeight * asset.frames);
        const int right = image.getWidth() - 1, bottom = image.getHeight() - 1;
        if (asset.opaque)
        {
            // Every seventh pixel both ways is enough to find a clear area and keeps the panel to
            // 64,460 reads instead of over three million.
            for (int y = 0; y <= bottom; y += 7)
                for (int x = 0; x <= right; x += 7)
                    ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 255) << x << ", " << y;
            continue;
        }
        // Clear corners together with a solid centre show that the picture has a cut-out body, not
        // a filled rectangle or an empty image.
        for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
        EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255);
    }
}

TEST(DesktopArt, PanelKeepsTheBaseLayerSoBlackCaptionsStayReadable)
{
    const auto panel = decode(DesktopBinaryData::DesktopPanel_png, DesktopBinaryData::DesktopPanel_pngSize);
    ASSERT_TRUE(panel.isValid());
    const auto near = [&](int designX, int designY, juce::Colour expected, int tolerance)
    {
        // Positions are given in page units and the picture is twice that size, so (8, 400) reads
        // the single pixel (16, 800). The tolerance applies to each colour channel separately.
        const auto c = panel.getPixelAt(designX * 2, designY * 2);
        SCOPED_TRACE(juce::String(designX) + ", " + juce::String(designY) + ": " + c.toDisplayString(true));
        EXPECT_NEAR(c.getRed(), expected.getRed(), tolerance);
        EXPECT_NEAR(c.getGreen(), expected.getGreen(), tolerance);
        EXPECT_NEAR(c.getBlue(), expected.getBlue(), tolerance);
    };
    // Page, grey-blue panels (between the knob wells of a caption row), the
    // display strip and the VALUE window, each within a quiet texture.
    near(8, 400, juce::Colour(0xfff0ede4), 24);
    near(64, 140, juce::Colour(0xff788795), 24);
    near(560, 384, juce::Colour(0xff788795), 24);
    // With black expected, the tolerance is just an upper limit: each channel may reach 40.
    near(240, 84, juce::Colour(0xff000000), 40);
    near(600, 74, juce::Colour(0xff5ddb00), 48);
}

TEST(DesktopArt, MeterStripsFollowTheirFrameRules)
{
    const auto oneSided = meterStrip(false), centred = meterStrip(true);
    for (const auto* strip : {&oneSided, &centred})
    {
        ASSERT_TRUE(strip->isValid());
        EXPECT_EQ(strip->getWidth(), 280);
        EXPECT_EQ(strip->getHeight(), 101 * 12);
    }
    // One-sided: 3 pixels at frame 0, growing to the whole width.
    EXPECT_EQ(litSpan(oneSided, 0), std::make_pair(0, 3));
    EXPECT_EQ(litSpan(oneSided, 100), std::make_pair(0, 280));
    int previous = 0;
    for (int frame = 0; frame < 101; ++frame)
    {
        // Equal lengths may follow each other, but the bar must not shrink. A frame with nothing
        // lit gives -1 and fails too, even as the first one.
        const int length = litSpan(oneSided, frame).second;
        EXPECT_GE(length, previous) << "frame " << frame;
        previous = length;
    }
    // x = 1 lies inside the three pixels that are lit from frame 0 on. The comparison is exact and
    // includes full opacity.
    const auto bar = oneSided.getPixelAt(1, 100 * 12 + 6);
    EXPECT_EQ(bar.getARGB(), 0xff00ffbcu);

    // Centred: left half at 0, a thin mark at the centre at 50, right half at
    // 100; the mark stays lit in every frame.
    const auto left = litSpan(centred, 0), right = litSpan(centred, 100);
    EXPECT_EQ(left.first, 0);
    // The centre of 280 pixels is 140; the margin leaves room for the mark, which straddles it and
    // can extend either half.
    EXPECT_NEAR(left.second, 140, 2);
    EXPECT_NEAR(right.first, 140, 2);
    EXPECT_EQ(right.second, 280);
    const auto mark = litSpan(centred, 50);
    // The three checks work together: {138, 142} passes, a wider mark fails the first, and an
    // unlit row, {-1, -1}, fails the last.
    EXPECT_LE(mark.second - mark.first, 4);
    EXPECT_LE(mark.first, 140);
    EXPECT_GE(mark.second, 140);
    EXPECT_EQ(centred.getPixelAt(139, 6).getARGB(), 0xff00ffbcu);
}

TEST(DesktopArt, LampStripsGoFromDarkToFullRed)
{
    const auto square = decode(DesktopBinaryData::SquareLamp_png, DesktopBinaryData::SquareLamp_pngSize);
    ASSERT_TRUE(square.isValid());
    EXPECT_EQ(square.getWidth(), 64);
    EXPECT_EQ(square.getHeight(), 11 * 64);
    // The first frame is fully clear at its centre, so whatever lies beneath the lamp shows
    // through when it is off.
    EXPECT_EQ(square.getPixelAt(32, 32).getAlpha(), 0);
    int previous = 0;
    for (int frame = 1; frame < 11; ++frame)
    {
        const auto c = square.getPixelAt(32, frame * 64 + 32);
        // Strictly greater, so two neighbouring frames of equal brightness fail. Starting from 0
        // also requires frame 1 to be visible.
        EXPECT_GT(c.getAlpha(), previous) << "frame " << frame;
        EXPECT_GE(c.getRed(), 248); // unpremultiplied from a faint alpha
        EXPECT_EQ(c.getGreen(), 0);
        EXPECT_EQ(c.getBlue(), 0);
        previous = c.getAlpha();
    }
    // previous now holds the alpha of frame 10, the last one, which must be fully opaque.
    EXPECT_EQ(previous, 255);

    // The bar lamp of the SYNC and TRIGGER LEDs is the section pages' LED strip.
    const auto bar = decode(EditorsBinaryData::LedRed_png, EditorsBinaryData::LedRed_pngSize);
    ASSERT_TRUE(bar.isValid());
    EXPECT_EQ(bar.getWidth(), 64);
    EXPECT_EQ(bar.getHeight(), 11 * 24);
    // Unlike the square lamp, this strip is opaque from its first frame and goes from dark red to
    // full red, so its colour is compared instead of its alpha.
    EXPECT_EQ(bar.getPixelAt(32, 12).getARGB(), 0xff5e0000u);
    EXPECT_EQ(bar.getPixelAt(32, 10 * 24 + 12).getARGB(), 0xffff0000u);
}

TEST(DesktopArt, BrandFaceLoadsAndDrawsTheNames)
{
    // The typeface is created straight from the embedded bytes, so the test does not depend on the
    // font being installed.
    const auto typeface = juce::Typeface::createSystemTypefaceFor(
        DesktopBinaryData::VlmSegment14Regular_ttf, static_cast<size_t>(DesktopBinaryData::VlmSegment14Regular_ttfSize));
    ASSERT_NE(typeface, nullptr);
    const juce::Font font(typeface);
    for (const juce::String name : {"ORIVANTE", "VELMORA"})
        EXPECT_GT(font.withHeight(40.0f).getStringWidthFloat(name), 100.0f) << name;
}
