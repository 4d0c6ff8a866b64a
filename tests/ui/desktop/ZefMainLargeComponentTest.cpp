#include "engine/ZefManager.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "ui/desktop/ZefMainLargeComponent.h"
#include "ui/editors/ZefScopeComponent.h"
#include "ui/programs/ZefProgramListLarge.h"
#include "ui/toolkit/ZefToolkitAssets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

using vlm::test::DeviceLinkTest;

namespace
{
/** The view with its panel picture removable, and its engine notifications
    counted. */
class CountingView : public ZefMainLargeComponent
{
public:
    using ZefMainLargeComponent::ZefMainLargeComponent;

    void programChanged() override
    {
        ++programChangedCalls;
        ZefMainLargeComponent::programChanged();
    }

    void removeBackground() { backgroundImage = {}; }

    int programChangedCalls = 0;
};

enum class Kind
{
    label,
    knob,
    slider,
    led,
    scope,
    keyboard,
    textButton,
    imageButton,
    image
};

/** One child of the page as the construction Parts give it. */
struct Row
{
    Kind kind;
    juce::Rectangle<int> bounds;
    /** Label or button text; empty: not compared (a text the pump writes). */
    const char* text = "";
    float fontHeight = 0.0f;
    int justification = juce::Justification::centred;
    /** Label text colour; none: left to the look-and-feel. */
    std::optional<juce::uint32> colour = 0xff000000;
    bool visible = true;
    /** Component name after binding. */
    const char* name = "";
};

constexpr int left = juce::Justification::centredLeft, right = juce::Justification::centredRight,
              bottom = juce::Justification::centredBottom;

Row caption(juce::Rectangle<int> bounds, const char* text, float height = 15.0f,
            int justification = juce::Justification::centred,
            std::optional<juce::uint32> colour = 0xff000000)
{
    return {Kind::label, bounds, text, height, justification, colour};
}

Row control(Kind kind, juce::Rectangle<int> bounds, const char* name = "", bool visible = true,
            const char* text = "")
{
    Row row{kind, bounds, text};
    row.name = name;
    row.visible = visible;
    return row;
}

/** The page's children in child order. */
std::vector<Row> layoutTable()
{
    std::vector<Row> rows;
    rows.push_back(control(Kind::image, {806, 310, 56, 56}));
    rows.push_back(caption({856, 24, 80, 16}, "GLIDE"));
    // Source 1 oscillator and filter: caption, then its knob.
    const struct
    {
        const char* text;
        int x, y;
        const char* index;
    } pairs[] = {{"WAVE", 32, 128, "2"},      {"FREQ", 32, 208, "0"},      {"FINE", 96, 208, "1"},
                 {"PW", 96, 128, "3"},        {"EG DEPTH", 32, 288, "4"},  {"FREQ", 224, 128, "10"},
                 {"RESO", 288, 128, "11"},    {"HPF", 224, 288, "14"},     {"P.FOLLOW", 416, 128, "13"},
                 {"FM", 352, 128, "12"},      {"EG DEPTH", 416, 288, "19"}, {"ATTACK", 224, 208, "15"},
                 {"DECAY", 288, 208, "16"},   {"SUSTAIN", 352, 208, "17"}, {"RELEASE", 416, 208, "18"},
                 {"EG DEPTH", 672, 288, "24"}};
    for (const auto& pair : pairs)
    {
        rows.push_back(caption({pair.x, pair.y, 64, 24}, pair.text));
        rows.push_back(control(Kind::knob, {pair.x + 8, pair.y + 24, 48, 48}, pair.index));
    }
    // Program, display and value area.
    rows.push_back(caption({472, 48, 248, 32}, "", 17.0f, left));
    rows.push_back(caption({32, 28, 176, 16}, "PROGRAM"));
    rows.push_back(caption({398, 47, 64, 12}, "SOURCE 1", 12.0f, left, std::nullopt));
    rows.push_back(caption({398, 67, 64, 12}, "SOURCE 2", 12.0f, left, std::nullopt));
    rows.push_back(control(Kind::slider, {872, 528, 120, 24}));
    rows.push_back(caption({872, 448, 120, 24}, "VALUE", 15.0f, bottom));
    rows.push_back(control(Kind::led, {648, 128, 80, 80}, "", false));
    rows.push_back(control(Kind::led, {648, 384, 80, 80}, "", false));
    rows.push_back(control(Kind::led, {272, 46, 104, 6}));
    rows.push_back(caption({232, 37, 40, 24}, "BREATH", 10.0f, left, std::nullopt));
    rows.push_back(control(Kind::led, {272, 56, 104, 6}));
    rows.push_back(caption({232, 47, 40, 24}, "P.BEND", 10.0f, left, std::nullopt));
    rows.push_back(control(Kind::led, {272, 66, 104, 6}));
    rows.push_back(caption({232, 57, 40, 24}, "GLIDE", 10.0f, left, std::nullopt));
    rows.push_back(caption({560, 16, 176, 16}, "", 15.0f, right));
    rows.push_back(control(Kind::scope, {544, 288, 120, 72}));
    rows.push_back(control(Kind::keyboard, {32, 620, 960, 48}, "", false));
    rows.push_back(control(Kind::scope, {544, 544, 120, 72}));
    rows.push_back(control(Kind::scope, {288, 288, 120, 72}));
    rows.push_back(control(Kind::scope, {288, 544, 120, 72}));
    rows.push_back(caption({872, 472, 60, 16}, "DOWN", 12.0f));
    rows.push_back(caption({932, 472, 60, 16}, "UP", 12.0f));
    rows.push_back(control(Kind::textButton, {288, 344, 32, 16}, "", true, "PRE"));
    rows.push_back(control(Kind::textButton, {288, 600, 32, 16}, "", true, "PRE"));
    rows.push_back(control(Kind::textButton, {544, 344, 32, 16}, "", true, "POST"));
    rows.push_back(control(Kind::textButton, {544, 600, 32, 16}, "", true, "POST"));
    rows.push_back(control(Kind::imageButton, {176, 56, 32, 32}));
    rows.push_back(caption({168, 40, 48, 16}, "WRITE", 12.0f));
    rows.push_back(control(Kind::imageButton, {97, 56, 64, 32}));
    rows.push_back(caption({97, 40, 64, 16}, "UP", 12.0f));
    rows.push_back(control(Kind::imageButton, {31, 56, 64, 32}));
    rows.push_back(caption({31, 40, 64, 16}, "DOWN", 12.0f));
    rows.push_back(control(Kind::imageButton, {871, 488, 60, 32}));
    rows.push_back(control(Kind::imageButton, {933, 488, 60, 32}));
    rows.push_back(control(Kind::imageButton, {938, 321, 43, 28}, "62"));
    rows.push_back(control(Kind::led, {952, 309, 16, 6}, "62"));
    rows.push_back(control(Kind::imageButton, {170, 162, 43, 28}, "5"));
    rows.push_back(control(Kind::led, {184, 149, 16, 6}, "5"));
    rows.push_back(control(Kind::led, {386, 48, 12, 12}));
    rows.push_back(control(Kind::led, {386, 68, 12, 12}));
    auto name = caption({160, 288, 64, 24}, "", 9.0f, left);
    name.name = "8";
    rows.push_back(name);
    rows.push_back(control(Kind::knob, {168, 312, 48, 48}, "9"));
    rows.push_back(control(Kind::imageButton, {464, 48, 264, 32}));
    rows.push_back(control(Kind::imageButton, {32, 5, 224, 24}));
    return rows;
}

bool hasKind(juce::Component& c, Kind kind)
{
    switch (kind)
    {
        case Kind::label:
            return dynamic_cast<juce::Label*>(&c) != nullptr;
        case Kind::knob:
            return dynamic_cast<ZefKnob*>(&c) != nullptr;
        case Kind::slider:
            return dynamic_cast<juce::Slider*>(&c) != nullptr && dynamic_cast<ZefKnob*>(&c) == nullptr;
        case Kind::led:
            return dynamic_cast<q7juce::Q7Led*>(&c) != nullptr;
        case Kind::scope:
            return dynamic_cast<ZefScopeComponent*>(&c) != nullptr;
        case Kind::keyboard:
            return dynamic_cast<juce::MidiKeyboardComponent*>(&c) != nullptr;
        case Kind::textButton:
            return dynamic_cast<juce::TextButton*>(&c) != nullptr;
        case Kind::imageButton:
            return dynamic_cast<juce::ImageButton*>(&c) != nullptr;
        case Kind::image:
            return dynamic_cast<juce::ImageComponent*>(&c) != nullptr;
    }
    return false;
}

template <typename Control> Control& childAt(juce::Component& view, juce::Rectangle<int> bounds)
{
    for (auto* child : view.getChildren())
        if (child->getBounds() == bounds)
            if (auto* c = dynamic_cast<Control*>(child))
                return *c;
    throw std::runtime_error("no such control");
}

ZefKnob& knobOf(juce::Component& view, int flatIndex)
{
    for (auto* child : view.getChildren())
        if (auto* knob = dynamic_cast<ZefKnob*>(child); knob != nullptr && knob->getName() == juce::String(flatIndex))
            return *knob;
    throw std::runtime_error("no such knob");
}

int listenerEntries(ZefManager& engine, const ZefManagerListener* listener)
{
    int entries = 0;
    engine.callListeners([&](ZefManagerListener& l) { entries += (&l == listener) ? 1 : 0; });
    return entries;
}

/** HOME in a temporary folder for as long as it lives. */
class TemporaryHome
{
public:
    explicit TemporaryHome(const juce::File& folder)
    {
        folder.createDirectory();
        if (const char* old = std::getenv("HOME"))
            previous = old;
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        if (previous.empty())
            unsetenv("HOME");
        else
            setenv("HOME", previous.c_str(), 1);
    }

private:
    std::string previous;
};

class DesktopViewTest : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        prepare(*processor, 48000.0, 256);
        // The view's first-run tutorial would lie over the controls.
        processor->addSeenTutorial("ftue");
        view = std::make_unique<CountingView>(*processor);
    }

    void TearDown() override
    {
        view.reset();
        DeviceLinkTest::TearDown();
    }

    void renderOnAudioThread(const std::vector<juce::MidiMessage>& messages)
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent(m, 0);
        std::thread audio([&] { render(*processor, 256, midi); });
        audio.join();
    }

    ZefManager& engine() { return processor->getEngine(); }

    TemporaryHome home{folders.scratch()};
    std::unique_ptr<CountingView> view;
};
} // namespace

//==============================================================================
TEST_F(DesktopViewTest, ThePageIsBuiltAsTheLayoutTableGivesIt)
{
    const auto rows = layoutTable();
    ASSERT_EQ(view->getNumChildComponents(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        auto& child = *view->getChildComponent(static_cast<int>(i));
        SCOPED_TRACE("child " + std::to_string(i) + " at " + row.bounds.toString().toStdString());
        ASSERT_TRUE(hasKind(child, row.kind));
        EXPECT_EQ(child.getBounds(), row.bounds);
        EXPECT_EQ(child.isVisible(), row.visible);
        EXPECT_EQ(child.getName(), juce::String(row.name));
        if (auto* label = dynamic_cast<juce::Label*>(&child))
        {
            if (juce::String(row.text).isNotEmpty())
            {
                EXPECT_EQ(label->getText(), row.text);
            }
            EXPECT_FLOAT_EQ(label->getFont().getHeight(), row.fontHeight);
            EXPECT_EQ(label->getJustificationType().getFlags(), row.justification);
            EXPECT_EQ(label->isColourSpecified(juce::Label::textColourId), row.colour.has_value());
            if (row.colour.has_value())
            {
                EXPECT_EQ(label->findColour(juce::Label::textColourId).getARGB(), *row.colour);
            }
            EXPECT_EQ(label->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0u);
            EXPECT_FALSE(label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
        }
        if (auto* button = dynamic_cast<juce::TextButton*>(&child))
        {
            EXPECT_EQ(button->getButtonText(), row.text);
            EXPECT_TRUE(button->isConnectedOnLeft() && button->isConnectedOnRight() &&
                        button->isConnectedOnTop() && button->isConnectedOnBottom());
        }
    }
    // Text the view and the pump write.
    EXPECT_TRUE(childAt<juce::Label>(*view, {560, 16, 176, 16}).getText().startsWith("VER. "));
    EXPECT_EQ(childAt<juce::Label>(*view, {160, 288, 64, 24}).getText(), "INPUT");
    EXPECT_EQ(childAt<juce::Label>(*view, {472, 48, 248, 32}).getFont().getTypefaceName(), "LCD 5x7");
}

TEST_F(DesktopViewTest, TheViewRunsItsPumpAndHearsEveryChangeOnce)
{
    EXPECT_EQ(view->getWidth(), 1024);
    EXPECT_EQ(view->getHeight(), 768);
    EXPECT_TRUE(view->isTimerRunning());
    EXPECT_EQ(view->getTimerInterval(), 30);
    EXPECT_EQ(listenerEntries(engine(), view.get()), 1);

    processor->setCurrentProgram(3);
    vlm::test::pumpFor(100);
    EXPECT_EQ(view->programChangedCalls, 1);
}

TEST_F(DesktopViewTest, KnobsCarryTheirRangesAndEngineDefaults)
{
    const struct
    {
        int index, minimum, maximum, defaultValue;
    } knobs[] = {{2, 0, 3, 0},    {0, -12, 24, 0},  {1, -100, 100, 0}, {3, 0, 100, 0},   {4, 0, 100, 0},
                 {10, 0, 100, 0}, {11, 0, 100, 0},  {14, 0, 100, 0},   {13, 0, 100, 38}, {12, 0, 100, 0},
                 {19, 0, 100, 0}, {15, 0, 100, 0},  {16, 0, 100, 50},  {17, 0, 100, 0},  {18, 0, 100, 0},
                 {24, 0, 100, 100}, {9, -96, 12, 0}};
    for (const auto& expected : knobs)
    {
        SCOPED_TRACE(expected.index);
        auto& knob = knobOf(*view, expected.index);
        EXPECT_EQ(knob.getMinimum(), expected.minimum);
        EXPECT_EQ(knob.getMaximum(), expected.maximum);
        EXPECT_EQ(knob.getInterval(), 1.0);
        EXPECT_EQ(knob.getSliderStyle(), juce::Slider::Rotary);
        EXPECT_FALSE(knob.isColourSpecified(juce::Slider::thumbColourId)) << "cream cap";
        EXPECT_TRUE(knob.isDoubleClickReturnEnabled());
        EXPECT_EQ(knob.getDoubleClickReturnValue(), expected.defaultValue);
        EXPECT_EQ(knob.getValue(), engine().getParameter(expected.index));
    }
}

TEST_F(DesktopViewTest, DestructionIsCleanWithTheFirstRunCallPending)
{
    EXPECT_FALSE(view->hasCheckedFirstRunTutorial());
    const ZefManagerListener* entry = view.get();
    view.reset();
    EXPECT_EQ(listenerEntries(engine(), entry), 0);
    vlm::test::pumpFor(500); // the delayed call finds no view

    view = std::make_unique<CountingView>(*processor);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->hasCheckedFirstRunTutorial(); }, 2000));
}

TEST_F(DesktopViewTest, TheViewSwitchButtonCallsOnlyItsHook)
{
    int calls = 0;
    view->onViewSwitch = [&] { ++calls; };
    const int selectedBefore = engine().getSelectedParameter();
    view->getViewSwitchButton().triggerClick();
    vlm::test::pumpFor(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine().getSelectedParameter(), selectedBefore);

    view->onViewSwitch = nullptr;
    view->getViewSwitchButton().triggerClick(); // nothing to call
    vlm::test::pumpFor(50);
}

//==============================================================================
// Real mouse events on a window

class DesktopWindowTest : public DesktopViewTest
{
protected:
    void SetUp() override
    {
        DesktopViewTest::SetUp();
        window = std::make_unique<toolkittest::TestWindow>(1024, 768);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
    }

    void TearDown() override
    {
        window->content().removeChildComponent(view.get());
        window.reset();
        DesktopViewTest::TearDown();
    }

    void doubleClick(juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre();
        window->mouseDown(target, centre);
        window->mouseUp(target, centre);
        window->mouseDown(target, centre);
        window->mouseUp(target, centre);
    }

    std::unique_ptr<toolkittest::TestWindow> window;
};

TEST_F(DesktopWindowTest, ADoubleClickReturnsAKnobToItsDefaultAndEchoesItToTheDevice)
{
    ASSERT_TRUE(connect(device));
    device.clearReceived();
    auto& followKnob = knobOf(*view, 13);
    auto& parameter = processor->getHostParameter(13);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(90.0f));
    vlm::test::pumpFor(100);
    ASSERT_EQ(followKnob.getValue(), 90.0) << "a change from elsewhere comes back through the pump";

    doubleClick(followKnob);
    EXPECT_EQ(followKnob.getValue(), 38.0);
    EXPECT_EQ(engine().getParameter(13), 38);
    EXPECT_EQ(engine().getSelectedParameter(), 13);
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); }));
    const auto sent = device.getReceived(0x00);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[5], 13) << "the parameter message names the knob's index";

    // Alt-click also returns to the default.
    auto& decay = knobOf(*view, 16);
    window->click(decay, decay.getLocalBounds().getCentre(),
                  juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_EQ(engine().getParameter(16), 50);
}

TEST_F(DesktopWindowTest, ArrowKeysStepAFocusedKnobAndAModifierLeavesIt)
{
    auto& fine = knobOf(*view, 1);
    window->click(fine, fine.getLocalBounds().getCentre());
    ASSERT_TRUE(fine.hasKeyboardFocus(false));
    const int start = engine().getParameter(1);
    window->pressKey(juce::KeyPress(juce::KeyPress::upKey));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return engine().getParameter(1) == start + 1; }, 1000));
    window->pressKey(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0));
    vlm::test::pumpFor(100);
    EXPECT_EQ(engine().getParameter(1), start + 1);
    EXPECT_EQ(static_cast<int>(processor->getHostParameter(1).convertFrom0to1(
                  processor->getHostParameter(1).getValue())),
              start + 1);
}

TEST_F(DesktopWindowTest, TheProgramNameButtonTakesClicksOnTheValueDisplay)
{
    auto& display = childAt<juce::Label>(*view, {472, 48, 248, 32});
    auto& nameButton = childAt<juce::ImageButton>(*view, {464, 48, 264, 32});
    for (const auto point : {juce::Point<int>(473, 49), juce::Point<int>(600, 64), juce::Point<int>(719, 79)})
        EXPECT_EQ(view->getComponentAt(point), &nameButton);
    int clicks = 0;
    struct Counter : juce::Button::Listener
    {
        int* clicks;
        void buttonClicked(juce::Button*) override { ++*clicks; }
    } counter;
    counter.clicks = &clicks;
    nameButton.addListener(&counter);
    window->click(display, display.getLocalBounds().getCentre());
    nameButton.removeListener(&counter);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopWindowTest, TheProgramNameAndWriteKeyOpenTheLargeProgramList)
{
    auto& nameButton = childAt<juce::ImageButton>(*view, {464, 48, 264, 32});
    auto& write = childAt<juce::ImageButton>(*view, {176, 56, 32, 32});
    for (const bool writeMode : {false, true})
    {
        SCOPED_TRACE(writeMode ? "WRITE" : "program name");
        clickOn(*window, writeMode ? static_cast<juce::Component&>(write) : nameButton);
        auto* list = dynamic_cast<ZefProgramListLarge*>(view->getProgramList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->isWriteMode(), writeMode);
        EXPECT_EQ(list->getBounds(), view->getLocalBounds());
        view->showProgramList(false, writeMode);
        EXPECT_EQ(view->getProgramList(), nullptr);
    }
}

TEST_F(DesktopWindowTest, ProgramKeysStepWithoutWrapping)
{
    auto& down = childAt<juce::ImageButton>(*view, {31, 56, 64, 32});
    auto& up = childAt<juce::ImageButton>(*view, {97, 56, 64, 32});
    processor->setCurrentProgram(0);
    clickOn(*window, down);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    clickOn(*window, up);
    EXPECT_EQ(processor->getCurrentProgram(), 1);
    processor->setCurrentProgram(ZefManager::numPrograms - 1);
    clickOn(*window, up);
    EXPECT_EQ(processor->getCurrentProgram(), ZefManager::numPrograms - 1);
}

TEST_F(DesktopWindowTest, ValueKeysAndSliderEditTheSelectedParameterOnly)
{
    auto& valueUp = childAt<juce::ImageButton>(*view, {933, 488, 60, 32});
    auto& slider = childAt<juce::Slider>(*view, {872, 528, 120, 24});
    const auto before = engine().getEditBuffer();
    clickOn(*window, valueUp);
    slider.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getEditBuffer().parameters, before.parameters) << "nothing selected, nothing edited";

    auto& resonance = knobOf(*view, 11);
    clickOn(*window, resonance); // a press selects
    ASSERT_EQ(engine().getSelectedParameter(), 11);
    vlm::test::pumpFor(60);
    const int start = engine().getParameter(11);
    clickOn(*window, valueUp);
    EXPECT_EQ(engine().getParameter(11), start + 1);
    slider.setValue(77.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().getParameter(11), 77);
}

TEST_F(DesktopWindowTest, ScopeSwitchesToggleBetweenTheirTaps)
{
    auto& s1VcaSwitch = childAt<juce::TextButton>(*view, {544, 344, 32, 16});
    auto& s1VcaScope = childAt<ZefScopeComponent>(*view, {544, 288, 120, 72});
    auto& s1VcfScope = childAt<ZefScopeComponent>(*view, {288, 288, 120, 72});
    auto& s2VcfScope = childAt<ZefScopeComponent>(*view, {288, 544, 120, 72});
    auto& s2VcaScope = childAt<ZefScopeComponent>(*view, {544, 544, 120, 72});
    EXPECT_EQ(s1VcfScope.getSource(), &engine().getScopeBuffer(0));
    EXPECT_EQ(s2VcfScope.getSource(), &engine().getScopeBuffer(1));
    EXPECT_EQ(s1VcaScope.getSource(), &engine().getScopeBuffer(4));
    EXPECT_EQ(s2VcaScope.getSource(), &engine().getScopeBuffer(5));

    clickOn(*window, s1VcaSwitch);
    EXPECT_EQ(s1VcaSwitch.getButtonText(), "PRE");
    EXPECT_EQ(s1VcaScope.getSource(), &engine().getScopeBuffer(2)) << "Source 1 filter output";
    clickOn(*window, s1VcaSwitch);
    EXPECT_EQ(s1VcaSwitch.getButtonText(), "POST");
    EXPECT_EQ(s1VcaScope.getSource(), &engine().getScopeBuffer(4));

    auto& s2VcfSwitch = childAt<juce::TextButton>(*view, {288, 600, 32, 16});
    clickOn(*window, s2VcfSwitch);
    EXPECT_EQ(s2VcfSwitch.getButtonText(), "POST");
    EXPECT_EQ(s2VcfScope.getSource(), &engine().getScopeBuffer(3));
}

TEST_F(DesktopWindowTest, SyncKeyTogglesItsParameterAndLed)
{
    auto& sync = childAt<juce::ImageButton>(*view, {170, 162, 43, 28});
    auto& syncLed = childAt<q7juce::Q7Led>(*view, {184, 149, 16, 6});
    const int start = engine().getParameter(5);
    clickOn(*window, sync);
    EXPECT_EQ(engine().getParameter(5), 1 - start);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return syncLed.getValue() == static_cast<float>(1 - start); }));
    clickOn(*window, sync);
    EXPECT_EQ(engine().getParameter(5), start);
}

//==============================================================================
// What the pump shows

TEST_F(DesktopViewTest, MetersFollowBreathAndBendFedThroughTheProcessor)
{
    auto& breathMeter = childAt<q7juce::Q7Led>(*view, {272, 46, 104, 6});
    auto& bendMeter = childAt<q7juce::Q7Led>(*view, {272, 56, 104, 6});
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bendMeter.getValue(), 101), 50) << "bend at rest";

    renderOnAudioThread({juce::MidiMessage::controllerEvent(1, 2, 127), juce::MidiMessage::pitchWheel(1, 16383)});
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return breathMeter.getValue() > 0.99f; }));
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(breathMeter.getValue(), 101), 100);
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bendMeter.getValue(), 101), 100);

    renderOnAudioThread({juce::MidiMessage::pitchWheel(1, 8192)});
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return bendMeter.getValue() == 0.5f; }));
    EXPECT_EQ(q7juce::Q7Led::frameIndexFor(bendMeter.getValue(), 101), 50);
}

TEST_F(DesktopViewTest, SourceOneLedGoesDarkWithItsLevelAtZero)
{
    auto& source1 = childAt<q7juce::Q7Led>(*view, {386, 48, 12, 12});
    auto& parameter = processor->getHostParameter(25);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(80.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return source1.getValue() == 1.0f; }));
    EXPECT_GT(toolkittest::countPixels(toolkittest::snapshot(source1), source1.getLocalBounds(),
                                       juce::Colour(0xffff0000), 8),
              0);

    parameter.setValueNotifyingHost(parameter.convertTo0to1(0.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return source1.getValue() == 0.0f; }));
    const auto dark = toolkittest::snapshot(source1);
    int lit = 0;
    for (int y = 0; y < dark.getHeight(); ++y)
        for (int x = 0; x < dark.getWidth(); ++x)
            lit += dark.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(DesktopViewTest, WaveAtOneDrawsFrame34OfTheCreamStrip)
{
    auto& parameter = processor->getHostParameter(2);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(1.0f));
    auto& wave = knobOf(*view, 2);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return wave.getValue() == 1.0; }));

    const auto strip = ZefToolkitAssets::knobStrip(ZefToolkitAssets::KnobColour::light);
    const auto frameOf = [&](int frame)
    {
        juce::Image expected(juce::Image::ARGB, 48, 48, true);
        juce::Graphics g(expected);
        g.drawImage(strip, 0, 0, 48, 48, 0, frame * 128, 128, 128);
        return expected;
    };
    const auto drawn = toolkittest::snapshot(wave);
    EXPECT_LT(toolkittest::imageDifference(drawn, frameOf(34)), toolkittest::imageDifference(drawn, frameOf(33)));
    EXPECT_LT(toolkittest::imageDifference(drawn, frameOf(34)), toolkittest::imageDifference(drawn, frameOf(35)));
}

//==============================================================================
// Painting

TEST_F(DesktopViewTest, WithoutThePictureTheBaseLayerAndTheNamesShow)
{
    view->removeBackground();
    const auto page = toolkittest::snapshot(*view);
    const auto at = [&](int x, int y) { return page.getPixelAt(x, y).getARGB(); };
    // Probes away from every control of the page.
    EXPECT_EQ(at(8, 400), 0xfff0ede4u) << "page";
    EXPECT_EQ(at(500, 110), 0xff788795u) << "Source 1 row";
    EXPECT_EQ(at(500, 620), 0xff788795u) << "Source 2 row";
    EXPECT_EQ(at(40, 740), 0xff788795u) << "effects row";
    EXPECT_EQ(at(224, 400), 0xfff0ede4u) << "separator";
    EXPECT_EQ(at(500, 372), 0xfff0ede4u) << "between the rows";
    EXPECT_EQ(at(160, 700), 0xfff0ede4u) << "effects separator";
    EXPECT_EQ(at(880, 440), 0xff788795u) << "VALUE column";
    EXPECT_EQ(at(450, 84), 0xff000000u) << "display strip";
    EXPECT_EQ(at(460, 76), 0xff5ddb00u) << "VALUE window";
    EXPECT_GT(toolkittest::countPixels(page, {32, 0, 236, 32}, juce::Colour(0xffae2222)), 100) << "maker";
    EXPECT_GT(toolkittest::countPixels(page, {272, 0, 268, 32}, juce::Colour(0xff000000)), 100) << "product";
}

TEST_F(DesktopWindowTest, WithThePictureTheNamesAreDrawnOverIt)
{
    toolkittest::pump(100);
    const auto page = toolkittest::snapshot(*view);
    EXPECT_GT(toolkittest::countPixels(page, {32, 0, 236, 32}, juce::Colour(0xffae2222)), 100);
    // The picture hides the flat base layer: its panels are textured.
    int flat = toolkittest::countPixels(page, {40, 100, 180, 20}, juce::Colour(0xff788795));
    EXPECT_LT(flat, 180 * 20);
    if (const auto folder = juce::SystemStats::getEnvironmentVariable("VLM_TEST_OUTPUT_DIR", {}); folder.isNotEmpty())
        toolkittest::savePreview(page, "DesktopPage.png");
}
