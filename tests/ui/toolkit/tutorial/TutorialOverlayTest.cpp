/*
 * Tests the tutorial overlay without a player: where it puts its card and highlight, how the card
 * grows for its text, how the frame blinks and repaints, and how its buttons report back. Areas
 * come either from the script, in design coordinates that are scaled, or from the host, in overlay
 * coordinates that take precedence when they are not empty. Most layout tests set the areas and
 * texts first and then call layoutCard. Blinks, clicks and repaints arrive through the message
 * loop, so those tests pump until the effect shows.
 */
#include "PaintRecorder.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "TestTutorialHost.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/ZefLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** An overlay of the given size with a design size, as the player sets it up. */
struct OverlayFixture
{
    // The design size goes in before the bounds, so the first layout already has a scale to work
    // with.
    OverlayFixture(int width, int height, int designWidth, int designHeight)
    {
        overlay.setDesignSize(designWidth, designHeight);
        overlay.setBounds(0, 0, width, height);
    }

    Q7TutorialOverlay overlay;
};
} // namespace

TEST(TutorialOverlay, MapsDesignCoordinatesOntoItsSize)
{
    // Both sides are exactly twice the design, so each card value doubles: x 16 becomes 32 and
    // width 288 becomes 576.
    OverlayFixture portrait(640, 1136, 320, 568);
    portrait.overlay.setCardArea({16, 220, 288, 128});
    portrait.overlay.layoutCard();
    EXPECT_EQ(portrait.overlay.getCard().getBounds(), juce::Rectangle<int>(32, 440, 576, 256));

    // The wider overlay does not stretch the design. The smaller of 1280 / 1024 and 768 / 768
    // gives a scale of 1, and the 256 pixels left over are split, which moves x from 0 to 128.
    OverlayFixture desktop(1280, 768, 1024, 768);
    desktop.overlay.setHighlightArea({0, 0, 80, 80});
    EXPECT_EQ(desktop.overlay.getHighlightToDraw(), juce::Rectangle<float>(128, 0, 80, 80));

    // Fractions round outwards for the card, and stay exact for the highlight.
    OverlayFixture scaled(150, 150, 100, 100);
    scaled.overlay.setHighlightArea({11, 11, 11, 11});
    EXPECT_EQ(scaled.overlay.getHighlightToDraw(), juce::Rectangle<float>(16.5f, 16.5f, 16.5f, 16.5f));
    // At a scale of 1.5 the area runs from 16.5 to 33. Rounding outwards gives 16 to 33, hence a
    // size of 17.
    EXPECT_EQ(scaled.overlay.mapFromDesignToPixels({11, 11, 11, 11}), juce::Rectangle<int>(16, 16, 17, 17));

    // The host's own highlight is already in overlay coordinates and wins.
    scaled.overlay.setHostHighlightArea({1, 2, 3, 4});
    EXPECT_EQ(scaled.overlay.getHighlightToDraw(), juce::Rectangle<float>(1, 2, 3, 4));
    // A host area without width counts as absent, so the script's highlight returns.
    scaled.overlay.setHostHighlightArea({1, 2, 0, 4});
    EXPECT_EQ(scaled.overlay.getHighlightToDraw(), juce::Rectangle<float>(16.5f, 16.5f, 16.5f, 16.5f));
}

TEST(TutorialOverlay, CardStaysInsideTheOverlay)
{
    struct Case
    {
        juce::Rectangle<int> designCard;
        juce::Rectangle<int> hostCard;
        juce::Rectangle<int> expected;
    };
    // With a margin of 8 the card may use x 8 to 1016 and y 8 to 760. A card that is too big is
    // cut to 1008 by 752, and one that only sticks out is moved: x 1000 with width 200 becomes
    // 816. Negative sizes become 0. The host card of height 60 grows to 94, which is 48 for the
    // header, a gap of 6, 28 for Next and 12 below. In the last row, position plus size would not
    // fit in an int, so the limits must hold without that sum overflowing.
    const Case cases[] = {
        {{-50, 100, 2000, 100}, {}, {8, 100, 1008, 100}},
        {{1000, 700, 200, 100}, {}, {816, 660, 200, 100}},
        {{3, 4, 100, 900}, {}, {8, 8, 100, 752}},
        {{100, 100, 0, 0}, {}, {100, 100, 0, 0}},
        {{100, 100, -5, 10}, {}, {100, 100, 0, 10}},
        {{100, 100, 200, 100}, {40, 50, 300, 60}, {40, 50, 300, 94}}, // room for the header and Next
        {{100, 100, 200, 100}, {40, 50, 0, 60}, {100, 100, 200, 100}},
        {{2147483000, -2147483000, 2147483000, 2147483000}, {}, {8, 8, 1008, 752}},
    };

    for (auto& c : cases)
    {
        OverlayFixture f(1024, 768, 1024, 768);
        f.overlay.setCardArea(c.designCard);
        f.overlay.setHostCardArea(c.hostCard);
        f.overlay.layoutCard();
        EXPECT_EQ(f.overlay.getCard().getBounds(), c.expected) << c.designCard.toString();
    }

    // Too small to hold a card with its margins: the card stays where it was.
    OverlayFixture tiny(1024, 768, 1024, 768);
    tiny.overlay.setCardArea({100, 100, 200, 100});
    tiny.overlay.layoutCard();
    // A width of 16 leaves nothing between the two margins of 8. The resize lays out again by
    // itself, and the card must keep its last good bounds.
    tiny.overlay.setSize(16, 500);
    EXPECT_EQ(tiny.overlay.getCard().getBounds(), juce::Rectangle<int>(100, 100, 200, 100));
}

TEST(TutorialOverlay, ACardGrowsWhereItStandsUntilItsTextFits)
{
    ZefLookAndFeel lookAndFeel; // the program's typeface and the CJK fallback
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const auto english = juce::String("Click a program to select it and hear it at once. Press Next when you "
                                      "have found one you like.");
    const auto japanese = juce::String::fromUTF8(u8"プログラムを選ぶと、すぐにその音を確かめられます。"
                                                 u8"気に入ったものが見つかったら「Next」を押してください。");
    // Each row gives a host card and the bounds expected after layout. At height 96 a visible Next
    // leaves 96 - 94 = 2 pixels for the text, so the card has to grow. Without Next the body gets
    // 96 - 48 - 12 = 36 pixels and the card can keep its size. In the overlay 150 high only 134
    // pixels lie between the margins, so the narrow card has to widen as well.
    const struct
    {
        const char* what;
        int width, height;
        juce::Rectangle<int> hostCard;
        juce::String text;
        bool next;
        juce::Rectangle<int> expected; // 0 for a size: grown, checked below
    } cases[] = {
        {"room enough", 1024, 768, {312, 264, 400, 180}, english, true, {312, 264, 400, 180}},
        {"taller in place", 1024, 768, {56, 8, 420, 96}, english, true, {56, 8, 420, 0}},
        {"taller in place, Japanese", 1024, 768, {56, 8, 420, 96}, japanese, true, {56, 8, 420, 0}},
        {"no Next button to make room for", 1024, 768, {56, 8, 420, 96}, english, false, {56, 8, 420, 96}},
        {"moved up from the bottom", 1024, 768, {56, 740, 420, 20}, english, true, {56, 0, 420, 0}},
        {"wider in a short overlay", 568, 150, {16, 8, 200, 60}, japanese, true, {16, 8, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OverlayFixture f(c.width, c.height, c.width, c.height);
        // Texts and the Next button are set before layoutCard, since both decide how much height
        // the card needs.
        f.overlay.setTexts("3/10", "Getting started", c.text);
        f.overlay.setNextVisible(c.next);
        f.overlay.setHostCardArea(c.hostCard);
        f.overlay.layoutCard();
        const auto cardBounds = f.overlay.getCard().getBounds();
        auto& body = f.overlay.getBodyText();
        toolkittest::savePreview(toolkittest::snapshot(f.overlay.getCard()),
                                 "tutorial-card-" +
                                     juce::String(c.what).replace(" ", "-").removeCharacters(",") + ".png");

        // Growing must not push the card into the margin of 8 that holds for cards of a fixed
        // size.
        EXPECT_TRUE(f.overlay.getLocalBounds().reduced(8).contains(cardBounds)) << cardBounds.toString();
        EXPECT_TRUE(f.overlay.getCard().getLocalBounds().contains(body.getBounds()));
        EXPECT_GE(body.getHeight(), body.getTextHeightForWidth(body.getWidth())) << "the whole text shows";
        EXPECT_GT(body.getLinesForWidth(body.getWidth()).size(), 0);
        // The card must find its extra room by growing, not by squeezing the button.
        if (c.next)
        {
            EXPECT_EQ(f.overlay.getNextButton().getHeight(), 28);
        }

        const auto& e = c.expected;
        EXPECT_EQ(cardBounds.getX(), e.getX());
        // 0 in the expectation: moved up to the bottom margin, or grown.
        EXPECT_EQ(cardBounds.getY(), e.getY() > 0 ? e.getY() : c.height - 8 - cardBounds.getHeight());
        EXPECT_TRUE(e.getWidth() > 0 ? cardBounds.getWidth() == e.getWidth()
                                     : cardBounds.getWidth() > c.hostCard.getWidth());
        EXPECT_TRUE(e.getHeight() > 0 ? cardBounds.getHeight() == e.getHeight()
                                      : cardBounds.getHeight() > c.hostCard.getHeight());
    }
    // Cleared while lookAndFeel is still alive. The checks in the loop are EXPECTs, which do not
    // leave the test early, so a failed one does not skip this.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST(TutorialOverlay, CardContentsFollowTheLayoutArithmetic)
{
    OverlayFixture f(1024, 768, 1024, 768);
    f.overlay.setHostCardArea({0, 0, 480, 203});
    f.overlay.resized();

    // The card is pushed from 0, 0 to the margin. The End button is placed in overlay coordinates,
    // 8 pixels inside the card; the other parts are in card coordinates with an inner margin of
    // 12. So the counter starts at 480 - 12 - 48 = 420, Next at 480 - 12 - 80 = 388 and 203 - 12 -
    // 28 = 163, and the body ends 6 above Next, at 157.
    EXPECT_EQ(f.overlay.getCard().getBounds(), juce::Rectangle<int>(8, 8, 480, 203));
    EXPECT_EQ(f.overlay.getEndButton().getBounds(), juce::Rectangle<int>(16, 16, 32, 32));
    EXPECT_EQ(f.overlay.getCounterLabel().getBounds(), juce::Rectangle<int>(420, 12, 48, 36));
    EXPECT_EQ(f.overlay.getTitleLabel().getBounds(), juce::Rectangle<int>(36, 12, 376, 36));
    EXPECT_EQ(f.overlay.getNextButton().getBounds(), juce::Rectangle<int>(388, 163, 80, 28));
    EXPECT_EQ(f.overlay.getBodyLabel().getBounds(), juce::Rectangle<int>(12, 48, 456, 109));

    // A step that waits for events: the body takes the whole height below the header.
    f.overlay.setNextVisible(false);
    f.overlay.layoutCardContents();
    EXPECT_FALSE(f.overlay.getNextButton().isVisible());
    // The body now runs from 48 down to the inner margin: 203 - 12 - 48 = 143.
    EXPECT_EQ(f.overlay.getBodyLabel().getBounds(), juce::Rectangle<int>(12, 48, 456, 143));

    // A long button text widens the button, within the inner width.
    f.overlay.setNextVisible(true);
    f.overlay.getNextButton().setButtonText(juce::String::repeatedString("Continue ", 20));
    f.overlay.layoutCardContents();
    // The button stops at the inner width, 480 - 2 * 12 = 456, and so starts at the left margin.
    EXPECT_EQ(f.overlay.getNextButton().getBounds(), juce::Rectangle<int>(12, 163, 456, 28));

    // A card too small for its margins collapses its contents without failing.
    f.overlay.getCard().setBounds(8, 8, 20, 30);
    f.overlay.layoutCardContents();
    EXPECT_EQ(f.overlay.getCounterLabel().getBounds(), juce::Rectangle<int>(12, 12, 0, 6));
    EXPECT_EQ(f.overlay.getNextButton().getBounds(), juce::Rectangle<int>(12, 18, 0, 0));
    EXPECT_EQ(f.overlay.getBodyLabel().getBounds(), juce::Rectangle<int>(12, 18, 0, 0));
}

TEST(TutorialOverlay, HighlightBlinksBetweenFullAndFaint)
{
    juce::Component parent;
    parent.setSize(100, 100);
    juce::Component sibling;
    OverlayFixture f(100, 100, 100, 100);
    parent.addAndMakeVisible(f.overlay);
    // Added after the overlay and so in front of it, which gives the blink's tick something to
    // overtake.
    parent.addAndMakeVisible(sibling);
    f.overlay.setHighlightArea({10, 10, 50, 50});

    // The pixel at 10, 35 lies on the left edge of the frame, about halfway down.
    const auto alphaOnFrame = [&] {
        return f.overlay.createComponentSnapshot({0, 0, 100, 100}).getPixelAt(10, 35).getAlpha();
    };
    const auto redOnFrame = [&] {
        return f.overlay.createComponentSnapshot({0, 0, 100, 100}).getPixelAt(10, 35);
    };

    // A new highlight starts in its faint phase, at 35 percent alpha, rather than invisible.
    EXPECT_FALSE(f.overlay.isBlinkOn());
    EXPECT_NEAR(alphaOnFrame(), 0.35 * 255, 12);
    EXPECT_EQ(redOnFrame().getRed(), 255);
    EXPECT_EQ(redOnFrame().getGreen(), 0);
    // A point inside the highlight stays transparent, because the frame is an outline and must not
    // cover what it points at.
    EXPECT_EQ(f.overlay.createComponentSnapshot({0, 0, 100, 100}).getPixelAt(50, 55).getAlpha(), 0);

    ASSERT_TRUE(toolkittest::pumpUntil([&] { return f.overlay.isBlinkOn(); }));
    EXPECT_EQ(alphaOnFrame(), 255);
    EXPECT_EQ(parent.getChildren().getLast(), &f.overlay); // the tick brings it to the front

    // An area without width draws no frame at all, even during the full phase.
    f.overlay.setHighlightArea({10, 10, 0, 50});
    EXPECT_EQ(alphaOnFrame(), 0);
}

TEST(TutorialOverlay, ItsBlinkRepaintsTheFrameAndNotTheViewBeneath)
{
    toolkittest::TestWindow window(600, 400);
    PaintRecorder view;
    view.setBounds(0, 0, 600, 400);
    window.content().addAndMakeVisible(view);
    OverlayFixture f(600, 400, 600, 400);
    window.content().addAndMakeVisible(f.overlay);
    f.overlay.setHighlightArea({100, 100, 80, 40});

    // The window's first paint covers everything; what follows is the blink's.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !view.takePainted().empty(); }));
    // Waits for the given number of changes between full and faint, and gives false as soon as one
    // of them does not come in time.
    const auto blinks = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const bool was = f.overlay.isBlinkOn();
            if (!toolkittest::pumpUntil([&] { return f.overlay.isBlinkOn() != was; }))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(blinks(1)); // the window may repaint whole once more as it settles
    view.takePainted();
    ASSERT_TRUE(blinks(4));
    // A change of phase only asks for a repaint, which is delivered later, so the count has to
    // wait for one.
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !view.painted.empty(); }));

    // An expose from the display may still repaint the whole window once;
    // every blink doing so is the fault.
    const auto frame = juce::Rectangle<int>(100, 100, 80, 40).expanded(4);
    EXPECT_LE(view.takePaintsOutside(frame), 1);

    // A highlight that moves leaves no frame behind at its old place.
    f.overlay.setHighlightArea({300, 200, 60, 60});
    // Drops the paints recorded so far, so that a hit on the old place can only come from paints
    // delivered after this.
    view.takePainted();
    ASSERT_TRUE(blinks(1));
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return view.paintedOver({100, 100, 80, 40}); }));
}

TEST(TutorialOverlay, EndAsksFirstAndOnlyYesEnds)
{
    // The question takes the keyboard focus, so it needs a window.
    toolkittest::TestWindow window(1024, 768);
    window.content().setOpaque(false);
    OverlayFixture f(1024, 768, 1024, 768);
    window.content().addAndMakeVisible(f.overlay);
    int nexts = 0, ends = 0;
    f.overlay.setCallbacks([&] { ++nexts; }, [&] { ++ends; });

    // triggerClick posts the click instead of running it, so the question appears only once
    // messages are pumped.
    f.overlay.getEndButton().triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(f.overlay, "No") != nullptr; }));
    auto* no = findTextButton(f.overlay, "No");
    ASSERT_NE(no, nullptr);
    EXPECT_NE(findTextButton(f.overlay, "Yes"), nullptr);
    no->triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(f.overlay, "No") == nullptr; }));
    // No has to close the question without calling the end callback.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(findTextButton(f.overlay, "No"), nullptr);

    f.overlay.getEndButton().triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return findTextButton(f.overlay, "Yes") != nullptr; }));
    // Placing the End button must not raise it above the open question. The last child is the
    // front one, so the question has to be last.
    f.overlay.placeEndButton(); // as the host does when it moves the card
    EXPECT_NE(dynamic_cast<q7juce::Q7AlertComponent*>(f.overlay.getChildren().getLast()), nullptr);
    auto* yes = findTextButton(f.overlay, "Yes");
    ASSERT_NE(yes, nullptr);
    yes->triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(nexts, 0);

    f.overlay.getNextButton().triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return nexts > 0; }));
    EXPECT_EQ(nexts, 1);

    // Detached callbacks: nothing runs.
    f.overlay.setCallbacks({}, {});
    f.overlay.getNextButton().triggerClick();
    // There is no effect to wait for here, so the posted click gets 50 ms to arrive before the
    // count is compared.
    toolkittest::pump(50);
    EXPECT_EQ(nexts, 1);
}

TEST(TutorialOverlay, QuestionDiesWithTheOverlay)
{
    toolkittest::TestWindow window(1024, 768);
    window.content().setOpaque(false);
    auto& parent = window.content();
    int ends = 0;
    auto overlay = std::make_unique<Q7TutorialOverlay>();
    parent.addAndMakeVisible(*overlay);
    overlay->setBounds(parent.getLocalBounds());
    overlay->setCallbacks({}, [&] { ++ends; });

    // Called directly, this puts up the question at once, so no pumping is needed before it is
    // looked up.
    overlay->confirmEnd();
    ASSERT_NE(findTextButton(*overlay, "Yes"), nullptr);
    // The question goes down together with the overlay, and its answer must not reach the callback
    // afterwards.
    overlay.reset();
    toolkittest::pump(50);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(findTextButton(parent, "Yes"), nullptr);
}

TEST(TutorialOverlay, JapaneseCardTextRendersThroughTheFallbackFont)
{
    ZefLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    {
        OverlayFixture f(320, 568, 320, 568);
        f.overlay.setCardArea({16, 220, 288, 128});
        f.overlay.layoutCard();
        auto& body = f.overlay.getBodyLabel();

        // Only the body is captured, so a difference between two pictures comes from its text and
        // not from the title or counter.
        const auto renderBody = [&](const char* utf8)
        {
            f.overlay.setTexts("1/3", juce::String::fromUTF8("はじめに"), juce::String::fromUTF8(utf8));
            return toolkittest::snapshot(body);
        };

        // Missing glyphs would all be the same box (or nothing); real ones differ.
        const auto first = renderBody("音色を選びましょう。");
        const auto second = renderBody("設定を開いてください。");
        toolkittest::savePreview(toolkittest::snapshot(f.overlay.getCard()), "tutorial-card-japanese.png");

        EXPECT_GT(toolkittest::countPixels(first, first.getBounds(), juce::Colours::white, 80), 60);
        EXPECT_GT(toolkittest::imageDifference(first, second), 20000);
        // Measures the second text, which renderBody left in the label. Glyphs without a width
        // would stay under the limit even if something were drawn.
        EXPECT_GT(body.getFont().getStringWidthFloat(body.getText()), 100.0f);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
