/*
 * Drives the text widgets with simulated mouse and keyboard input and checks how an edit starts,
 * ends and is applied. A click on a slider's value box makes Q7Label open a Q7TextEditor in the
 * label's parent; Return or a loss of focus applies the text, while Escape or using the slider
 * discards it. Part of this runs through posted messages, so several tests pump the message loop
 * before they check or tear down. The last tests cover the outlines and colours that Q7LookAndFeel
 * supplies.
 */
#include "tests/support/gui/ToolkitTestSupport.h"
#include "ui/toolkit/Q7Label.h"
#include "ui/toolkit/Q7LookAndFeel.h"
#include "ui/toolkit/Q7Slider.h"
#include "ui/toolkit/Q7TextEditor.h"

#include <gtest/gtest.h>

using namespace toolkittest;
using namespace q7juce;

namespace
{
struct SliderFixture : ::testing::Test
{
    SliderFixture()
    {
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setRange(0.0, 127.0, 1.0);
        slider.setValue(10.0, juce::dontSendNotification);
        slider.setBounds(20, 20, 200, 70);
        window.content().addAndMakeVisible(slider);
        elsewhere.setBounds(20, 150, 200, 30);
        window.content().addAndMakeVisible(elsewhere);
    }
    // Runs pending messages while the window and the slider still exist; members are destroyed
    // only after this body.
    ~SliderFixture() override { pump(10); }

    Q7Label& valueBox()
    {
        // Searched anew on each call, since a JUCE slider rebuilds its text box when the look and
        // feel changes. The exception below makes the test fail if there is no box.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<Q7Label*>(child))
                return *label;
        throw std::runtime_error("no value box");
    }

    void startEditingByClick()
    {
        // The ASSERT macros need a void function and leave only this helper on failure, so the
        // calling test carries on.
        window.click(valueBox(), valueBox().getLocalBounds().getCentre());
        ASSERT_TRUE(valueBox().isEditing());
        ASSERT_NE(valueBox().getCustomEditor(), nullptr);
        ASSERT_TRUE(valueBox().getCustomEditor()->hasKeyboardFocus(false));
    }

    int editorsIn(juce::Component& parent)
    {
        int count = 0;
        for (auto* child : parent.getChildren())
            count += dynamic_cast<Q7TextEditor*>(child) != nullptr ? 1 : 0;
        return count;
    }

    // Declared first and so destroyed last: the widgets remove themselves from the window before
    // it goes.
    TestWindow window{300, 220};
    Q7Slider slider{"channel"};
    juce::TextEditor elsewhere;
};
} // namespace

TEST_F(SliderFixture, ValueBoxSitsBelowAndOpensItsEditorOverItself)
{
    // In the slider's coordinates: 80 wide, centred in 200, gives x = 60, and 30 high at the
    // bottom of 70 gives y = 40.
    EXPECT_EQ(valueBox().getBounds(), juce::Rectangle<int>(60, 40, 80, 30));
    EXPECT_EQ(valueBox().getText(), "10");
    startEditingByClick();
    auto* editor = valueBox().getCustomEditor();
    // The editor cannot be a child of the label, because the label is hidden while editing and
    // would hide its children too.
    EXPECT_EQ(editor->getParentComponent(), &slider);
    EXPECT_EQ(editor->getBounds(), valueBox().getBounds());
    EXPECT_FALSE(valueBox().isVisible());
    EXPECT_EQ(editor->getHighlightedText(), "10"); // all selected: typing replaces it
}

TEST_F(SliderFixture, ReturnAndFocusLossApplyEscapeDiscards)
{
    struct Case
    {
        const char* typed;
        std::function<void(SliderFixture&)> finish;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"64", [](SliderFixture& f) { f.window.pressKey(juce::KeyPress(juce::KeyPress::returnKey)); }, 64.0,
         "64"},
        {"200", [](SliderFixture& f) { f.window.pressKey(juce::KeyPress(juce::KeyPress::returnKey)); }, 127.0,
         "127"}, // limited by the range
        {"33.6", [](SliderFixture& f) { f.window.pressKey(juce::KeyPress(juce::KeyPress::returnKey)); }, 34.0,
         "34"}, // snapped to the interval
        {"55",
         [](SliderFixture& f) {
             f.window.pressKey(
                 juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
         },
         10.0, "10"}, // a modified Escape reaches the label through the framework editor's listener
        {"99", [](SliderFixture& f) { f.window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey)); }, 10.0,
         "10"},
        {"77",
         [](SliderFixture& f) {
             // Clicking the other editor takes the keyboard focus away, which applies the text as
             // Return does.
             f.window.click(f.elsewhere, {5, 5});
         },
         77.0, "77"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        slider.setValue(10.0, juce::sendNotificationSync);
        startEditingByClick();
        window.type(c.typed);
        c.finish(*this);
        ASSERT_TRUE(pumpUntil([&] { return !valueBox().isEditing(); })); // the framework posts a modified Return to its listeners
        EXPECT_FALSE(valueBox().isEditing());
        EXPECT_TRUE(valueBox().isVisible());
        EXPECT_DOUBLE_EQ(slider.getValue(), c.value);
        EXPECT_EQ(valueBox().getText(), c.text);
        EXPECT_EQ(editorsIn(slider), 0);
        pump(10);
    }
}

TEST_F(SliderFixture, DraggingTheSliderDiscardsTheEditAndDrags)
{
    startEditingByClick();
    window.type("99");
    // y = 15 is above the value box, which starts at 40, so the press is on the slider itself. It
    // has to end the edit at once, before any drag.
    window.mouseDown(slider, {100, 15});
    EXPECT_FALSE(valueBox().isEditing());
    EXPECT_EQ(editorsIn(slider), 0);
    for (int x = 105; x <= 160; x += 5)
        window.mouseDrag(slider, {x, 15});
    window.mouseUp(slider, {160, 15});
    EXPECT_GT(slider.getValue(), 10.0);
    EXPECT_NE(slider.getValue(), 99.0);
    EXPECT_EQ(valueBox().getText(), juce::String((int)slider.getValue()));
}

TEST_F(SliderFixture, WheelOverTheSliderDiscardsTheEdit)
{
    startEditingByClick();
    window.type("99");
    window.wheel(slider, {100, 15}, 0.5f);
    EXPECT_FALSE(valueBox().isEditing());
    EXPECT_NE(slider.getValue(), 99.0);
}

TEST_F(SliderFixture, PopupClicksAndDragsDoNotOpenTheEditor)
{
    auto& box = valueBox();
    const auto centre = box.getLocalBounds().getCentre();
    window.click(box, centre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(box.isEditing());
    // On macOS, JUCE treats a left click with Ctrl as a popup click.
    window.click(
        box, centre,
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE(box.isEditing());

    // The box is 80 wide, so the pointer goes from x = 20 to 50 and is released at 55. It never
    // leaves the box; the 35 pixels of movement are what make this a drag and not a click.
    window.mouseDown(box, centre.translated(-20, 0));
    window.mouseDrag(box, centre.translated(10, 0));
    window.mouseUp(box, centre.translated(15, 0));
    EXPECT_FALSE(box.isEditing());

    window.click(box, centre);
    EXPECT_TRUE(box.isEditing());
}

TEST_F(SliderFixture, SecondStartWhileEditingOpensNoSecondEditor)
{
    startEditingByClick();
    auto* first = valueBox().getCustomEditor();
    valueBox().startCustomEditing();
    // Built by hand to give the label a double click directly while it is hidden; the 2 is the
    // click count.
    const juce::MouseEvent doubleClick(
        juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &valueBox(),
        &valueBox(), juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false);
    valueBox().mouseDoubleClick(doubleClick);
    EXPECT_EQ(valueBox().getCustomEditor(), first);
    EXPECT_EQ(editorsIn(slider), 1);
}

TEST_F(SliderFixture, DeletingTheSliderWhileEditingIsSafe)
{
    auto doomed = std::make_unique<Q7Slider>("doomed");
    doomed->setBounds(20, 100, 200, 70);
    // The slider overlaps elsewhere from y = 150 to 170 and is added later, so it lies in front
    // where its box is clicked.
    window.content().addAndMakeVisible(*doomed);
    Q7Label* box = nullptr;
    for (auto* child : doomed->getChildren())
        if (auto* label = dynamic_cast<Q7Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);
    window.click(*box, box->getLocalBounds().getCentre());
    ASSERT_TRUE(box->isEditing());
    // From here on box points to a deleted label and must not be used. Pumping then delivers
    // whatever the edit left in the message queue, with its widgets gone.
    doomed.reset();
    pump(20);
}

TEST(Q7Label, WithoutParentDoesNotEnterEditing)
{
    Q7Label label("name", "ABC");
    // The editor is added to the label's parent, so a label without one has nowhere to open it and
    // stays as it was.
    label.startCustomEditing();
    EXPECT_FALSE(label.isEditing());
    label.stopCustomEditing(true); // not editing: nothing happens
    EXPECT_EQ(label.getText(), "ABC");
}

TEST(Q7Label, PlainLabelCopiesItsOwnColoursAndAppliesWithNotification)
{
    TestWindow window;
    Q7Label label("name", "Flute");
    label.setColour(juce::Label::textColourId, juce::Colours::yellow);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::darkblue);
    label.setColour(juce::Label::outlineColourId, juce::Colours::orange);
    label.setBounds(10, 10, 120, 24);
    window.content().addAndMakeVisible(label);
    int changes = 0;
    label.onTextChange = [&] { ++changes; };

    label.editOnDoubleClick = true;
    window.click(label, {5, 5});
    EXPECT_FALSE(label.isEditing()); // single click not enabled
    label.startCustomEditing();
    auto* editor = label.getCustomEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), juce::Colours::yellow);
    EXPECT_EQ(editor->findColour(juce::TextEditor::backgroundColourId), juce::Colours::darkblue);
    EXPECT_EQ(editor->findColour(juce::TextEditor::focusedOutlineColourId), juce::Colours::orange);
    window.type("Oboe");
    window.pressKey(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(label.getText(), "Oboe");
    // Return also takes the focus from the editor, and losing focus applies the text too; a count
    // of 1 shows that the two do not both notify.
    EXPECT_EQ(changes, 1);
    pump(10);
}

TEST(Q7TextEditor, ReportsFocusAndEndsOnReturnAndEscape)
{
    TestWindow window;
    Q7TextEditor editor;
    juce::TextEditor other;
    editor.setBounds(10, 10, 100, 24);
    other.setBounds(10, 50, 100, 24);
    window.content().addAndMakeVisible(editor);
    window.content().addAndMakeVisible(other);
    std::vector<bool> focus;
    editor.onFocusChange = [&](bool gained) { focus.push_back(gained); };

    editor.grabKeyboardFocus();
    window.pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(editor.cancelled);
    EXPECT_FALSE(editor.hasKeyboardFocus(false));

    editor.grabKeyboardFocus();
    EXPECT_FALSE(editor.cancelled); // cleared on focus gain
    window.type("abc");
    window.pressKey(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(editor.hasKeyboardFocus(false));
    EXPECT_EQ(editor.getText(), "abc");

    editor.grabKeyboardFocus();
    other.grabKeyboardFocus();
    // Three rounds of gain and loss, ended in turn by Escape, Return and a move to the other
    // editor.
    EXPECT_EQ(focus, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(Q7LookAndFeel, EditorOutlineIsThickerWhileFocused)
{
    TestWindow window;
    Q7LookAndFeel lookAndFeel;
    juce::TextEditor editor, other;
    editor.setLookAndFeel(&lookAndFeel);
    // With a clear background, the alpha at the edge comes from the outline alone.
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::lime);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
    editor.setBounds(10, 10, 100, 30);
    other.setBounds(10, 60, 100, 30);
    window.content().addAndMakeVisible(editor);
    window.content().addAndMakeVisible(other);

    // The outline is centred on the edge: a 2-pixel line covers the first
    // column fully, a 1-pixel line half of it.
    auto image = snapshot(editor);
    auto edge = image.getPixelAt(0, 15);
    EXPECT_GT(edge.getGreen(), 60);
    // Half coverage gives an alpha near 128, and the line ends before the second column.
    EXPECT_LT(edge.getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(1, 15).getAlpha(), 0);

    editor.grabKeyboardFocus();
    image = snapshot(editor);
    edge = image.getPixelAt(0, 15);
    EXPECT_GT(edge.getRed(), 240);
    EXPECT_GT(edge.getAlpha(), 240);
    editor.setLookAndFeel(nullptr);
}

TEST(Q7LookAndFeel, ValueBoxTakesTheSlidersTextBoxColours)
{
    Q7LookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setColour(juce::Slider::textBoxTextColourId, juce::Colours::pink);
    slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::navy);
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::gold);
    // The caller owns the returned label. The slider is a plain juce::Slider, so it is the look
    // and feel alone that makes the box a Q7Label.
    std::unique_ptr<juce::Label> box(lookAndFeel.createSliderTextBox(slider));
    auto* label = dynamic_cast<Q7Label*>(box.get());
    ASSERT_NE(label, nullptr);
    // Without this flag a single click does not open the editor, as the plain label test shows.
    EXPECT_TRUE(label->editOnSingleClick);
    EXPECT_TRUE(label->editOnDoubleClick);
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colours::pink);
    EXPECT_EQ(label->findColour(juce::Label::backgroundColourId), juce::Colours::navy);
    EXPECT_EQ(label->findColour(juce::Label::outlineColourId), juce::Colours::gold);
}
