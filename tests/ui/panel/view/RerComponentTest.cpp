/*
 * Checks the panel on its own, without a runtime: where each control sits, which images and ranges
 * it starts with, how it is drawn and which clicks reach a hook. Layout tests compare the controls
 * with tables of design coordinates, while drawing tests take snapshots and compare pixels, helped
 * by stripFrame and inkBounds. Images are compared by identity, because panels are meant to share
 * the decoded pictures. Values that a runtime changes later, such as the fader's range and the
 * LCD's rows, are expected here in their unbound state.
 */
#include "ui/panel/view/RerComponent.h"
#include "ui/panel/view/RerPanelImages.h"

#include "tests/support/gui/ToolkitTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace
{
using Rect = juce::Rectangle<int>;

// True when both handles refer to the same pixel data, not when two pictures merely look alike.
// The isValid check keeps two empty images from counting as equal.
bool sameImage(const juce::Image& a, const juce::Image& b)
{
    return a.isValid() && a.getPixelData() == b.getPixelData();
}

/** A component's picture of a frame of a strip, drawn alone into its size. */
juce::Image stripFrame(const juce::Image& strip, int frame, int frames, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    // Frames lie one below the other. A knob strip of 12928 rows with 101 frames gives 128 rows
    // each, so frame 100 starts at row 12800.
    const int frameHeight = strip.getHeight() / frames;
    g.drawImage(strip, 0, 0, width, height, 0, frame * frameHeight, strip.getWidth(), frameHeight);
    return image;
}

/** Rows and columns of an image that hold any visible pixel. */
Rect inkBounds(const juce::Image& image)
{
    // The start values are inverted, so the first visible pixel sets all four edges, and right
    // stays at -1 if there is none. Alpha up to 16 is ignored, which keeps faint smoothed edges
    // out of the bounds.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 16)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    // The edges are inclusive, hence the + 1: columns 2 to 21 are 20 wide. An image without
    // visible pixels gives an empty rectangle.
    return right < 0 ? Rect() : Rect(left, top, right - left + 1, bottom - top + 1);
}
} // namespace

TEST(RerComponent, EveryKnobHasItsBoundsRangeStripAndALookAndFeelOfItsOwn)
{
    RerComponent panel;
    struct Row
    {
        Rect bounds;
        double minimum, maximum, step;
        juce::Image strip;
    };
    // One row per knob, in index order: bounds, range, step and the strip it is drawn from.
    const Row rows[] = {
        {{175, 73, 36, 36}, -12, 12, 1, RerPanelImages::redKnobStrip()},
        {{175, 145, 36, 36}, 0, 100, 1, RerPanelImages::blueKnobStrip()},
        {{175, 217, 36, 36}, 0, 100, 1, RerPanelImages::blueKnobStrip()},
        {{175, 289, 36, 36}, -100, 100, 1, RerPanelImages::blueKnobStrip()},
        {{812, 73, 36, 36}, 435, 445, 0.1, RerPanelImages::redKnobStrip()},
        {{812, 217, 36, 36}, 0, 100, 1, RerPanelImages::creamKnobStrip()},
        {{812, 289, 36, 36}, -96, 12, 1, RerPanelImages::creamKnobStrip()},
    };
    // Collects the addresses of the look-and-feel objects. A set drops duplicates, so two knobs
    // sharing one would make the count at the end too small.
    std::set<juce::LookAndFeel*> looks;
    for (int i = 0; i < RerComponent::numKnobs; ++i)
    {
        SCOPED_TRACE(i);
        auto& knob = panel.getKnob(i);
        const auto& row = rows[i];
        EXPECT_EQ(knob.getParentComponent(), &panel);
        EXPECT_TRUE(knob.isVisible());
        EXPECT_EQ(knob.getBounds(), row.bounds);
        EXPECT_EQ(knob.getSliderStyle(), juce::Slider::Rotary);
        EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ(knob.getMinimum(), row.minimum);
        EXPECT_EQ(knob.getMaximum(), row.maximum);
        EXPECT_DOUBLE_EQ(knob.getInterval(), row.step);
        auto& look = panel.getKnobLookAndFeel(i);
        EXPECT_EQ(&knob.getLookAndFeel(), &look);
        // The strip is shared between knobs of one colour, although each knob has a look-and-feel
        // object of its own.
        EXPECT_TRUE(sameImage(look.filmStrip, row.strip));
        EXPECT_EQ(look.filmStrip.getWidth(), 128);
        EXPECT_EQ(look.filmStrip.getHeight(), 12928);
        EXPECT_EQ(look.numFrames, 101);
        EXPECT_TRUE(look.isVertical);
        looks.insert(&look);
    }

    auto& contrast = panel.getContrastKnob();
    EXPECT_EQ(contrast.getBounds(), Rect(695, 75, 32, 32));
    EXPECT_EQ(contrast.getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ(contrast.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(contrast.getRange(), juce::Range<double>(0, 100));
    EXPECT_EQ(contrast.getInterval(), 1.0);
    EXPECT_EQ(contrast.getValue(), 50.0);
    EXPECT_EQ(contrast.getName(), "LCD contrast");
    EXPECT_EQ(contrast.getTooltip(), "LCD contrast");
    EXPECT_EQ(&contrast.getLookAndFeel(), &panel.getContrastKnobLookAndFeel());
    EXPECT_TRUE(sameImage(panel.getContrastKnobLookAndFeel().filmStrip, RerPanelImages::contrastKnobStrip()));
    EXPECT_EQ(panel.getContrastKnobLookAndFeel().filmStrip.getBounds(), Rect(0, 0, 128, 12928));
    looks.insert(&panel.getContrastKnobLookAndFeel());
    // Seven knobs and the contrast knob, each with a different object.
    EXPECT_EQ(looks.size(), 8u);
}

TEST(RerComponent, EveryButtonFaderLcdAndLampHasItsBoundsAndImages)
{
    RerComponent panel;
    const auto cream = RerPanelImages::creamKey(), wide = RerPanelImages::wideKey(), red = RerPanelImages::redKey();
    for (int i = 0; i < RerComponent::numPanelButtons; ++i)
    {
        SCOPED_TRACE(i);
        Rect bounds;
        const RerPanelImages::ButtonImages* images = &cream;
        // Two rows of eight, 45 pixels apart: button 7 is at 402 + 45 * 7 = 717, and button 15 is
        // right below it.
        if (i < 8)
            bounds = {402 + 45 * i, 219, 28, 28};
        else if (i < 16)
            bounds = {402 + 45 * (i - 8), 276, 28, 28};
        else
        {
            const Rect others[] = {{319, 219, 28, 28}, {319, 276, 28, 28}, {320, 152, 52, 28},
                                   {390, 152, 52, 28}, {492, 152, 28, 28}, {537, 152, 28, 28},
                                   {582, 152, 28, 28}, {627, 152, 28, 28}, {717, 152, 28, 28}};
            // The table starts at button 16, so button 24 takes entry 8, the last. Buttons 18 and
            // 19 use the wide key, 20 and 21 the red one and the rest cream.
            bounds = others[i - 16];
            images = i == 18 || i == 19 ? &wide : i == 20 || i == 21 ? &red : &cream;
        }
        auto& button = panel.getPanelButton(i);
        EXPECT_EQ(button.getBounds(), bounds);
        EXPECT_TRUE(button.isVisible());
        EXPECT_EQ(button.getParentComponent(), &panel);
        EXPECT_EQ(button.getName(), "");
        EXPECT_TRUE(sameImage(button.getNormalImage(), (*images)[0]));
        EXPECT_TRUE(sameImage(button.getOverImage(), (*images)[1]));
        EXPECT_TRUE(sameImage(button.getDownImage(), (*images)[2]));
        // The whole bounds are clickable, transparent corners too.
        EXPECT_TRUE(static_cast<juce::Component&>(button).hitTest(0, 0));
        // Width and height minus 1 give the last pixel inside. The cast calls hitTest through
        // juce::Component, where it is public.
        EXPECT_TRUE(static_cast<juce::Component&>(button).hitTest(bounds.getWidth() - 1, bounds.getHeight() - 1));
    }
    EXPECT_EQ(cream[0].getBounds(), Rect(0, 0, 128, 128));

    auto& fader = panel.getDataFader();
    EXPECT_EQ(fader.getBounds(), Rect(254, 70, 24, 132));
    EXPECT_EQ(fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ(fader.getTextBoxPosition(), juce::Slider::NoTextBox);
    // Range without a runtime; an interval of 0 means that the fader moves without steps.
    EXPECT_EQ(fader.getRange(), juce::Range<double>(0, 10));
    EXPECT_EQ(fader.getInterval(), 0.0);
    EXPECT_EQ(&fader.getLookAndFeel(), &panel.getValueSliderLookAndFeel());
    EXPECT_TRUE(sameImage(panel.getValueSliderLookAndFeel().thumbImage, RerPanelImages::faderCap()));
    EXPECT_EQ(RerPanelImages::faderCap().getBounds(), Rect(0, 0, 64, 128));

    auto& logo = panel.getViewSwitchButton();
    EXPECT_EQ(logo.getBounds(), Rect(72, 32, 104, 24));
    // The logo has no picture of its own, so a click area based on image pixels would be empty;
    // its whole bounds must react all the same.
    EXPECT_FALSE(logo.getNormalImage().isValid());
    EXPECT_TRUE(static_cast<juce::Component&>(logo).hitTest(0, 0));

    EXPECT_EQ(panel.getLcd().getBounds(), Rect(528, 82, 125, 16));
    EXPECT_EQ(panel.getLcd().getColumns(), 16);
    EXPECT_EQ(panel.getLcd().getRows(), 2);

    const std::pair<q7juce::Q7Led*, Rect> lamps[] = {{&panel.getSource1Led(), {403, 78, 8, 8}},
                                                     {&panel.getSource2Led(), {403, 93, 8, 8}},
                                                     {&panel.getWriteLed(), {463, 155, 12, 4}},
                                                     {&panel.getTransposeLed(), {689, 155, 12, 4}}};
    for (const auto& [lamp, bounds] : lamps)
    {
        EXPECT_EQ(lamp->getBounds(), bounds);
        EXPECT_EQ(lamp->getValue(), 0.0f);
        EXPECT_TRUE(lamp->isVisible());
    }

    const std::tuple<juce::ImageButton*, Rect, RerPanelImages::ButtonImages> imageButtons[] = {
        {&panel.getSettingsButton(), {87, 291, 35, 35}, RerPanelImages::gearButton()},
        {&panel.getPowerButton(), {86, 66, 38, 50}, RerPanelImages::powerSwitch()}};
    for (const auto& [button, bounds, images] : imageButtons)
    {
        EXPECT_EQ(button->getBounds(), bounds);
        EXPECT_TRUE(sameImage(button->getNormalImage(), images[0]));
        EXPECT_TRUE(sameImage(button->getOverImage(), images[1]));
        EXPECT_TRUE(sameImage(button->getDownImage(), images[2]));
        EXPECT_TRUE(static_cast<juce::Component*>(button)->hitTest(0, 0));
    }
    EXPECT_EQ(RerPanelImages::powerSwitch()[0].getBounds(), Rect(0, 0, 304, 400));

    EXPECT_EQ(panel.getBounds(), Rect(0, 0, 1024, 384));
    // 7 knobs, 25 buttons, four single controls (contrast knob, fader, LCD and logo), 4 lamps, and
    // SETTINGS with POWER: 42 children. Anything added to the panel has to be counted here.
    EXPECT_EQ(panel.getNumChildComponents(), 7 + 25 + 1 + 1 + 1 + 1 + 4 + 2);
}

TEST(RerComponent, ImagesAreDecodedOnceAndSharedByEveryPanel)
{
    // Both panels exist at the same time, so equal pixel data means real sharing and not memory
    // that was reused after the first had gone.
    RerComponent first, second;
    EXPECT_TRUE(sameImage(first.getFaceplate(), second.getFaceplate()));
    EXPECT_EQ(first.getFaceplate().getBounds(), Rect(0, 0, 2048, 768));
    for (int i = 0; i < RerComponent::numKnobs; ++i)
        EXPECT_TRUE(sameImage(first.getKnobLookAndFeel(i).filmStrip, second.getKnobLookAndFeel(i).filmStrip));
    // Buttons 3 and 9 both use the cream key, so the picture is shared between positions as well
    // as between panels.
    EXPECT_TRUE(sameImage(first.getPanelButton(3).getNormalImage(), second.getPanelButton(9).getNormalImage()));
}

TEST(RerComponent, ResizingMovesNothingAndTheFaceplateFillsTheDesignArea)
{
    RerComponent panel;
    std::vector<Rect> before;
    for (auto* child : panel.getChildren())
        before.push_back(child->getBounds());
    // Larger than the design area of 1024 x 384 in both directions, so scaled or re-centred
    // children would show.
    panel.setSize(1500, 600);
    size_t i = 0;
    for (auto* child : panel.getChildren())
        EXPECT_EQ(child->getBounds(), before[i++]);

    juce::Image drawn(juce::Image::ARGB, 1500, 600, true);
    {
        juce::Graphics g(drawn);
        // JUCE draws images with the opacity of the current colour. A nearly transparent red set
        // beforehand would fade the faceplate if paint() relied on the state it is given.
        g.setColour(juce::Colours::red.withAlpha(0.1f)); // the view sets its own colour
        panel.paint(g);
    }
    EXPECT_EQ(countPixels(drawn, {0, 0, 1024, 384}, juce::Colours::transparentBlack), 0);
    // The strip on the right, 1500 - 1024 = 476 wide, and the one below, 600 - 384 = 216 high,
    // have to stay untouched.
    EXPECT_EQ(countPixels(drawn, {1024, 0, 476, 600}, juce::Colours::transparentBlack), 476 * 600);
    EXPECT_EQ(countPixels(drawn, {0, 384, 1024, 216}, juce::Colours::transparentBlack), 1024 * 216);
    // Drawn at half size: a pixel of the view is the faceplate's 2 x 2 block there.
    juce::Image expected(juce::Image::ARGB, 1024, 384, true);
    {
        juce::Graphics g(expected);
        g.drawImage(panel.getFaceplate(), juce::Rectangle<float>(0, 0, 1024, 384));
    }
    // Only rounding apart: not faded by the caller's colour, not offset.
    EXPECT_LT(imageDifference(drawn.getClippedImage({0, 0, 1024, 384}).createCopy(), expected), 1024 * 384 / 50);
}

TEST(RerComponent, TheContrastKnobSetsTheLcdColoursAndNothingElseDoes)
{
    // Contrast, then the alpha of lit and unlit dots. The values fit two straight pieces that meet
    // at 50: up to there lit dots gain 191 and unlit ones 38, above it lit dots gain 39 more and
    // unlit ones 141. Values outside 0 to 100 give the same as the nearest end.
    const std::tuple<double, int, int> table[] = {
        {0, 0, 0}, {25, 96, 19}, {50, 191, 38}, {75, 210, 108}, {100, 230, 179}, {-10, 0, 0}, {130, 230, 179}};
    for (const auto& [contrast, lit, unlit] : table)
    {
        const auto [litColour, unlitColour] = RerComponent::lcdColoursForContrast(contrast);
        EXPECT_EQ(litColour.getAlpha(), lit) << contrast;
        EXPECT_EQ(unlitColour.getAlpha(), unlit) << contrast;
        EXPECT_EQ(litColour.withAlpha((juce::uint8)255), juce::Colours::black);
    }

    RerComponent panel;
    auto& lcd = panel.getLcd();
    // 191 and 38 belong to contrast 50, the knob's start value; no callback has run yet, so the
    // constructor must have applied them.
    EXPECT_EQ(lcd.getLitColour().getAlpha(), 191) << "set before the view is first shown";
    EXPECT_EQ(lcd.getUnlitColour().getAlpha(), 38);
    EXPECT_EQ(lcd.getBackgroundColour(), juce::Colours::transparentBlack);
    // Neighbouring rows differ even after the slider limits them, as -10 becomes 0 and 130 becomes
    // 100, so each setValue is a change and calls the knob's callback.
    for (const auto& [contrast, lit, unlit] : table)
    {
        panel.getContrastKnob().setValue(contrast, juce::sendNotificationSync);
        EXPECT_EQ(lcd.getLitColour().getAlpha(), lit);
        EXPECT_EQ(lcd.getUnlitColour().getAlpha(), unlit);
        EXPECT_EQ(lcd.getBackgroundColour(), juce::Colours::transparentBlack);
    }

    // 25 is neither the start value nor an end, so a control that reset or overwrote the colours
    // would be noticed.
    panel.getContrastKnob().setValue(25, juce::sendNotificationSync);
    for (int i = 0; i < RerComponent::numKnobs; ++i)
        panel.getKnob(i).setValue(panel.getKnob(i).getMaximum(), juce::sendNotificationSync);
    panel.getDataFader().setValue(7, juce::sendNotificationSync);
    EXPECT_EQ(lcd.getLitColour().getAlpha(), 96);
    EXPECT_EQ(lcd.getUnlitColour().getAlpha(), 19);
}

TEST(RerComponent, TheLcdsDotsDarkenTheWindowsGreenByTheContrast)
{
    RerComponent panel;
    auto& lcd = panel.getLcd();
    const juce::uint8 allOn[8] = {0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f, 0x1f};
    lcd.setCustomCharacter(1, allOn);
    // Eight of the sixteen columns, so one snapshot holds both kinds of dots for comparison.
    for (int c = 0; c < 8; ++c)
        lcd.setCharacter(c, 0, 1); // the left half of the top row lit, the rest unlit

    const auto area = lcd.getBounds();
    // The LCD is hidden to record the bare window behind it, the reference for the comparisons
    // below.
    lcd.setVisible(false);
    const auto window = snapshot(panel).getClippedImage(area).createCopy();
    lcd.setVisible(true);
    // The window is green where the LCD lies.
    const auto green = window.getPixelAt(area.getWidth() / 2, area.getHeight() / 2);
    EXPECT_GT(green.getGreen(), green.getRed());
    EXPECT_GT(green.getGreen(), green.getBlue() + 40);

    panel.getContrastKnob().setValue(0, juce::sendNotificationSync);
    // A difference of exactly 0 is expected, since at contrast 0 both alphas are 0 and drawing the
    // dots changes nothing.
    EXPECT_EQ(imageDifference(snapshot(panel).getClippedImage(area).createCopy(), window), 0)
        << "at contrast 0 every dot is clear";

    panel.getContrastKnob().setValue(100, juce::sendNotificationSync);
    // createCopy gives the clipped part pixels of its own instead of a view into the larger
    // snapshot.
    const auto dark = snapshot(panel).getClippedImage(area).createCopy();
    // Lit dots (left) are darker than unlit dots (right), both darker than the glass.
    const auto darkest = [&](int x0, int x1)
    {
        int least = 255 * 3;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
            {
                const auto p = dark.getPixelAt(x, y);
                least = juce::jmin(least, p.getRed() + p.getGreen() + p.getBlue());
            }
        return least;
    };
    const int glass = green.getRed() + green.getGreen() + green.getBlue();
    // Five pixels are left out at the edges and on each side of the middle, so neither half sees
    // the other's dots. With a width of 125 the ranges are 5 to 56 and 67 to 119.
    const int litDots = darkest(5, area.getWidth() / 2 - 5), unlitDots = darkest(area.getWidth() / 2 + 5, area.getWidth() - 5);
    // 230 of 255 black leaves about 10 % of the glass's brightness and 179 about 30 %. The limits
    // of 30 and 40 % leave room for smoothing at the dots' edges.
    EXPECT_LT(litDots, glass * 30 / 100) << "lit dots: 230 of 255 black";
    EXPECT_LT(unlitDots, glass * 40 / 100) << "unlit dots: 179 of 255 black";
    EXPECT_GT(unlitDots, litDots);
}

TEST(RerComponent, KnobsShowTheirStripsFirstAndLastFrameAtTheirEnds)
{
    RerComponent panel;
    // These three cover different ranges and both step sizes: whole steps from -12 to 12, tenths
    // from 435 to 445, and the uneven -96 to 12.
    for (const int i : {0, 4, 6})
    {
        auto& knob = panel.getKnob(i);
        const auto strip = panel.getKnobLookAndFeel(i).filmStrip;
        knob.setValue(knob.getMinimum());
        const auto low = snapshot(knob);
        knob.setValue(knob.getMaximum());
        const auto high = snapshot(knob);
        const auto first = stripFrame(strip, 0, 101, 36, 36), last = stripFrame(strip, 100, 101, 36, 36);
        // Exact equality would depend on how the scaling rounds. Instead, the snapshot has to be
        // more than eight times closer to the right end frame than to the opposite one.
        EXPECT_LT(imageDifference(low, first) * 8, imageDifference(low, last)) << i;
        EXPECT_LT(imageDifference(high, last) * 8, imageDifference(high, first)) << i;
    }
}

TEST(RerComponent, TheFaderCapIs20By40CentredOnTheTrackAndNeverLeavesTheFader)
{
    RerComponent panel;
    auto& fader = panel.getDataFader();
    // Half of the cap's height of 40; the slider keeps this much free at both ends, so the cap
    // stays inside.
    EXPECT_EQ(panel.getValueSliderLookAndFeel().getSliderThumbRadius(fader), 20);
    // An opaque stand-in of the cap's 64 x 128 pixels shows where it is drawn.
    juce::Image solidCap(juce::Image::ARGB, 64, 128, true);
    solidCap.clear(solidCap.getBounds(), juce::Colours::white);
    // Replaces the handle in this panel's look-and-feel; the shared cap picture itself is not
    // changed.
    panel.getValueSliderLookAndFeel().thumbImage = solidCap;
    fader.setValue(10.0);
    // The cap is centred at (24 - 20) / 2 = 2. It can travel 132 - 40 = 92 rows, so value 10 puts
    // its top at 0, value 0 at 92 and value 5 halfway at 46.
    EXPECT_EQ(inkBounds(snapshot(fader)), Rect(2, 0, 20, 40));
    fader.setValue(0.0);
    EXPECT_EQ(inkBounds(snapshot(fader)), Rect(2, 92, 20, 40));
    fader.setValue(5.0);
    EXPECT_EQ(inkBounds(snapshot(fader)), Rect(2, 46, 20, 40));

    // Without a cap image nothing is drawn.
    ValueSliderLookAndFeel bare;
    juce::Image image(juce::Image::ARGB, 24, 132, true);
    juce::Graphics g(image);
    bare.drawLinearSlider(g, 0, 0, 24, 132, 66.0f, 20.0f, 112.0f, juce::Slider::LinearVertical, fader);
    EXPECT_EQ(inkBounds(image), Rect());
}

TEST(RerComponent, ClicksOnTheLogoSettingsAndPowerReachOnlyTheirHooks)
{
    TestWindow window(1024, 384);
    RerComponent panel;
    window.content().addAndMakeVisible(panel);
    pump();

    // Hooks empty, no runtime: nothing happens and nothing breaks.
    clickOn(window, panel.getViewSwitchButton());
    clickOn(window, panel.getSettingsButton());
    pump();

    int viewSwitches = 0, settings = 0, lcdClicks = 0;
    // The hooks are set one after another, and each count is checked right after its click.
    panel.onViewSwitchClicked = [&] { ++viewSwitches; };
    panel.onLcdClicked = [&] { ++lcdClicks; };
    clickOn(window, panel.getViewSwitchButton());
    EXPECT_EQ(viewSwitches, 1);
    panel.onSettingsClicked = [&] { ++settings; };
    clickOn(window, panel.getSettingsButton());
    EXPECT_EQ(settings, 1);

    // POWER only changes its picture.
    auto& power = panel.getPowerButton();
    window.mouseDown(power, {10, 10});
    // The state is read between press and release, the only time at which the pressed picture is
    // due.
    EXPECT_EQ(power.getState(), juce::Button::buttonDown);
    window.mouseUp(power, {10, 10});
    EXPECT_FALSE(power.getToggleState());
    // Still the two clicks from above: POWER added none, and the LCD hook was not called by any of
    // them.
    EXPECT_EQ(viewSwitches + settings + lcdClicks, 2);
    window.content().removeChildComponent(&panel);
}

TEST(RerComponent, WithoutARuntimeNoKeyIsConsumed)
{
    TestWindow window(1024, 384);
    RerComponent panel;
    window.content().addAndMakeVisible(panel);
    // Set by hand, because without a runtime nothing else in this test makes the panel ask for the
    // focus.
    panel.setWantsKeyboardFocus(true);
    panel.grabKeyboardFocus();
    pump();
    ASSERT_TRUE(panel.hasKeyboardFocus(false));
    // The same kinds of keys that a bound panel consumes. Returning false lets them pass on to the
    // parent components.
    for (const auto& key : {juce::KeyPress('1'), juce::KeyPress('A'), juce::KeyPress('W'),
                            juce::KeyPress(juce::KeyPress::upKey), juce::KeyPress(juce::KeyPress::downKey)})
        EXPECT_FALSE(panel.keyPressed(key));
    EXPECT_FALSE(panel.keyStateChanged(true));
    // Sent through the window as well, to show that the key comes back unused along the normal
    // route too.
    EXPECT_FALSE(window.pressKey(juce::KeyPress('1')));
    window.content().removeChildComponent(&panel);
}

TEST(RerComponent, ScreenshotsForReview)
{
    TestWindow window(1024, 384);
    RerComponent panel;
    window.content().addAndMakeVisible(panel);
    panel.getLcd().setCharacter(0, 0, 'P');
    pump();
    for (const float scale : {1.0f, 2.0f})
    {
        const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, scale);
        // Scale 2 renders 2048 pixels across, the faceplate's own width, so this picture shows it
        // at full resolution.
        EXPECT_EQ(image.getWidth(), (int)(1024 * scale));
        savePreview(image, "RerComponent-x" + juce::String((int)scale) + ".png");
    }
    window.content().removeChildComponent(&panel);
}
