/*
 * Checks the alert that covers a view: where its parts are placed, how keys and clicks choose a
 * button, and when it disappears. An alert is a child of the covered view and goes with it;
 * otherwise a result or close() posts its deletion, so the tests hold it in a SafePointer and pump
 * the loop until that becomes null. Results are button numbers starting at 1, which the fixture's
 * callback collects in results. The UI scale is a global shared by all tests and is changed
 * through ScopedUiScale.
 */
#include "ui/toolkit/Q7AlertComponent.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/toolkit/Q7UiScale.h"

#include <gtest/gtest.h>

using namespace toolkittest;
using q7juce::Q7AlertComponent;
using Alert = juce::Component::SafePointer<Q7AlertComponent>;
using juce::Rectangle;

namespace
{
/** The view an alert covers: white, and it records the keys it receives. */
struct CoveredView : juce::Component
{
    // Able to take the focus, so that a key the alert let through would show up in keys.
    CoveredView() { setWantsKeyboardFocus(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
    bool keyPressed(const juce::KeyPress& key) override
    {
        keys.add(key.getTextDescription());
        return true;
    }
    juce::StringArray keys;
};

// The destructor sets 1.0, not the former value, so these must not be nested.
struct ScopedUiScale
{
    explicit ScopedUiScale(float scale) { q7juce::uiScale = scale; }
    ~ScopedUiScale() { q7juce::uiScale = 1.0f; }
};

struct AlertFixture : ::testing::Test
{
    AlertFixture()
    {
        view = std::make_unique<CoveredView>();
        view->setBounds(0, 0, 390, 600);
        window.content().addAndMakeVisible(*view);
        // The view holds the focus first; a test that finds it on the alert has therefore seen the
        // alert take it.
        view->grabKeyboardFocus();
    }
    ~AlertFixture() override
    {
        // Takes any alert still open with it while results exists, because the alerts' callbacks
        // write to that member.
        view.reset();
        pump(10); // let pending deletions run while the loop exists
    }

    // Passes three texts whatever the count; buttons decides how many are shown. The caller gets a
    // SafePointer and not ownership: the alert ends with the view, by closing itself, or by an
    // explicit delete.
    Alert show(int buttons, bool bar = false)
    {
        const juce::StringArray texts{"One", "Two", "Three"};
        return new Q7AlertComponent(view.get(), "Title", "Message", texts, buttons, bar,
                                    [this](int result) { results.push_back(result); });
    }

    TestWindow window{400, 600};
    std::unique_ptr<CoveredView> view;
    std::vector<int> results;
};
} // namespace

TEST_F(AlertFixture, LayoutFollowsTheParentSizeAndScale)
{
    // bar1 is compared only when bar is set, and the button rectangles only up to buttons, so the
    // empty ones in the table are placeholders.
    struct Case
    {
        int width, height;
        float scale;
        int buttons;
        bool bar;
        Rectangle<int> panel, title, message, bar1, button1, button2, button3;
    };
    // In the first case the panel leaves 16 at each side, 300 - 2 * 16 = 268, and is centred at
    // (600 - 220) / 2 = 190. Its contents lie 24 further in, 268 - 2 * 24 = 220 wide. The stacked
    // buttons are 28 high with gaps of 10, so they start at 286, 324 and 362, and the last ends 20
    // above the panel's bottom at 410.
    const Case cases[] = {
        // Narrow: the three buttons stack at full content width.
        {300,
         600,
         1.0f,
         3,
         false,
         {16, 190, 268, 220},
         {40, 210, 220, 32},
         {40, 252, 220, 34},
         {},
         {40, 286, 220, 28},
         {40, 324, 220, 28},
         {40, 362, 220, 28}},
        // Wide enough for one row.
        {390,
         844,
         1.0f,
         3,
         false,
         {16, 312, 358, 220},
         {40, 332, 310, 32},
         {40, 374, 310, 110},
         {},
         {40, 484, 96, 28},
         {146, 484, 96, 28},
         {252, 484, 96, 28}},
        // Desktop scale: metrics at their limits.
        {1024,
         768,
         1.5f,
         2,
         false,
         {122, 219, 780, 330},
         {150, 243, 724, 40},
         {150, 297, 724, 194},
         {},
         {150, 491, 355, 34},
         {519, 491, 355, 34},
         {}},
        // One button never exceeds 120; the bar sits above it.
        {1024,
         768,
         1.0f,
         1,
         true,
         {252, 259, 520, 250},
         {276, 279, 472, 32},
         {276, 321, 472, 114},
         {276, 435, 472, 16},
         {452, 461, 120, 28},
         {},
         {}},
        // Very small: the margins shrink to an eighth, the contents to nothing.
        {40, 30, 1.0f, 1, false, {5, 3, 30, 24}, {29, 23, 0, 0}, {29, 23, 0, 0}, {}, {29, 23, 0, 0}, {}, {}},
    };
    for (const auto& c : cases)
    {
        // Set before the alert is made and restored at the end of the pass, after the alert has
        // been deleted.
        ScopedUiScale scale(c.scale);
        view->setSize(c.width, c.height);
        Alert alert = show(c.buttons, c.bar);
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        EXPECT_EQ(alert->getBounds(), view->getLocalBounds());
        EXPECT_EQ(alert->getPanelBounds(), c.panel);
        EXPECT_EQ(alert->getTitleLabel().getBounds(), c.title);
        EXPECT_EQ(alert->getMessageLabel().getBounds(), c.message);
        EXPECT_EQ(alert->getProgressBar().isVisible(), c.bar);
        if (c.bar)
        {
            EXPECT_EQ(alert->getProgressBar().getBounds(), c.bar1);
        }
        const Rectangle<int> expected[] = {c.button1, c.button2, c.button3};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(alert->getButton(i + 1).isVisible(), i < c.buttons);
            if (i < c.buttons)
            {
                // In the row of the second case three buttons share 310 less two gaps of 10: 290 /
                // 3 gives 96, and the starts are 106 apart at 40, 146 and 252. At scale 1.5 two
                // buttons share 724 less a gap of 14, 355 each.
                EXPECT_EQ(alert->getButton(i + 1).getBounds(), expected[i]) << "button " << i + 1;
            }
        }
        // Deleted directly, so that the next pass resizes a view without an old alert in it.
        delete alert.getComponent();
    }
}

TEST_F(AlertFixture, FontsAndPanelLimitsScaleWithUiScale)
{
    // Large enough that the panel's own limits decide its size, not the parent.
    view->setSize(2000, 2000);
    {
        Alert alert = show(1, false);
        EXPECT_FLOAT_EQ(alert->getTitleLabel().getFont().getHeight(), 20.0f);
        EXPECT_FLOAT_EQ(alert->getMessageLabel().getFont().getHeight(), 15.0f);
        EXPECT_EQ(alert->getPanelBounds().getWidth(), 520);
        EXPECT_EQ(alert->getPanelBounds().getHeight(), 220);
        delete alert.getComponent();
    }
    ScopedUiScale scale(1.5f);
    Alert alert = show(1, true);
    EXPECT_FLOAT_EQ(alert->getTitleLabel().getFont().getHeight(), 30.0f);
    EXPECT_FLOAT_EQ(alert->getMessageLabel().getFont().getHeight(), 22.5f);
    EXPECT_EQ(alert->getPanelBounds().getWidth(), 780);
    // The limit with a bar is 250 at scale 1, as in the layout table, and 250 * 1.5 = 375.
    EXPECT_EQ(alert->getPanelBounds().getHeight(), 375);
}

TEST_F(AlertFixture, ZeroSizedParentLeavesThePanelEmpty)
{
    view->setSize(0, 300);
    Alert alert = show(2);
    EXPECT_TRUE(alert->getPanelBounds().isEmpty());
}

TEST_F(AlertFixture, KeysChooseAndMoveTheHighlight)
{
    struct Case
    {
        int buttons;
        std::vector<juce::KeyPress> keys;
        int focused; // after the keys
        std::vector<int> results;
    };
    using K = juce::KeyPress;
    const K left(K::leftKey), right(K::rightKey), ret(K::returnKey), space(K::spaceKey), esc(K::escapeKey);
    // The highlight starts on button 1 and wraps: with three buttons, left goes to 3 and right
    // then returns to 1. Return and space give the highlighted button, escape the last one without
    // moving the highlight, so {3, {esc}} ends with focus 1 and result 3.
    const Case cases[] = {
        {1, {ret}, 1, {1}},
        {1, {space}, 1, {1}},
        {1, {esc}, 1, {1}},
        {3, {left}, 3, {}},
        {3, {left, right}, 1, {}},
        {3, {right, right, ret}, 3, {3}},
        {3, {esc}, 1, {3}},
        {2, {right, space}, 2, {2}},
        // Modified keys, tab, up, down and letters do nothing.
        {2,
         {K(K::returnKey, juce::ModifierKeys::shiftModifier, 0),
          K(K::leftKey, juce::ModifierKeys::ctrlModifier, 0), K(K::tabKey), K(K::upKey), K(K::downKey),
          K('y', {}, 'y')},
         1,
         {}},
    };
    for (const auto& c : cases)
    {
        results.clear();
        Alert alert = show(c.buttons);
        ASSERT_TRUE(alert->hasKeyboardFocus(false));
        // True is expected even for keys that do nothing: the alert swallows them so that they
        // don't reach the view.
        for (const auto& key : c.keys)
            EXPECT_TRUE(window.pressKey(key)) << key.getTextDescription();
        EXPECT_EQ(alert->getFocusedButton(), c.focused);
        EXPECT_EQ(results, c.results);
        for (int i = 1; i <= c.buttons; ++i)
            EXPECT_EQ(alert->getButton(i).findColour(juce::TextButton::buttonColourId),
                      juce::Colour(i == c.focused ? 0xff3c69aa : 0xff808080));
        EXPECT_TRUE(view->keys.isEmpty()) << view->keys.joinIntoString(", ");
        pump(10);
        // Where a key gave a result, the pump has already run the posted deletion and this deletes
        // null; the other cases still have their alert here.
        delete alert.getComponent();
    }
}

TEST_F(AlertFixture, AResultArrivesOnceWhileShownAndTheAlertThenDeletesItself)
{
    Alert alert;
    bool shownDuringCallback = false;
    // Assigned after its declaration because the callback looks at alert itself to see whether it
    // is still on screen.
    alert = new Q7AlertComponent(view.get(), "Save?", "Unsaved changes", {"Yes", "No"}, 2, false,
                                 [&](int result)
                                 {
                                     results.push_back(result);
                                     shownDuringCallback = alert != nullptr && alert->isShowing();
                                 });
    window.click(alert->getButton(2), {5, 5});
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_TRUE(shownDuringCallback);
    ASSERT_NE(alert, nullptr); // deletion is posted, not done at once

    // Further clicks and keys before the deletion runs deliver nothing.
    window.click(alert->getButton(1), {5, 5});
    window.pressKey(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(results, std::vector<int>{2});

    EXPECT_TRUE(pumpUntil([&] { return alert == nullptr; }));
    EXPECT_EQ(view->getNumChildComponents(), 0);
}

TEST_F(AlertFixture, CloseWithoutResultAndTwiceIsOneDeletion)
{
    Alert alert = show(2);
    alert->close();
    alert->close();
    EXPECT_TRUE(alert->isClosed());
    EXPECT_TRUE(pumpUntil([&] { return alert == nullptr; }));
    // Time for a second posted deletion to run, if closing twice had made one.
    pump(20);
    EXPECT_TRUE(results.empty());
}

TEST_F(AlertFixture, DeletingTheCoveredViewTakesTheAlertWithoutAResult)
{
    Alert alert = show(2);
    view.reset();
    // Null without any pumping: the alert goes together with the view, not through a posted
    // message.
    EXPECT_EQ(alert, nullptr);
    pump(20);
    EXPECT_TRUE(results.empty());
}

TEST_F(AlertFixture, CallbacksMayDeleteTheViewCloseTheAlertOrShowAnother)
{
    {
        // The callback destroys the view and with it the alert that is still calling it, so the
        // alert must not touch its members once the callback returns.
        Alert alert =
            new Q7AlertComponent(view.get(), "T", "M", {"OK"}, 1, false, [&](int) { view.reset(); });
        window.pressKey(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(alert, nullptr);
        pump(20);
    }
    // The block above destroyed the fixture's view; the next one needs a new one in the window.
    view = std::make_unique<CoveredView>();
    view->setSize(390, 600);
    window.content().addAndMakeVisible(*view);
    {
        Alert second;
        Alert first = new Q7AlertComponent(view.get(), "T", "M", {"OK"}, 1, false,
                                           [&](int)
                                           {
                                               // Closing from inside the callback comes on top of
                                               // the close that the result brings, and must still
                                               // end in one deletion.
                                               first->close();
                                               second = new Q7AlertComponent(view.get(), "Next", "M", {"OK"},
                                                                             1, false, nullptr);
                                           });
        window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(pumpUntil([&] { return first == nullptr; }));
        ASSERT_NE(second, nullptr);
        // The first alert's deletion must not take the focus from the one shown after it.
        EXPECT_TRUE(second->hasKeyboardFocus(false));
        window.pressKey(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(pumpUntil([&] { return second == nullptr; }));
    }
}

TEST_F(AlertFixture, ResizingTheViewKeepsItCoveredAndTheDialogCentred)
{
    view->setSize(300, 600);
    Alert alert = show(3);
    // From the stacked layout to the row: the rectangles expected are those of the 390 by 844 case
    // in the layout table, so resizing must give the same result as opening at that size.
    view->setSize(390, 844);
    EXPECT_EQ(alert->getBounds(), Rectangle<int>(0, 0, 390, 844));
    EXPECT_EQ(alert->getPanelBounds(), Rectangle<int>(16, 312, 358, 220));
    EXPECT_EQ(alert->getButton(3).getBounds(), Rectangle<int>(252, 484, 96, 28));
}

TEST_F(AlertFixture, DimsTheCoveredViewAndDrawsThePanel)
{
    Alert alert = show(1);
    const auto image = snapshot(*view);
    savePreview(image, "alert.png");
    // White seen through two layers of 75 % black: about 16 of 255.
    const auto dimmed = image.getPixelAt(5, 5);
    // 255 * 0.25 * 0.25 is 15.9; the tolerance of 2 allows for rounding in each layer.
    EXPECT_NEAR(dimmed.getRed(), 16, 2);
    EXPECT_NEAR(dimmed.getBlue(), 16, 2);
    const auto panel = alert->getPanelBounds();
    // Sampled close to the lower left corner, clear of the labels and the button, and then just
    // outside the left edge, where the plain dimming must begin.
    EXPECT_EQ(image.getPixelAt(panel.getX() + 2, panel.getBottom() - 3), juce::Colour(0xff323e44));
    EXPECT_EQ(image.getPixelAt(panel.getX() - 2, panel.getY() + 2).getRed(), dimmed.getRed());
}

TEST_F(AlertFixture, ProgressAlertShowsItsBar)
{
    // A negative progress is outside 0 to 1, for which a JUCE progress bar shows activity instead
    // of a fraction.
    Alert alert = Q7AlertComponent::showProgress(view.get(), "Copying", "SoundFonts", nullptr, -1.0);
    EXPECT_TRUE(alert->getProgressBar().isVisible());
    EXPECT_EQ(alert->getButton(1).getButtonText(), "Cancel");
    EXPECT_DOUBLE_EQ(alert->getProgress(), -1.0);
    alert->setProgress(0.5);
    EXPECT_DOUBLE_EQ(alert->getProgress(), 0.5);
    EXPECT_EQ(alert->getProgressBar().findColour(juce::ProgressBar::foregroundColourId),
              juce::Colours::white);
    pump(100); // the bar animates on its own timer
    alert->close();
    EXPECT_TRUE(pumpUntil([&] { return alert == nullptr; }));
}

TEST_F(AlertFixture, ShortcutsMakeTheirButtons)
{
    Q7AlertComponent::showYesNoCancel(view.get(), "Export", "Which programs?",
                                      [&](int r) { results.push_back(r); });
    // The shortcut's alert is found as the first child, which works because the view has no other
    // children.
    auto* alert = dynamic_cast<Q7AlertComponent*>(view->getChildComponent(0));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitleLabel().getText(), "Export");
    EXPECT_EQ(alert->getMessageLabel().getText(), "Which programs?");
    EXPECT_EQ(alert->getButton(1).getButtonText(), "Yes");
    EXPECT_EQ(alert->getButton(2).getButtonText(), "No");
    EXPECT_EQ(alert->getButton(3).getButtonText(), "Cancel");
    window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(results, std::vector<int>{3});
    // Lets the first alert be deleted; otherwise child 0 below would still be the old one.
    pump(20);

    Q7AlertComponent::showMessage(view.get(), "Failed to load a program", "The file is damaged.");
    alert = dynamic_cast<Q7AlertComponent*>(view->getChildComponent(0));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getButton(1).getButtonText(), "OK");
    EXPECT_FALSE(alert->getButton(2).isVisible());
    window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey)); // no callback: just closes
    EXPECT_TRUE(pumpUntil([&] { return view->getNumChildComponents() == 0; }));
}
