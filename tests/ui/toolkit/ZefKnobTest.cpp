/*
 * Drives a knob with keys and mouse and checks its values, its notifications and its focus. The
 * fixture puts two knobs in a test window, so that focus can start on one and move to the other.
 * Tests about notifications hand one log to several listeners and compare the whole log, which
 * checks the order of the calls as well as their number. One test stands apart from the fixture
 * and renders a row of knobs to a preview image.
 */
#include "ui/toolkit/ZefKnob.h"
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/toolkit/ZefLookAndFeel.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace
{
using Log = std::vector<juce::String>;

// Takes both kinds of notification, the knob's own and the slider's, and writes them to a log it
// holds by reference. Several listeners can thus share one log, and the prefix tells who was
// called. The log has to outlive the listener.
struct LoggingListener : ZefKnobListener, juce::Slider::Listener
{
    LoggingListener(Log& logToUse, juce::String nameToUse) : log(logToUse), name(std::move(nameToUse)) {}
    void knobPressed(ZefKnob* knob) override { log.push_back(name + " " + knob->getName()); }
    void sliderValueChanged(juce::Slider*) override { log.push_back(name + " value"); }
    void sliderDragStarted(juce::Slider*) override { log.push_back(name + " drag"); }
    Log& log;
    juce::String name;
};

// The order of the members matters: they are destroyed in reverse, so the knobs go before the
// window that shows them, and the look-and-feel goes last.
struct KnobFixture : ::testing::Test
{
    KnobFixture()
    {
        knob.setLookAndFeel(&lookAndFeel);
        // An interval of 0 leaves the slider without a grid of its own. A value such as 3.46 set
        // by a test stays as it is, and the rounding seen comes from the knob.
        knob.setRange(-10.0, 10.0, 0.0);
        knob.setBounds(20, 20, 64, 64);
        window.content().addAndMakeVisible(knob);
        window.content().addAndMakeVisible(other);
        other.setBounds(200, 20, 64, 64);
    }
    // The framework expects that no component still refers to a look-and-feel when that is
    // destroyed.
    ~KnobFixture() override { knob.setLookAndFeel(nullptr); }

    ZefLookAndFeel lookAndFeel;
    TestWindow window;
    ZefKnob knob{"cutoff"};
    ZefKnob other{"other"};
};
} // namespace

TEST(ZefKnob, RendersAtViewSizes)
{
    // A row of knobs as views show them, for a human to look at.
    ZefLookAndFeel lookAndFeel;
    juce::Component row;
    row.setSize(360, 80);
    // The vector owns the knobs, while the row merely refers to them as its children.
    std::vector<std::unique_ptr<ZefKnob>> knobs;
    const juce::uint32 colours[] = {0xffff0000, 0xff00ffff, 0xffffffff, 0xffff0000, 0xff00ffff};
    for (int i = 0; i < 5; ++i)
    {
        auto knob = std::make_unique<ZefKnob>("k");
        knob->setLookAndFeel(&lookAndFeel);
        knob->setRange(0.0, 127.0, 1.0);
        // Gives 0, 31, 62, 93 and 124, from the start of the range to nearly its end.
        knob->setValue(i * 31.0);
        knob->setColour(juce::Slider::thumbColourId, juce::Colour(colours[i]));
        knob->setBounds(8 + i * 70, 8, 64, 64);
        row.addAndMakeVisible(*knob);
        knobs.push_back(std::move(knob));
    }
    juce::Image image(juce::Image::ARGB, 360, 80, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff2b2d31));
        row.paintEntireComponent(g, false);
    }
    savePreview(image, "knobs-64px.png");
    for (auto& knob : knobs)
        knob->setLookAndFeel(nullptr);
    // Counts what is left of the fill colour within the first knob's bounds; a knob that painted
    // its whole square would leave none.
    EXPECT_GT(countPixels(image, {8, 8, 64, 64}, juce::Colour(0xff2b2d31)),
              0); // the corners stay see-through
}

TEST_F(KnobFixture, ArrowKeysStepFromTheGrid)
{
    const auto cmd = juce::ModifierKeys::commandModifier;
    struct Case
    {
        double value;
        int key;
        int mods;
        double expected;
    };
    // The value is first rounded to the grid and then moved one step. The grid is 1, or 0.1 with
    // command or alt: 3.4 goes to 3 and up to 4, -2.5 goes to -3 and down to -4, and 3.46 with
    // command goes to 3.5 and up to 3.6. From 9.6 the step would reach 11, which the range cuts to
    // 10.
    const Case cases[] = {
        {3.4, juce::KeyPress::upKey, 0, 4.0},
        {3.5, juce::KeyPress::upKey, 0, 5.0}, // halves go away from zero
        {-2.5, juce::KeyPress::downKey, 0, -4.0},
        {3.4, juce::KeyPress::rightKey, 0, 4.0},
        {3.4, juce::KeyPress::leftKey, 0, 2.0},
        {3.46, juce::KeyPress::upKey, cmd, 3.6},
        {3.46, juce::KeyPress::downKey, juce::ModifierKeys::altModifier, 3.4},
        {3.4, juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 4.0}, // shift is no modifier here
        {9.6, juce::KeyPress::upKey, 0, 10.0},                                // the range still limits
    };
    // The keys below are sent to the window and not to the knob, so the knob has to hold the
    // focus.
    knob.grabKeyboardFocus();
    ASSERT_TRUE(knob.hasKeyboardFocus(false));
    for (const auto& c : cases)
    {
        // Each case sets its own start value, so none depends on the result of the one before.
        knob.setValue(c.value, juce::dontSendNotification);
        EXPECT_TRUE(window.pressKey(juce::KeyPress(c.key, juce::ModifierKeys(c.mods), 0)));
        EXPECT_NEAR(knob.getValue(), c.expected, 1.0e-6) << "from " << c.value;
    }
}

TEST_F(KnobFixture, OtherKeysTravelOnUnhandled)
{
    knob.setValue(3.4, juce::dontSendNotification);
    for (const auto& key :
         {juce::KeyPress(juce::KeyPress::pageUpKey), juce::KeyPress(juce::KeyPress::homeKey),
          juce::KeyPress('a', {}, 'a'), juce::KeyPress(juce::KeyPress::returnKey)})
    {
        // Calls the knob directly to see the return value: false tells the framework to offer the
        // key to the parent components.
        EXPECT_FALSE(knob.keyPressed(key)) << key.getTextDescription();
        EXPECT_DOUBLE_EQ(knob.getValue(), 3.4);
    }
}

TEST_F(KnobFixture, ArrowKeyChangesReachSliderListenersAsynchronously)
{
    Log log;
    LoggingListener listener(log, "slider");
    knob.addListener(&listener);
    knob.grabKeyboardFocus();
    window.pressKey(juce::KeyPress(juce::KeyPress::upKey));
    // Nothing may arrive during the key press itself; the listener hears of the change once the
    // message loop runs.
    EXPECT_TRUE(log.empty());
    pumpUntil([&] { return !log.empty(); });
    EXPECT_EQ(log, Log{"slider value"});
    // The listener is a local and goes before the fixture's knob does, so it has to be taken off
    // here.
    knob.removeListener(&listener);
}

TEST_F(KnobFixture, PressTellsEveryListenerInOrderBeforeTheDragAndTakesTheFocus)
{
    Log log;
    LoggingListener first(log, "first"), second(log, "second"), slider(log, "slider");
    knob.listeners.push_back(&first);
    knob.listeners.push_back(&second);
    knob.addListener(&slider);
    // Gives the focus away first, so that the press has to bring it to the knob.
    other.grabKeyboardFocus();

    window.mouseDown(knob, {32, 32});
    // The full log is compared, so it also shows that a press without movement reports no change
    // of value.
    EXPECT_EQ(log, (Log{"first cutoff", "second cutoff", "slider drag"}));
    EXPECT_TRUE(knob.hasKeyboardFocus(false));
    window.mouseUp(knob, {32, 32});
    knob.removeListener(&slider);
}

TEST_F(KnobFixture, DraggedValuesLandOnTheFineGrid)
{
    EXPECT_NEAR(knob.snapValue(0.2349, juce::Slider::absoluteDrag), 0.2, 1.0e-6);
    EXPECT_NEAR(knob.snapValue(-0.25, juce::Slider::velocityDrag), -0.3, 1.0e-6); // halves away from zero
    EXPECT_NEAR(knob.snapValue(0.35, juce::Slider::velocityDrag), 0.4, 1.0e-6);

    knob.setValue(0.0, juce::dontSendNotification);
    window.mouseDown(knob, {32, 32});
    // Nine moves, from y 31 up to y 7 in steps of 3. Dragging upwards raises the value.
    for (int y = 31; y >= 5; y -= 3)
        window.mouseDrag(knob, {32, y});
    window.mouseUp(knob, {32, 5});
    const double value = knob.getValue();
    EXPECT_GT(value, 0.0);
    // A multiple of 0.1 times ten is a whole number, whatever value the drag ended on; the
    // tolerance allows for 0.1 having no exact binary form.
    EXPECT_NEAR(value * 10.0, std::round(value * 10.0), 1.0e-6) << value;
}
