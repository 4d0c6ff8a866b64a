/*
 * Checks which frame of a vertical film strip a rotary knob shows and how that frame fills the
 * knob's bounds. The strip built here carries each frame's number in its colours, so a test draws
 * a knob into an image and reads the number back from a pixel. Other tests count painted pixels,
 * or compare with the framework's own drawing when the strip cannot be used.
 */
#include "ui/panel/view/FilmstripSliderLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** A strip of 8 x 8 frames: frame i red i, green 255 - i, its lower half
    blue 200 and its upper half blue 0, so a squashed frame can be told from
    a cropped one. */
juce::Image codedStrip(int frames, int frameSize = 8)
{
    juce::Image strip(juce::Image::ARGB, frameSize, frameSize * frames, true);
    // Red and green are bytes, so the coding tells at most 256 frames apart; the tests use up to
    // 101.
    for (int i = 0; i < frames; ++i)
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x)
                strip.setPixelAt(x, i * frameSize + y,
                                 juce::Colour((juce::uint8)i, (juce::uint8)(255 - i),
                                              (juce::uint8)(y < frameSize / 2 ? 0 : 200)));
    return strip;
}

/** Draws a knob of the given size at the position into a transparent image
    with nearest-neighbour resampling, so every pixel is one source pixel. */
juce::Image drawKnob(FilmstripSliderLookAndFeel& look, float position, int width = 32, int height = 32)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    juce::Slider slider(juce::Slider::Rotary, juce::Slider::NoTextBox);
    look.drawRotarySlider(g, 0, 0, width, height, position, 0.0f, 1.0f, slider);
    return image;
}

// Reads the frame number back from the red of a pixel in row 1. For frame 50 the pixel has red 50
// and green 205, which add up to 255; a transparent pixel, or one whose sum differs, gives -1.
int shownFrame(const juce::Image& image)
{
    const auto pixel = image.getPixelAt(image.getWidth() / 2, 1);
    return pixel.getAlpha() == 255 && pixel.getRed() + pixel.getGreen() == 255 ? pixel.getRed() : -1;
}

// Counts pixels with any alpha above 0, so a partly transparent edge counts as painted too.
int opaquePixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(FilmstripSliderLookAndFeel, APositionPicksTheNearestFrameWithHalvesToEven)
{
    FilmstripSliderLookAndFeel look;
    look.filmStrip = codedStrip(101);
    look.numFrames = 101;
    // With 101 frames the position is scaled by 100. The exact halves go to the even frame: 0.125
    // gives 12.5 and frame 12, 0.375 gives 37.5 and frame 38. Positions outside 0 to 1 stop at the
    // first or last frame, as 1.02 does at 100.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},    {1.0f, 100},   {0.5f, 50},     {0.125f, 12}, {0.375f, 38},
        {0.504f, 50}, {0.506f, 51},  {-0.01f, 0},    {1.02f, 100}, {-5.0f, 0},
        {7.0f, 100},  {0.0049f, 0},  {0.0051f, 1},
    };
    for (const auto& [position, frame] : cases)
        EXPECT_EQ(shownFrame(drawKnob(look, position)), frame) << "position " << position;
}

TEST(FilmstripSliderLookAndFeel, WithoutAUsableStripTheFrameworkDrawsTheKnob)
{
    juce::LookAndFeel_V4 framework;
    juce::Image expected(juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g(expected);
        juce::Slider slider(juce::Slider::Rotary, juce::Slider::NoTextBox);
        framework.drawRotarySlider(g, 0, 0, 32, 32, 0.3f, 0.0f, 1.0f, slider);
    }
    // If the framework drew nothing, two blank images would match below and prove nothing.
    ASSERT_GT(opaquePixels(expected), 0);

    // Two ways to be unusable: a frame count without an image, and an image with only a single
    // frame, which leaves no movement to show.
    FilmstripSliderLookAndFeel nullStrip;
    nullStrip.numFrames = 101;
    FilmstripSliderLookAndFeel oneFrame;
    oneFrame.filmStrip = codedStrip(1);
    oneFrame.numFrames = 1;
    for (auto* look : {&nullStrip, &oneFrame})
    {
        juce::Image image(juce::Image::ARGB, 32, 32, true);
        juce::Graphics g(image);
        juce::Slider slider(juce::Slider::Rotary, juce::Slider::NoTextBox);
        look->drawRotarySlider(g, 0, 0, 32, 32, 0.3f, 0.0f, 1.0f, slider);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getARGB(), expected.getPixelAt(x, y).getARGB());
    }
}

TEST(FilmstripSliderLookAndFeel, AStripShorterThanItsFrameCountDrawsNothing)
{
    FilmstripSliderLookAndFeel look;
    // 100 rows shared by 101 frames leave less than one row for each. The strip is solid white, so
    // anything drawn from it would be counted.
    look.filmStrip = juce::Image(juce::Image::ARGB, 100, 100, true);
    look.filmStrip.clear(look.filmStrip.getBounds(), juce::Colours::white);
    look.numFrames = 101;
    for (const float position : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(opaquePixels(drawKnob(look, position)), 0);
}

TEST(FilmstripSliderLookAndFeel, AFrameIsStretchedToTheKnobsBoundsOnBothAxes)
{
    FilmstripSliderLookAndFeel look;
    look.filmStrip = codedStrip(101);
    look.numFrames = 101;
    // The 8 x 8 frame grows five times in width and 2.5 times in height. Kept square, it would
    // cover only 20 x 20 pixels.
    const auto image = drawKnob(look, 0.5f, 40, 20);
    EXPECT_EQ(opaquePixels(image), 40 * 20) << "the whole area, nothing centred";
    // The frame's upper half fills the upper ten rows, its lower half the lower ten.
    for (const int x : {0, 20, 39})
    {
        EXPECT_NEAR(image.getPixelAt(x, 2).getBlue(), 0, 2);
        EXPECT_NEAR(image.getPixelAt(x, 8).getBlue(), 0, 2);
        EXPECT_NEAR(image.getPixelAt(x, 11).getBlue(), 200, 2);
        EXPECT_NEAR(image.getPixelAt(x, 19).getBlue(), 200, 2);
        // Row 10 is where the halves meet, so only red is checked there: it is the same over the
        // whole of frame 50.
        EXPECT_NEAR(image.getPixelAt(x, 10).getRed(), 50, 2);
    }
    // And drawn at an offset, it stays within its destination.
    juce::Image offset(juce::Image::ARGB, 64, 64, true);
    {
        juce::Graphics g(offset);
        juce::Slider slider(juce::Slider::Rotary, juce::Slider::NoTextBox);
        look.drawRotarySlider(g, 10, 20, 40, 20, 0.5f, 0.0f, 1.0f, slider);
    }
    // The knob covers columns 10 to 49 and rows 20 to 39. The count shows that no pixel is missing
    // or spilled, and the two pixels below pin its left edge.
    EXPECT_EQ(opaquePixels(offset), 40 * 20);
    EXPECT_NEAR(offset.getPixelAt(10, 20).getRed(), 50, 2);
    EXPECT_EQ(offset.getPixelAt(9, 20).getAlpha(), 0);
}
