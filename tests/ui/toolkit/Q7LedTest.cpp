/*
 * Checks how Q7Led picks, paints and repaints a frame of a vertical strip, and how it passes mouse
 * events on. greyStrip gives each frame its own grey and shownFrame reads that grey from a
 * snapshot, so the painted frame can be told by number. The LED has to be sized first, because
 * shownFrame samples pixel (4, 4).
 */
#include "ui/toolkit/Q7Led.h"
#include "tests/support/gui/ToolkitTestSupport.h"

#include <gtest/gtest.h>

using namespace toolkittest;
using q7juce::Q7Led;

namespace
{
/** A strip of square 4 x 4 frames, frame i filled with grey level 20 * i + 10. */
juce::Image greyStrip(int frames)
{
    juce::Image strip(juce::Image::ARGB, 4, 4 * frames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour(juce::Colour::greyLevel((float)(20 * i + 10) / 255.0f));
        g.fillRect(0, 4 * i, 4, 4);
    }
    return strip;
}

int shownFrame(Q7Led& led)
{
    const auto image = snapshot(led);
    if (image.getPixelAt(4, 4).getAlpha() == 0)
        return -1;
    // This is red / 20 in whole numbers: frame 2 is painted with 50, and 50 / 20 gives 2. The
    // greys lie midway between multiples of 20, so slight rounding does no harm.
    return (image.getPixelAt(4, 4).getRed() - 10 + 10) / 20;
}
} // namespace

TEST(Q7Led, ShowsTheFrameOfItsValue)
{
    struct Case
    {
        int frames;
        float value;
        int frame;
    };
    // The expected frame is value x frames, rounded down and kept within the strip: 11 x 0.95 =
    // 10.45 gives 10, 11 x 0.9 = 9.9 gives 9, and 11 x 1.0 = 11 is held at 10.
    const Case cases[] = {
        {2, 0.0f, 0},    {2, 0.49f, 0}, {2, 0.5f, 1},   {2, 0.99f, 1},  {2, 1.0f, 1},   {11, 1.0f, 10},
        {11, 0.95f, 10}, {11, 0.9f, 9}, {11, -0.5f, 0}, {11, 7.0f, 10}, {11, 0.05f, 0}, {11, 0.1f, 1},
    };
    for (const auto& c : cases)
    {
        Q7Led led(greyStrip(c.frames), c.frames);
        led.setSize(8, 8);
        led.setValue(c.value);
        EXPECT_EQ(shownFrame(led), c.frame) << c.frames << " frames, value " << c.value;
    }
}

TEST(Q7Led, StripsWithoutFramesPaintNothing)
{
    Q7Led empty({}, 3);
    empty.setSize(8, 8);
    empty.setValue(1.0f);
    EXPECT_EQ(shownFrame(empty), -1);

    Q7Led wide(greyStrip(2), 2);
    wide.setImage(greyStrip(2), 0); // a picture wider than tall: zero frames
    wide.setSize(8, 8);
    EXPECT_EQ(shownFrame(wide), -1);

    wide.setImage(greyStrip(4), 4);
    wide.setValue(0.6f);
    EXPECT_EQ(shownFrame(wide), 2);
}

TEST(Q7Led, RepaintsOnlyWhenTheValueChanges)
{
    Q7Led led(greyStrip(2), 2);
    led.setSize(20, 20);
    auto& repaints = RepaintCounter::attachTo(led);
    led.setValue(0.7f);
    EXPECT_EQ(repaints.count, 1);
    led.setValue(0.7f);
    EXPECT_EQ(repaints.count, 1);
    led.setValue(0.0f);
    EXPECT_EQ(repaints.count, 2);
}

TEST(Q7Led, PressAndReleaseReachTheCallbacks)
{
    TestWindow window;
    Q7Led led(greyStrip(2), 2);
    led.setBounds(10, 10, 20, 20);
    window.content().addAndMakeVisible(led);
    // Calling an empty std::function would throw, so unset callbacks have to be skipped.
    window.click(led, {5, 5}); // no callbacks: nothing happens

    std::vector<juce::String> log;
    led.onMouseDown = [&](const juce::MouseEvent& e) { log.push_back("down " + e.getPosition().toString()); };
    led.onMouseUp = [&](const juce::MouseEvent&) { log.push_back("up"); };
    window.click(led, {5, 6});
    EXPECT_EQ(log, (std::vector<juce::String>{"down 5, 6", "up"}));
}
