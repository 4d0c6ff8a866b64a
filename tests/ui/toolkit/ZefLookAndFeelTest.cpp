/*
 * Checks what the look-and-feel classes draw and where they place it. Most drawing tests take a
 * snapshot of a component and either compare it with the image assets or count pixels near a given
 * colour. The geometry tests skip the drawing and ask the layout functions for frame numbers and
 * rectangles. Components that are given a look-and-feel of their own are detached from it before
 * the test ends, and the one test that sets the process-wide default puts it back.
 */
#include "ui/toolkit/ZefLookAndFeel.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/toolkit/ZefHorizontalSlierLookAndFeel.h"
#include "ui/toolkit/ZefLookAndFeelLcdCombo.h"
#include "ui/toolkit/ZefSliderImageLayout.h"
#include "ui/toolkit/ZefThreeStateSwitchLookAndFeel.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace
{
/** The frame of a strip that a rendered knob matches best. */
int bestMatchingFrame(const juce::Image& rendered, const juce::Image& strip)
{
    // A strip is a column of square frames, so its width is also the height of one frame. The
    // rendered image has to have that same size for the comparison to mean anything.
    const int size = strip.getWidth();
    int best = -1;
    juce::int64 bestDifference = std::numeric_limits<juce::int64>::max();
    for (int frame = 0; frame < strip.getHeight() / size; ++frame)
    {
        const auto difference =
            imageDifference(rendered, strip.getClippedImage({0, frame * size, size, size}));
        // With the strict comparison the lowest frame wins a tie. A strip without a whole frame
        // gives -1.
        if (difference < bestDifference)
        {
            bestDifference = difference;
            best = frame;
        }
    }
    return best;
}

// Sized to one strip frame, 128 by 128, so a snapshot can be compared without scaling. With the
// range 0 to 100 and 101 frames, a whole value equals its frame number. There is no text box,
// which would take space from the knob.
struct RotarySlider : juce::Slider
{
    RotarySlider() : juce::Slider(RotaryVerticalDrag, NoTextBox)
    {
        setRange(0.0, 100.0);
        setSize(128, 128);
    }
};
} // namespace

TEST(ZefLookAndFeel, KnobShowsTheFrameOfItsValueFromTheStripOfItsThumbColour)
{
    ZefLookAndFeel lookAndFeel;
    struct Case
    {
        double value;
        juce::uint32 thumb;
        int frame;
        ZefToolkitAssets::KnobColour strip;
    };
    // The frame is the value's share of the range times 100, rounded up: 0.5 gives 1 and 99.2
    // gives 100. The strip depends on an exact match of the thumb colour, and colours other than
    // pure red and pure cyan get the light one.
    const Case cases[] = {
        {0.0, 0xffff0000, 0, ZefToolkitAssets::KnobColour::red},
        {100.0, 0xffff0000, 100, ZefToolkitAssets::KnobColour::red},
        {0.5, 0xff00ffff, 1, ZefToolkitAssets::KnobColour::blue}, // ceiling: just above the start is frame 1
        {30.0, 0xff00ffff, 30, ZefToolkitAssets::KnobColour::blue},
        {50.0, 0xff123456, 50, ZefToolkitAssets::KnobColour::light},
        {99.2, 0xfffe0000, 100, ZefToolkitAssets::KnobColour::light}, // near-red is not red
        {70.0, 0xff00fffe, 70, ZefToolkitAssets::KnobColour::light},  // near-cyan is not cyan
    };
    for (const auto& c : cases)
    {
        RotarySlider knob;
        knob.setLookAndFeel(&lookAndFeel);
        knob.setColour(juce::Slider::thumbColourId, juce::Colour(c.thumb));
        knob.setValue(c.value);
        EXPECT_EQ(bestMatchingFrame(snapshot(knob), ZefToolkitAssets::knobStrip(c.strip)), c.frame)
            << "value " << c.value << " thumb " << juce::String::toHexString((int)c.thumb);
        knob.setLookAndFeel(nullptr);
    }
}

TEST(ZefLookAndFeel, KnobStripsHaveTheirFrameLayout)
{
    for (auto colour : {ZefToolkitAssets::KnobColour::red, ZefToolkitAssets::KnobColour::blue,
                        ZefToolkitAssets::KnobColour::light})
    {
        const auto strip = ZefToolkitAssets::knobStrip(colour);
        EXPECT_EQ(strip.getWidth(), 128);
        // 101 frames of 128 pixels: one for each percent, with both 0 and 100 included.
        EXPECT_EQ(strip.getHeight(), 12928);
    }
    // These sizes fix how far the moving parts can go: 240 - 72 = 168 pixels for the slider's
    // thumb and 96 - 32 = 64 for the switch's cap. Other tests here use both numbers.
    EXPECT_EQ(ZefToolkitAssets::sliderTrack().getBounds(), juce::Rectangle<int>(240, 48));
    EXPECT_EQ(ZefToolkitAssets::sliderThumb().getBounds(), juce::Rectangle<int>(72, 48));
    EXPECT_EQ(ZefToolkitAssets::switchSlot().getBounds(), juce::Rectangle<int>(48, 96));
    EXPECT_EQ(ZefToolkitAssets::switchCap().getBounds(), juce::Rectangle<int>(48, 32));
}

TEST(ZefLookAndFeel, EmptyRangesShowTheStartFrameAndTheLeftOrTopPosition)
{
    // A framework slider refuses an empty range, but a view may still pass one.
    EXPECT_EQ(ZefLookAndFeel::knobFrameIndex(5.0, 5.0, 5.0, 101), 0);
    EXPECT_EQ(ZefSliderImageLayout::travel(5.0, 5.0, 5.0, 168.0f, false), 0);
    // The switch has its maximum at the top, so a value at the start would normally put the cap at
    // 64. An empty range gives 0 instead, the top.
    EXPECT_EQ(ZefSliderImageLayout::travel(5.0, 5.0, 5.0, 64.0f, true), 0);
    EXPECT_EQ(ZefSliderImageLayout::travel(5.0, 4.0, 5.0, 64.0f, true), 0); // end below start counts as empty
}

TEST(ZefLookAndFeel, FocusRingFollowsKeyboardFocus)
{
    ZefLookAndFeel lookAndFeel;
    TestWindow window(300, 150);
    RotarySlider first, second;
    for (auto* knob : {&first, &second})
    {
        knob->setLookAndFeel(&lookAndFeel);
        knob->setWantsKeyboardFocus(true);
        window.content().addAndMakeVisible(*knob);
    }
    // Each knob is 128 wide, so at x 150 the second one stands clear of the first.
    second.setTopLeftPosition(150, 0);
    // Taken before either knob is given the focus, as the picture the first one has to return to.
    const auto unfocused = snapshot(first);

    // The innermost ring (inset 4) crosses the knob's left edge at x 4..5.
    const juce::Rectangle<int> ringArea(3, 60, 3, 8);
    const auto cyanPixels = [&](juce::Slider& knob)
    {
        const auto image = snapshot(knob);
        int cyanish = 0;
        for (int y = ringArea.getY(); y < ringArea.getBottom(); ++y)
            for (int x = ringArea.getX(); x < ringArea.getRight(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                // Counts a pixel as cyan when green and blue both exceed red by more than 60. A
                // margin, not an exact colour, also catches ring pixels blended with what lies
                // beneath.
                cyanish += c.getBlue() > c.getRed() + 60 && c.getGreen() > c.getRed() + 60 ? 1 : 0;
            }
        return cyanish;
    };
    // Shows that the knob's own picture has no such pixels in this area, so those counted later
    // come from the ring.
    EXPECT_EQ(cyanPixels(first), 0);

    first.grabKeyboardFocus();
    ASSERT_TRUE(first.hasKeyboardFocus(false));
    // The area has 3 x 8 = 24 pixels, of which the ring has to colour at least 5.
    EXPECT_GT(cyanPixels(first), 4);
    EXPECT_EQ(cyanPixels(second), 0);

    second.grabKeyboardFocus();
    // Losing the focus has to restore the earlier picture exactly, with no trace of the ring.
    EXPECT_EQ(imageDifference(snapshot(first), unfocused), 0);
    EXPECT_GT(cyanPixels(second), 4);

    first.setLookAndFeel(nullptr);
    second.setLookAndFeel(nullptr);
}

TEST(ZefLookAndFeel, ImageSlidersPlaceTheirMovingPartFromValueAndRange)
{
    struct Case
    {
        double min, max, value;
        int thumbX; // horizontal slider of 240 x 48: thumb 72 wide
        int capY;   // switch of 48 x 96: cap 32 high, maximum at the top
    };
    // The thumb's x is the value's share times 168, and the cap's y is the remaining share times
    // 64, both with the fraction dropped. For 3.33 of 10 that is 55.9, so 55, and 0.667 x 64 =
    // 42.7, so 42.
    const Case cases[] = {
        {0.0, 10.0, 0.0, 0, 64},   {0.0, 10.0, 10.0, 168, 0}, {0.0, 10.0, 5.0, 84, 32},
        {0.0, 10.0, 3.33, 55, 42}, {0.0, 2.0, 1.0, 84, 32},
    };
    for (const auto& c : cases)
    {
        juce::Slider horizontal(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        // The interval of 0 keeps 3.33 from being rounded to a step.
        horizontal.setRange(c.min, c.max, 0.0);
        horizontal.setValue(c.value, juce::dontSendNotification);
        horizontal.setSize(240, 48);
        EXPECT_EQ(ZefHorizontalSlierLookAndFeel::thumbBounds(horizontal),
                  juce::Rectangle<int>(c.thumbX, 0, 72, 48))
            << c.value;

        juce::Slider vertical(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        vertical.setRange(c.min, c.max, 0.0);
        vertical.setValue(c.value, juce::dontSendNotification);
        vertical.setSize(48, 96);
        EXPECT_EQ(ZefThreeStateSwitchLookAndFeel::capBounds(vertical),
                  juce::Rectangle<int>(0, c.capY, 48, 32))
            << c.value;
    }
}

TEST(ZefLookAndFeel, HorizontalImageSliderDrawsTheThumbWhereTheValueIs)
{
    ZefHorizontalSlierLookAndFeel lookAndFeel;
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setRange(0.0, 1.0);
    slider.setSize(240, 48);
    // Sampled from the thumb image itself, so the test needs no colour value of its own.
    const juce::Colour cream = ZefToolkitAssets::sliderThumb().getPixelAt(20, 12);
    // The thumb covers x 0 to 72 at the minimum and 168 to 240 at the maximum, so each area lies
    // wholly under it at one end and clear of it at the other.
    const juce::Rectangle<int> left(0, 0, 60, 48), right(180, 0, 60, 48);

    slider.setValue(1.0);
    auto image = snapshot(slider);
    EXPECT_GT(countPixels(image, right, cream, 8), 10);
    // The empty side matters as much: it shows that the track has no such colour that could pass
    // for the thumb.
    EXPECT_EQ(countPixels(image, left, cream, 8), 0);

    slider.setValue(0.0);
    image = snapshot(slider);
    EXPECT_GT(countPixels(image, left, cream, 8), 10);
    EXPECT_EQ(countPixels(image, right, cream, 8), 0);
    slider.setLookAndFeel(nullptr);
}

TEST(ZefLookAndFeel, FontsScrollbarsAndTabs)
{
    ZefLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 base;
    juce::TextButton tall("tall"), shorter("short");
    // The two buttons stand on either side of a limit: at height 40 the font is 28 high, at 39 it
    // is still the framework's own.
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(tall, 40).getHeight(), 28.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(shorter, 39).getHeight(),
                    base.getTextButtonFont(shorter, 39).getHeight());
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 30.0f);
    EXPECT_EQ(lookAndFeel.getDefaultScrollbarWidth(), 24);

    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.setSize(600, 40);
    for (auto name : {"A", "B", "C", "D"})
        bar.addTab(name, juce::Colours::grey, -1);
    // Four tabs share the bar's 600 pixels, 150 each.
    EXPECT_EQ(lookAndFeel.getTabButtonBestWidth(*bar.getTabButton(2), 40), 150);

    // Made for the bar but not added to it, so the bar does not count it among its tabs; it gets
    // 120 and not a share of 150.
    juce::TabBarButton loose("loose", bar);
    EXPECT_EQ(lookAndFeel.getTabButtonBestWidth(loose, 40), 120);
}

TEST(ZefLookAndFeel, DefaultFontUsesTheProgramTypefaceAndJapaneseFallsBack)
{
    ZefLookAndFeel lookAndFeel;
    // Has to come before the font is used: a font without a named typeface gets one through the
    // default look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);

    const juce::Font font(30.0f);
    EXPECT_EQ(font.getTypefacePtr()->getName(), ZefToolkitAssets::typefaceFamily);

    const juce::String japanese = juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae"
                                                         "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88");
    // Eight characters at height 30 have to measure more than 100, so characters without any width
    // would fail.
    EXPECT_GT(font.getStringWidthFloat(japanese), 100.0f);

    juce::Label label("label", "Breath " + japanese);
    label.setFont(font);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::black);
    label.setSize(360, 44);
    const auto image = snapshot(label);
    savePreview(image, "japanese-label.png");
    // A typeface without the glyphs draws the same empty box for every one of
    // them; real glyphs differ from character to character.
    const auto glyph = [&](const char* utf8)
    {
        // The same canvas, font and centring for each character, so two images differ by the shape
        // of the glyph alone.
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        g.setFont(font);
        g.drawText(juce::CharPointer_UTF8(utf8), image.getBounds(), juce::Justification::centred);
        return image;
    };
    const auto sun = glyph("\xe6\x97\xa5"), book = glyph("\xe6\x9c\xac"), ka = glyph("\xe3\x82\xab");
    // Asks for ink first, since a blank image would also differ from a drawn one in the
    // comparisons below.
    EXPECT_GT(countPixels(sun, sun.getBounds(), juce::Colours::white, 60), 40);
    EXPECT_GT(imageDifference(sun, book), 20000);
    EXPECT_GT(imageDifference(book, ka), 20000);

    // The default holds for the whole process and would otherwise still refer to this test's local
    // object in the tests that follow.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST(ZefLookAndFeel, LcdComboDrawsOnlyItsText)
{
    ZefLookAndFeelLcdCombo lookAndFeel;
    juce::ComboBox combo;
    combo.setLookAndFeel(&lookAndFeel);
    combo.addItem("PROGRAM", 1);
    combo.setSelectedId(1);
    // A loud background colour that the look-and-feel has to ignore: if it were painted, the count
    // of red pixels below would show it.
    combo.setColour(juce::ComboBox::backgroundColourId, juce::Colours::red);
    combo.setColour(juce::ComboBox::textColourId, juce::Colours::white);
    combo.setSize(160, 30);
    const auto image = snapshot(combo);
    EXPECT_EQ(countPixels(image, image.getBounds(), juce::Colours::red, 40), 0);
    // Without this, a combo box that drew nothing at all would pass as well.
    EXPECT_GT(countPixels(image, image.getBounds(), juce::Colours::white, 60), 10);
    combo.setLookAndFeel(nullptr);
}
