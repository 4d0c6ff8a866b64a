/*
 * Checks the portrait phone view of the synthesizer against a fixed table of its controls, and
 * drives it through engine changes, mouse events in a test window, and pixel probes. A subclass of
 * the view exposes the base's protected state, and the fixtures build a fresh view on the
 * processor that the device fixture supplies. Controls are found by their exact bounds, so the
 * table and the named rectangles must agree with the view. Engine changes reach the view through
 * its timer, so the tests pump the message loop and wait for a condition before they read lamps,
 * meters or the page.
 */
#include "ui/mobile/ZefMainMobilePTComponent.h"

#include "engine/ZefManager.h"
#include "tests/processor/device/DeviceTestSupport.h"
#include "tests/support/gui/CaptionLayout.h"
#include "tests/support/gui/UiTestHelpers.h"
#include "tests/ui/mobile/MobileViewTestSupport.h"
#include "ui/editors/ZefSectionPageFactory.h"
#include "ui/programs/ZefProgramListPT.h"
#include "ui/settings/ZefMobilePTSettingsComponent.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

using vlm::test::DeviceLinkTest;

namespace
{
/** The portrait view with its engine notifications counted and the base's
    state in reach. */
class PortraitView : public ZefMainMobilePTComponent
{
public:
    using ZefMainMobilePTComponent::ZefMainMobilePTComponent;

    // Counts the call and then forwards it, so the view still reacts as it does without the
    // counter. The count is what shows that one program change is heard once and not twice.
    void programChanged() override
    {
        ++programChangedCalls;
        ZefMainMobilePTComponent::programChanged();
    }

    int page() const { return currentPage; }
    int source() const { return sourceIndex; }
    // Null when no section page is open. The view keeps ownership, so a pointer taken here must
    // not be held across a page change, which may replace the component.
    juce::Component* sectionPage() const { return sectionEditor.get(); }
    juce::Component* keyboard() const { return onScreenKeyboard; }
    // Null while the settings are closed, which is how the tests tell open from closed.
    ZefSettingsOverlay* settings() const { return settingsPage.get(); }
    bool listInWriteMode() const { return programListWriteMode; }
    // Null when no transfer runs; the send test waits for this to become null again to know that
    // the transfer has ended.
    ZefProgramSendReceiveProgressComponent* transferPanel() const { return progressPanel.get(); }
    const std::vector<q7juce::Q7Led*>& pageLamps() const { return pageLeds; }
    const std::array<juce::Button*, 8>& pageKeys() const { return pageButtons; }
    const std::array<q7juce::Q7Led*, 2>& sourceLamps() const { return sourceSelectLeds; }
    const std::array<q7juce::Q7Led*, 2>& statusLamps() const { return sourceActiveLeds; }
    // Indexed as roles() names them: 0 breath, 1 glide, 2 pitch bend, 3 vibrato. This is not the
    // order on screen, where pitch bend (y 28) sits above glide (y 38).
    const std::array<q7juce::Q7Led*, 4>& meters() const { return controllerIndicators; }

    /** Every role slot the view fills, as the base sees it. */
    std::vector<std::pair<const char*, juce::Component*>> roles() const
    {
        // The page lamps and page keys are left out because they are checked by position in their
        // own lists. An unfilled slot is a null pointer here and therefore matches no child.
        return {{"titleButton", headerButton},
                {"programListButton", programListButton},
                {"writeButton", programWriteButton},
                {"previousProgramButton", previousProgramButton},
                {"nextProgramButton", nextProgramButton},
                {"keyboardButton", keyboardButton},
                {"settingsButton", settingsButton},
                {"source1Button", sourceButtons[0]},
                {"source2Button", sourceButtons[1]},
                {"valueDownButton", valueDownButton},
                {"valueUpButton", valueUpButton},
                {"sendButton", sendProgramsButton},
                {"receiveButton", receiveProgramsButton},
                {"valueSlider", valueSlider},
                {"versionLabel", versionLabel},
                {"lcdLabel", displayLabel},
                {"cpuValueLabel", cpuLabel},
                {"cpuMeter", cpuMeter},
                {"breathMeter", controllerIndicators[0]},
                {"glideMeter", controllerIndicators[1]},
                {"pitchBendMeter", controllerIndicators[2]},
                {"vibratoMeter", controllerIndicators[3]},
                {"keyboardComponent", onScreenKeyboard},
                {"pageArea", pickerAnchor},
                {"source1Led", sourceSelectLeds[0]},
                {"source2Led", sourceSelectLeds[1]},
                {"source1StatusLed", sourceActiveLeds[0]},
                {"source2StatusLed", sourceActiveLeds[1]}};
    }

    int programChangedCalls = 0;
};

using namespace vlm::test::mobile;

/** A control of the portrait table and the base's role slot that holds it
    (empty: none). */
struct PortraitRow
{
    // What expectRow() compares with the child: kind, bounds, and caption or style where the row
    // gives them.
    Row row;
    // Either a name from roles(), or "pageLeds" or "pageButtons", which stand for a whole list;
    // the row's place among rows of the same name is then its page number.
    const char* role = "";
};

/** The 71 controls in creation order. */
std::vector<PortraitRow> layoutTable()
{
    // Left empty on purpose: rows that pass it state no colour, in contrast to those that pass
    // black or white.
    const std::optional<juce::uint32> byLookAndFeel;
    const char* const lcdFace = "LCD 5x7";
    // The order of the rows matters as much as their values, because the first test pairs them
    // with the view's children by position. Creation order is not screen order: the "VIB" caption
    // follows the glide meter here, yet its centre, y 44 + 7 = 51, is that of the vibrato meter at
    // 48 + 3, which comes much later.
    std::vector<PortraitRow> rows = {
        {label({232, 467, 72, 12}, "METER", 12.0f, cc)},
        {label({160, 467, 72, 12}, "MASTER", 12.0f, cc)},
        {label({88, 467, 72, 12}, "FX", 12.0f, cc)},
        {label({16, 467, 72, 12}, "VIB/EFF", 12.0f, cc)},
        {label({232, 419, 72, 12}, "BREATH", 12.0f, cc)},
        {label({160, 419, 72, 12}, "VCA", 12.0f, cc)},
        {label({88, 419, 72, 12}, "VCF", 12.0f, cc)},
        {label({16, 419, 72, 12}, "VCO", 12.0f, cc)},
        {{Kind::area, {16, 112, 288, 288}}, "pageArea"},
        {key({112, 0, 112, 16}, 0, true), "titleButton"},
        {label({40, 28, 168, 24}, "", 12.0f, cl, black, lcdFace), "lcdLabel"},
        {key({224, 72, 32, 32}, 128, true), "keyboardButton"},
        {key({268, 72, 32, 32}, 128, true), "settingsButton"},
        {key({172, 72, 32, 32}, 128, true), "writeButton"},
        {label({164, 56, 48, 16}, "WRITE", 12.0f, cc)},
        {key({88, 72, 72, 32}, 288, false), "nextProgramButton"},
        {label({112, 56, 16, 16}, "+", 12.0f, cc)},
        {key({16, 72, 72, 32}, 288, false), "previousProgramButton"},
        {label({40, 56, 16, 16}, "-", 12.0f, cc)},
        {label({224, 4, 88, 8}, "", 8.0f, cl, black, "DejaVu Sans"), "versionLabel"},
        {meter({244, 18, 56, 6}), "breathMeter"},
        {label({208, 14, 40, 14}, "BREATH", 10.0f, cl, byLookAndFeel)},
        {meter({244, 28, 56, 6}), "pitchBendMeter"},
        {label({208, 24, 40, 14}, "P.BEND", 10.0f, cl, byLookAndFeel)},
        {meter({244, 38, 56, 6}), "glideMeter"},
        {label({208, 44, 40, 14}, "VIB", 10.0f, cl, byLookAndFeel)},
        {label({60, 403, 64, 12}, "SOURCE 1", 12.0f, cl)},
        {label({132, 403, 64, 12}, "SOURCE 2", 12.0f, cl)},
        {led({48, 404, 12, 12}), "source1Led"},
        {led({120, 404, 12, 12}), "source2Led"},
    };
    // The outer loop runs over the two rows, so pages 0 to 3 come out on top and 4 to 7 below.
    // Swapping the loops would number the lamps by column and break the match with the page index.
    for (const int y : {420, 468})
        for (const int x : {20, 92, 164, 236})
            rows.push_back({led({x, y, 12, 12}), "pageLeds"});
    // These 23 rows follow the first 30 and the 8 page lamps, so they take indices 38 to 60. The
    // keyboard is the seventh of them, index 44, a number the first test relies on; a row added
    // before it shifts that index.
    const std::vector<PortraitRow> more = {
        {key({68, 520, 52, 32}, 208, false), "valueUpButton"},
        {label({72, 552, 48, 16}, "+", 12.0f, cc)},
        {key({16, 520, 52, 32}, 208, false), "valueDownButton"},
        {label({16, 552, 48, 16}, "-", 12.0f, cc)},
        {{Kind::slider, {128, 520, 174, 32}}, "valueSlider"},
        {label({136, 552, 168, 16}, "VALUE", 12.0f, cc)},
        {{Kind::keyboard, {16, 112, 288, 40}}, "keyboardComponent"},
        {label({216, 56, 48, 16}, "KEYB.", 12.0f, cc)},
        {label({256, 56, 56, 16}, "SETTINGS", 12.0f, cc)},
        {key({40, 28, 168, 24}, 0, true), "programListButton"},
        {meter({244, 48, 56, 6}), "vibratoMeter"},
        {label({208, 34, 40, 14}, "GLIDE", 10.0f, cl, byLookAndFeel)},
        {label({16, 403, 40, 12}, "EDIT", 12.0f, cl)},
        {led({26, 28, 10, 10}), "source1StatusLed"},
        {led({26, 42, 10, 10}), "source2StatusLed"},
        {label({13, 27, 16, 12}, "1", 8.0f, cc, byLookAndFeel)},
        {label({13, 41, 16, 12}, "2", 8.0f, cc, byLookAndFeel)},
        {key({48, 402, 64, 16}, 0, true), "source1Button"},
        {key({120, 402, 64, 16}, 0, true), "source2Button"},
        {label({176, 14, 36, 14}, "", 10.0f, cr, white), "cpuValueLabel"},
        {meter({124, 18, 56, 6}), "cpuMeter"},
        {label({56, 56, 56, 16}, "PROGRAM", 12.0f, cc)},
        {label({100, 14, 24, 14}, "CPU", 10.0f, cl, white)},
    };
    // With these rows in, 61 are done; 8 page keys and the SEND and RECEIVE buttons bring the
    // total to 71.
    rows.insert(rows.end(), more.begin(), more.end());
    // Same nesting as for the lamps, so lamp and key of one page share an index. Each key starts
    // 12 pixels below the top of its lamp and 4 to the left: page 5 has its lamp at (92, 468) and
    // its key at (88, 480).
    for (const int y : {432, 480})
        for (const int x : {16, 88, 160, 232})
            rows.push_back({key({x, y, 72, 32}, 288, false), "pageButtons"});
    // SEND and RECEIVE have to stay the last two rows, because the expected stacking order puts
    // the keyboard just before them by counting back from the end.
    rows.push_back({{Kind::textButton, {152, 112, 72, 24}, "SEND"}, "sendButton"});
    rows.push_back({{Kind::textButton, {232, 112, 72, 24}, "RECEIVE"}, "receiveButton"});
    return rows;
}

// Finds the first direct child with exactly these bounds that is also a Control. The type matters
// where two children share one rectangle: on the program line, asking for a Label gives the text
// and asking for a Button gives the click area above it. A miss throws, which ends the test with a
// failure instead of handing back a null.
template <typename Control> Control& childAt(juce::Component& view, juce::Rectangle<int> bounds)
{
    for (auto* child : view.getChildren())
        if (child->getBounds() == bounds)
            if (auto* c = dynamic_cast<Control*>(child))
                return *c;
    throw std::runtime_error("no such control");
}

// These rectangles serve as lookup keys for childAt(), not just as places to click. A control that
// moves must be changed both here and in layoutTable(), or the lookup throws.
const juce::Rectangle<int> keyboardKey{224, 72, 32, 32}, settingsKey{268, 72, 32, 32}, writeKey{172, 72, 32, 32},
    nextKey{88, 72, 72, 32}, previousKey{16, 72, 72, 32}, titleArea{112, 0, 112, 16},
    programLine{40, 28, 168, 24}, source1Area{48, 402, 64, 16}, source2Area{120, 402, 64, 16},
    valueUpKey{68, 520, 52, 32}, valueDownKey{16, 520, 52, 32}, valueSliderArea{128, 520, 174, 32},
    sendArea{152, 112, 72, 24}, receiveArea{232, 112, 72, 24};

// Gives the key's rectangle for pages 0 to 7, four to a row. Page 5, for example, is column 5 % 4
// = 1 in the lower row: x = 16 + 72 = 88, y = 480.
juce::Rectangle<int> pageKeyArea(int page)
{
    return {16 + 72 * (page % 4), page < 4 ? 432 : 480, 72, 32};
}

// Holds a view that has no window of its own, which is enough for state, painting and layout; the
// tests that need mouse events use the derived window fixture.
class PortraitViewTest : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        // The base must go first, since it provides the processor used in the next steps.
        DeviceLinkTest::SetUp();
        prepare(*processor, 48000.0, 256);
        // The first-run tutorial would lie over the controls.
        processor->addSeenTutorial("ftue_pt");
        // Built last, after the tutorial has been marked as seen; a view made earlier could
        // already have scheduled the first-run start.
        view = std::make_unique<PortraitView>(*processor);
    }

    void TearDown() override
    {
        // The view refers to the processor and is registered with its engine as a listener, so it
        // has to go before the base tears the processor down.
        view.reset();
        DeviceLinkTest::TearDown();
    }

    ZefManager& engine() { return processor->getEngine(); }

    /** The section page's own kind: its component name. */
    juce::String sectionPageName() const
    {
        // With no page open this gives an empty string, so a comparison with an expected name
        // fails cleanly instead of dereferencing null.
        return view->sectionPage() != nullptr ? view->sectionPage()->getName() : juce::String();
    }

    std::unique_ptr<PortraitView> view;
};
} // namespace

//==============================================================================
TEST_F(PortraitViewTest, TheControlsAreBuiltAsTheLayoutTableGivesThem)
{
    // Three orders meet in this test: the table's creation order, the children's order from back
    // to front, and the numbering of the pages. The table is rearranged to the children's order
    // first and then compared pair by pair.
    const auto rows = layoutTable();
    ASSERT_EQ(rows.size(), 71u);
    // Opening the METER page raises the keyboard over the page; SEND and
    // RECEIVE stay above both.
    std::vector<juce::Component*> children;
    // The section page is taken out because it has no row in the table; its place in the stack is
    // checked separately.
    for (auto* child : view->getChildren())
        if (child != view->sectionPage())
            children.push_back(child);
    // Must hold before the loop below, which indexes the children by table position and would
    // otherwise run past the end.
    ASSERT_EQ(children.size(), rows.size());
    const size_t keyboardRow = 44;
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != keyboardRow)
            order.push_back(i);
    // The keyboard's row is skipped above and put back in front of SEND and RECEIVE. The 70 other
    // rows fill positions 0 to 69, so the keyboard lands at 68 and the two buttons move to 69 and
    // 70.
    order.insert(order.end() - 2, keyboardRow);
    // Of the 71 controls, 68 lie below the page (all but keyboard, SEND and RECEIVE), at child
    // indices 0 to 67. The page is therefore child 68, and the keyboard is 69.
    EXPECT_EQ(view->getIndexOfChildComponent(view->sectionPage()), 68) << "right above the page keys";

    const auto roles = view->roles();
    std::map<juce::String, int> listPositions;
    for (size_t position = 0; position < order.size(); ++position)
    {
        const auto& [row, expectedRole] = rows[order[position]];
        auto& child = *children[position];
        SCOPED_TRACE("row " + std::to_string(order[position] + 1) + " at " + row.bounds.toString().toStdString());
        expectRow(child, row);
        // The keyboard and the two text buttons exist from the start but stay hidden until the
        // KEYB. key is pressed or a device output is set.
        EXPECT_EQ(child.isVisible(), row.kind != Kind::keyboard && row.kind != Kind::textButton);

        const juce::String listRole(expectedRole);
        if (listRole == "pageLeds" || listRole == "pageButtons")
        {
            // A missing map entry starts at 0, so the first "pageLeds" row is page 0, the next
            // page 1, and so on; the page keys count on their own.
            const auto page = static_cast<size_t>(listPositions[listRole]++);
            const juce::Component* slot = listRole == "pageLeds" ? static_cast<juce::Component*>(view->pageLamps()[page])
                                                                 : view->pageKeys()[page];
            EXPECT_EQ(slot, &child) << "page " << page;
            continue;
        }
        // Stays empty when no slot holds the child, which equals the empty role of a plain
        // caption. This makes the check work both ways: a control that fills a slot the table does
        // not mention fails as well.
        juce::String role;
        for (const auto& [name, slot] : roles)
            if (slot == &child)
                role = name;
        EXPECT_EQ(role, listRole);
    }

    // What the closing calls leave.
    const auto& version = childAt<juce::Label>(*view, {224, 4, 88, 8});
    // Just the start and end of the text and the placeholder number are pinned, so a new version
    // number needs no change here.
    EXPECT_TRUE(version.getText().startsWith("VER. "));
    EXPECT_NE(version.getText(), "VER. 0.0.0");
    EXPECT_TRUE(version.getText().endsWith(" Standalone")) << version.getText();
    const auto& line = childAt<juce::Label>(*view, programLine);
    EXPECT_NE(line.getText(), "0123456789ABCDEF") << "the pump wrote the program line";
    auto& slider = childAt<juce::Slider>(*view, valueSliderArea);
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_NE(dynamic_cast<ZefHorizontalSlierLookAndFeel*>(&slider.getLookAndFeel()), nullptr);
    for (const auto& area : {nextKey, previousKey, valueUpKey, valueDownKey})
    {
        auto& stepper = childAt<juce::ImageButton>(*view, area);
        // Acting on the press rather than the release is what lets a held key step at once and
        // then repeat; the program key test depends on it.
        EXPECT_TRUE(stepper.getTriggeredOnMouseDown());
        EXPECT_FALSE(stepper.getWantsKeyboardFocus());
    }
    auto& keys = childAt<juce::MidiKeyboardComponent>(*view, {16, 112, 288, 40});
    EXPECT_EQ(keys.getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);
    // The strip begins at note 48, which keeps notes 60, 62 and 64, clicked by the keyboard tests,
    // within reach to the right of its left edge.
    EXPECT_EQ(keys.getLowestVisibleKey(), 48);
    EXPECT_EQ(keys.getMidiChannel(), 1);
}

TEST_F(PortraitViewTest, EveryCaptionReadsWholeAndApartFromTheOthers)
{
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // faults themselves.
    EXPECT_EQ(toolkittest::captionFaults(*view), std::vector<std::string>{});
}

TEST_F(PortraitViewTest, AfterConstructionTheMeterPageShowsAndTheViewHearsEveryChangeOnce)
{
    EXPECT_EQ(view->getWidth(), 320);
    EXPECT_EQ(view->getHeight(), 568);
    EXPECT_EQ(view->getLayoutName(), "portrait");
    EXPECT_EQ(view->page(), 7);
    EXPECT_EQ(view->source(), 0);
    ASSERT_NE(view->sectionPage(), nullptr);
    EXPECT_EQ(sectionPageName(), ZefSectionPageFactory::componentName(7, 0));
    EXPECT_EQ(view->sectionPage()->getPosition(), juce::Point<int>(16, 112));
    for (int page = 0; page < 8; ++page)
        EXPECT_EQ(view->pageLamps()[static_cast<size_t>(page)]->getValue(), page == 7 ? 1.0f : 0.0f) << page;
    EXPECT_EQ(view->sourceLamps()[0]->getValue(), 1.0f) << "the METER page serves both sources";
    EXPECT_EQ(view->sourceLamps()[1]->getValue(), 1.0f);
    EXPECT_FALSE(view->keyboard()->isVisible());

    EXPECT_TRUE(view->isTimerRunning());
    // The waits of 60 and 100 ms elsewhere in these tests are chosen against this interval: they
    // span two and three ticks.
    EXPECT_EQ(view->getTimerInterval(), 30);
    EXPECT_EQ(listenerEntries(engine(), view.get()), 1);
    processor->setCurrentProgram(3);
    // The view hears it at a tick of its pump, which a loaded machine may
    // run late; then no second time.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->programChangedCalls > 0; }, 30000));
    // Three further timer intervals, time enough for a duplicate notification to show up in the
    // count.
    vlm::test::pumpFor(100);
    EXPECT_EQ(view->programChangedCalls, 1);

    // A new view opens on METER whatever its predecessor showed.
    view->showSectionEditor(1);
    // The new view is constructed before the assignment destroys the old one, so for a moment both
    // are attached to the same engine.
    view = std::make_unique<PortraitView>(*processor);
    EXPECT_EQ(view->page(), 7);

    // Taken while the view is alive, because view.get() is null after the reset and would no
    // longer identify the entry to look for.
    const ZefManagerListener* entry = view.get();
    view.reset();
    EXPECT_EQ(listenerEntries(engine(), entry), 0);
}

TEST_F(PortraitViewTest, StatusLedsAndMetersFollowTheEngine)
{
    // Parameters 25 and 51 are what drive the status lamps of source 1 and source 2 here: at 0 the
    // lamp goes out, at 1 it is lit.
    auto& level1 = processor->getHostParameter(25);
    auto& level2 = processor->getHostParameter(51);
    // setValueNotifyingHost() expects the normalized range 0 to 1, so the plain value is converted
    // first.
    level1.setValueNotifyingHost(level1.convertTo0to1(0.0f));
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->statusLamps()[0]->getValue() == 0.0f; }));
    EXPECT_EQ(view->statusLamps()[1]->getValue(), 1.0f);
    // Both levels change before the wait, so the lamps must end up swapped, 1 lit and 2 dark.
    // Lamps wired to the wrong source could not pass both this and the previous step.
    level2.setValueNotifyingHost(level2.convertTo0to1(0.0f));
    level1.setValueNotifyingHost(level1.convertTo0to1(1.0f));
    ASSERT_TRUE(vlm::test::pumpUntil(
        [&] { return view->statusLamps()[0]->getValue() == 1.0f && view->statusLamps()[1]->getValue() == 0.0f; }));

    EXPECT_FLOAT_EQ(view->meters()[2]->getValue(), 0.5f) << "pitch bend at rest";
    juce::MidiBuffer midi;
    // Controller 2 on channel 1, the breath controller, at its highest value.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 127), 0);
    // The block is rendered on a second thread, as a host does it, and joined before the wait, so
    // the meter can change only through the view's own polling on the message thread.
    std::thread audio([&] { render(*processor, 256, midi); });
    audio.join();
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->meters()[0]->getValue() > 0.5f; }));
}

TEST_F(PortraitViewTest, ThePositionMetersShowTheirCentreMarkAtRestAtEveryScale)
{
    auto* bend = view->meters()[2];
    auto* vibrato = view->meters()[3];
    // Waits for both meters to rest at exactly one half, since a snapshot taken earlier could
    // still show another position.
    ASSERT_TRUE(
        vlm::test::pumpUntil([&] { return bend->getValue() == 0.5f && vibrato->getValue() == 0.5f; }));

    // At rest the frame is the mark alone: a solid column of the meter's
    // height close to the middle.
    for (const float scale : {1.0f, 0.75f, 1.5f, 2.0f})
        for (auto* meter : {bend, vibrato})
        {
            // The snapshot is rendered at the given scale, so its width grows with it: a meter 56
            // wide gives 56 columns at scale 1 and 112 at scale 2.
            const auto image = meter->createComponentSnapshot(meter->getLocalBounds(), true, scale);
            const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
            int solidColumns = 0, columnsAwayFromTheMiddle = 0;
            for (int x = 0; x < image.getWidth(); ++x)
            {
                int solid = 0;
                // A pixel counts as solid from just over half opacity, which leaves out faint
                // antialiased edges.
                for (int y = 0; y < image.getHeight(); ++y)
                    solid += pixels.getPixelColour(x, y).getAlpha() > 128 ? 1 : 0;
                if (solid == image.getHeight())
                    ++solidColumns;
                // Distances are doubled to compare column centres with the image centre without
                // halves. The limit is two columns or two points, whichever is larger. At scale 1
                // and width 56 the bound is 4, so columns 26 to 29 may hold paint: 26 gives |53 -
                // 56| = 3, while 25 gives 5 and counts as away.
                if (solid > 0 && std::abs(2 * x + 1 - image.getWidth()) > 2 * std::max(2.0f, 2.0f * scale))
                    ++columnsAwayFromTheMiddle;
            }
            EXPECT_GE(solidColumns, 1) << "scale " << scale << (meter == bend ? ", P.BEND" : ", VIB");
            EXPECT_EQ(columnsAwayFromTheMiddle, 0) << "scale " << scale;
        }
}

//==============================================================================
// Real mouse events on a window

class PortraitWindowTest : public PortraitViewTest
{
protected:
    void SetUp() override
    {
        PortraitViewTest::SetUp();
        // The window's content has the view's size and the view sits at its origin, so coordinates
        // in the view and in the content are the same.
        window = std::make_unique<toolkittest::TestWindow>(320, 568);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
    }

    void TearDown() override
    {
        // Lets messages still pending from the last mouse events be handled while view and window
        // exist. The view is then detached before the window goes, because the base fixture owns
        // it and destroys it later.
        toolkittest::pump(50);
        window->content().removeChildComponent(view.get());
        window.reset();
        PortraitViewTest::TearDown();
    }

    // Asking for a Button skips a label or lamp that covers the same rectangle.
    void click(juce::Rectangle<int> area) { clickOn(*window, childAt<juce::Button>(*view, area)); }

    juce::MidiKeyboardComponent& keys() { return childAt<juce::MidiKeyboardComponent>(*view, {16, 112, 288, 40}); }

    /** The messages injected since the last call; the audio thread then
        takes them. */
    Bytes injected()
    {
        // Reads first and drains second; without the drain the next call would return these
        // messages again.
        auto messages = injectedMidi(*processor);
        drainInjectedMidi(*processor);
        return messages;
    }

    std::unique_ptr<toolkittest::TestWindow> window;
};

TEST_F(PortraitWindowTest, PageKeysOpenTheirPagesAndSourceKeysSwitchOnlyOnPagesZeroToThree)
{
    // The view opens on page 7, so each of these eight clicks, beginning with page 0, leaves one
    // page for a different one.
    for (int page = 0; page < 8; ++page)
    {
        SCOPED_TRACE(page);
        click(pageKeyArea(page));
        EXPECT_EQ(view->page(), page);
        EXPECT_EQ(sectionPageName(), ZefSectionPageFactory::componentName(page, view->source()));
        for (int lamp = 0; lamp < 8; ++lamp)
            EXPECT_EQ(view->pageLamps()[static_cast<size_t>(lamp)]->getValue(), lamp == page ? 1.0f : 0.0f);
    }

    // On a page of both sources the source keys change nothing.
    click(source2Area);
    // The loop ended on page 7, which serves both sources: both lamps are lit and the edited
    // source stays as it was.
    EXPECT_EQ(view->source(), 0);
    EXPECT_EQ(view->sourceLamps()[0]->getValue(), 1.0f);
    EXPECT_EQ(view->sourceLamps()[1]->getValue(), 1.0f);

    // Pages 0 to 3 belong to one source at a time, so from here a single source lamp is lit and
    // the source keys take effect.
    click(pageKeyArea(1));
    EXPECT_EQ(view->source(), 0) << "one click is one page opening, not two";
    EXPECT_EQ(view->sourceLamps()[0]->getValue(), 1.0f);
    EXPECT_EQ(view->sourceLamps()[1]->getValue(), 0.0f);
    click(source2Area);
    EXPECT_EQ(view->source(), 1);
    EXPECT_EQ(view->page(), 1);
    EXPECT_EQ(sectionPageName(), ZefSectionPageFactory::componentName(1, 1));
    EXPECT_EQ(view->sourceLamps()[0]->getValue(), 0.0f);
    EXPECT_EQ(view->sourceLamps()[1]->getValue(), 1.0f);
    click(source2Area);
    EXPECT_EQ(view->source(), 1) << "already the edited source";
    click(source1Area);
    EXPECT_EQ(view->source(), 0);
}

TEST_F(PortraitWindowTest, KeybShowsTheKeyboardOverThePageTopAndHidesItAgain)
{
    auto& keyboard = keys();
    click(keyboardKey);
    ASSERT_TRUE(keyboard.isVisible());
    // The keyboard covers y 112 to 151, so a probe at 130 must hit it and one at 160 must fall
    // through to what lies beneath.
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(60, 130)), &keyboard) << "over the section page";
    EXPECT_NE(view->getComponentAt(juce::Point<int>(60, 160)), &keyboard) << "40 pixels high";
    click(keyboardKey);
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_NE(view->getComponentAt(juce::Point<int>(60, 130)), &keyboard);
}

TEST_F(PortraitWindowTest, TheProgramLineWriteSettingsAndTitleKeys)
{
    const int program = processor->getCurrentProgram();
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(150, 40)), &childAt<juce::ImageButton>(*view, programLine))
        << "the line's clicks go to its button";
    click(programLine);
    ASSERT_NE(view->getProgramList(), nullptr);
    EXPECT_NE(dynamic_cast<ZefProgramListPT*>(view->getProgramList()), nullptr);
    EXPECT_FALSE(view->listInWriteMode());
    EXPECT_EQ(view->getProgramList()->getBounds(), view->getLocalBounds());
    // The list fills the whole view and would lie over the other controls, so it is closed before
    // the next key is clicked.
    view->showProgramList(false, false);

    click(writeKey);
    ASSERT_NE(view->getProgramList(), nullptr);
    EXPECT_TRUE(view->listInWriteMode());
    view->showProgramList(false, true);

    click(settingsKey);
    ASSERT_NE(view->settings(), nullptr);
    EXPECT_NE(dynamic_cast<ZefMobilePTSettingsComponent*>(view->settings()), nullptr);
    view->showSettings(false);

    // Remembered so that the title click can be shown to leave selection, page and program alone
    // and to open nothing.
    const int selected = engine().getSelectedParameter();
    click(titleArea);
    EXPECT_EQ(view->settings(), nullptr);
    EXPECT_EQ(view->getProgramList(), nullptr);
    EXPECT_EQ(view->page(), 7);
    EXPECT_EQ(engine().getSelectedParameter(), selected);
    EXPECT_EQ(processor->getCurrentProgram(), program);
}

TEST_F(PortraitWindowTest, ProgramKeysStepOnceAPressWithoutWrappingAndRepeatWhileHeld)
{
    processor->setCurrentProgram(0);
    // At either end of the range, 0 and 127, a step outward must leave the program where it is.
    click(previousKey);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    click(nextKey);
    EXPECT_EQ(processor->getCurrentProgram(), 1);
    click(previousKey);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    processor->setCurrentProgram(127);
    click(nextKey);
    EXPECT_EQ(processor->getCurrentProgram(), 127);

    processor->setCurrentProgram(10);
    auto& next = childAt<juce::ImageButton>(*view, nextKey);
    // Read before the press, so the measured span can only be longer than the real one. The check
    // of the 500 ms is a lower bound, and a slow machine cannot break it.
    const auto pressed = juce::Time::getMillisecondCounter();
    window->mouseDown(next, next.getLocalBounds().getCentre());
    EXPECT_EQ(processor->getCurrentProgram(), 11) << "at once on the press";
    // Uses >= because several repeats may be delivered in one pump; waiting for exactly 12 could
    // miss it.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return processor->getCurrentProgram() >= 12; }, 30000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - pressed, 500u - vlm::test::frameworkTimerEarlinessMs) << "the first repeat after 500 ms";
    EXPECT_TRUE(vlm::test::pumpUntil([&] { return processor->getCurrentProgram() >= 14; }, 30000))
        << "then every 100 ms";
    window->mouseUp(next, next.getLocalBounds().getCentre());
    // Read after the release; the 300 ms that follow would hold about three more repeats if the
    // timer were still running.
    const int released = processor->getCurrentProgram();
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(300));
    EXPECT_EQ(processor->getCurrentProgram(), released);
}

TEST_F(PortraitWindowTest, ValueKeysAndSliderEditTheSelectedParameter)
{
    auto& follow = processor->getHostParameter(13);
    follow.setValueNotifyingHost(follow.convertTo0to1(40.0f));
    engine().selectParameter(13);
    // Two timer intervals for the view to take over the newly selected parameter before the keys
    // act on it.
    vlm::test::pumpFor(60);
    click(valueUpKey);
    EXPECT_EQ(engine().getParameter(13), 41);
    click(valueDownKey);
    click(valueDownKey);
    // From 40, one step up gives 41 and two steps down give 39.
    EXPECT_EQ(engine().getParameter(13), 39);

    auto& slider = childAt<juce::Slider>(*view, valueSliderArea);
    // The slider takes its range from the selected parameter, and the > 90 below makes sense only
    // against a maximum of 100.
    ASSERT_EQ(slider.getMaximum(), 100.0);
    // Two pixels short of the right end: x = 172 of 174. The exact value depends on the thumb's
    // margins, so the test asks just for more than 90 and for the engine to agree with the slider.
    window->click(slider, {slider.getWidth() - 2, slider.getHeight() / 2});
    vlm::test::pumpFor(60);
    EXPECT_GT(slider.getValue(), 90.0);
    EXPECT_EQ(engine().getParameter(13), static_cast<int>(slider.getValue()));
    EXPECT_EQ(engine().getSelectedParameter(), 13);
}

TEST_F(PortraitWindowTest, SendAndReceiveShowOnlyWithTheDeviceOutputAndTransferTheProgram)
{
    auto& send = childAt<juce::TextButton>(*view, sendArea);
    auto& receive = childAt<juce::TextButton>(*view, receiveArea);
    EXPECT_FALSE(send.isVisible());
    EXPECT_FALSE(receive.isVisible());

    ASSERT_TRUE(connect(device));
    EXPECT_TRUE(send.isVisible());
    EXPECT_TRUE(receive.isVisible());
    EXPECT_EQ(view->getComponentAt(juce::Point<int>(180, 120)), &send) << "over the section page";

    // Drops what connecting exchanged, so the count after the transfer covers the transfer alone.
    device.clearReceived();
    clickOn(*window, send);
    ASSERT_NE(view->transferPanel(), nullptr);
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->transferPanel() == nullptr; }));
    EXPECT_EQ(device.getReceived(0x12).size(), 1u) << "the current program";

    // Removing the output hides both buttons at once; no pumping is needed between the call and
    // the checks.
    processor->setRemoteMidiOut("None");
    EXPECT_FALSE(send.isVisible());
    EXPECT_FALSE(receive.isVisible());
}

//==============================================================================
// The on-screen keyboard

TEST_F(PortraitWindowTest, KeysInjectNoteAndBreathAndCopyThemToTheDeviceOnTheKeyboardsChannel)
{
    click(keyboardKey);
    auto& keyboard = keys();
    ASSERT_TRUE(keyboard.isVisible());
    ASSERT_TRUE(connect(device));
    // The result is ignored: the call empties the queue so that the first case sees just its own
    // click.
    injected();

    const auto middleOf = [&](int note) { return keyboard.getRectangleForKey(note).getCentre().toInt(); };
    const struct
    {
        float velocity;
        int channel;
        // The expected velocity byte is the velocity times 127 with the fraction cut off: 0.5
        // gives 63.5 and so 63, not 64.
        std::uint8_t byte;
    } cases[] = {{1.0f, 1, 127}, {0.5f, 1, 63}, {1.0f, 3, 127}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.velocity) + " on channel " + std::to_string(c.channel));
        // False fixes the velocity at the given value wherever the key is hit; with true it
        // depends on how far down the key the mouse is.
        keyboard.setVelocity(c.velocity, false);
        keyboard.setMidiChannel(c.channel);
        device.clearReceived();
        window->click(keyboard, middleOf(60));
        // One click gives four messages in this order: note on, breath up to 100, note off, breath
        // back to 0.
        const std::vector<std::vector<std::uint8_t>> instrument = {
            {0x90, 60, c.byte}, {0xb0, 2, 100}, {0x80, 60, c.byte}, {0xb0, 2, 0}};
        EXPECT_EQ(injected(), instrument) << "channel 1 whatever the keyboard's";

        // MIDI carries the channel as 0 to 15 in the low four bits of the status byte. Channel 3
        // gives 2, so the device gets 0x92, 0xb2 and 0x82 where the instrument gets 0x90, 0xb0 and
        // 0x80.
        const auto status = static_cast<std::uint8_t>(c.channel - 1);
        const std::vector<std::vector<std::uint8_t>> toDevice = {{static_cast<std::uint8_t>(0x90 | status), 60, c.byte},
                                                                 {static_cast<std::uint8_t>(0xb0 | status), 2, 100},
                                                                 {static_cast<std::uint8_t>(0x80 | status), 60, c.byte},
                                                                 {static_cast<std::uint8_t>(0xb0 | status), 2, 0}};
        // The device's copy arrives asynchronously, hence the wait; the full comparison then also
        // fails on a fifth message that has come in by that time.
        ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 4; }));
        EXPECT_EQ(device.getReceived(), toDevice);
    }

    // The top edge of a key gives velocity 0, which a note-on cannot carry.
    keyboard.setVelocity(1.0f, true);
    // The last case left the keyboard on channel 3.
    keyboard.setMidiChannel(1);
    const juce::Point<int> topEdge(middleOf(62).x, 0);
    window->click(keyboard, topEdge);
    const auto edge = injected();
    ASSERT_EQ(edge.size(), 4u);
    // In MIDI a note-on with velocity 0 means note-off, so the press is raised to 1; otherwise the
    // key would stay silent.
    EXPECT_EQ(edge[0], (std::vector<std::uint8_t>{0x90, 62, 1}));
    EXPECT_EQ(edge[2], (std::vector<std::uint8_t>{0x80, 62, 0})) << "the release keeps its truncated value";
    EXPECT_EQ(edge[3], (std::vector<std::uint8_t>{0xb0, 2, 0}));
}

TEST_F(PortraitWindowTest, WithoutADeviceTheKeysPlayOnlyTheInstrument)
{
    click(keyboardKey);
    auto& keyboard = keys();
    keyboard.setVelocity(1.0f, false);
    injected();
    window->click(keyboard, keyboard.getRectangleForKey(64).getCentre().toInt());
    // The same four messages as with a device, while the device, which was not connected, receives
    // none.
    EXPECT_EQ(injected().size(), 4u);
    EXPECT_TRUE(device.getReceived().empty());
}

//==============================================================================
// Artwork

TEST_F(PortraitViewTest, PaintDrawsGlassBezelGlossOverTheUpperHalfRulesAndNames)
{
    const auto page = toolkittest::snapshot(*view);
    const auto at = [&](int x, int y) { return page.getPixelAt(x, y); };
    const auto near = [](juce::Colour a, juce::Colour b, int tolerance)
    {
        // Compares red, green and blue one by one and ignores alpha; the tolerance absorbs
        // rounding in gradient and blending.
        return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs(a.getBlue() - b.getBlue()) <= tolerance;
    };
    const juce::Colour pageColour(0xfff0ede4), glass(0xff2ae000), bezel(0xff000000);

    EXPECT_EQ(at(6, 300).getARGB(), pageColour.getARGB()) << "page";
    EXPECT_EQ(at(316, 300).getARGB(), pageColour.getARGB());

    // Probes clear of every control: bezel columns 38 and 302, glass column
    // 204 past the end of the program line's text.
    for (int y = 36; y <= 55; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(38, y).getARGB(), bezel.getARGB());
        EXPECT_EQ(at(302, y).getARGB(), bezel.getARGB());
        if (y <= 51)
        {
            EXPECT_EQ(at(204, y).getARGB(), glass.getARGB());
        }
    }
    // In the upper half the colours are checked only for being lighter than plain, as the gradient
    // changes from row to row; its two ends are pinned below.
    for (int y = 16; y <= 35; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_GT(at(38, y).getBrightness(), bezel.getBrightness()) << "glossed";
        EXPECT_GT(at(302, y).getBrightness(), bezel.getBrightness());
        if (y >= 28)
        {
            EXPECT_NE(at(204, y).getARGB(), glass.getARGB());
            EXPECT_GT(at(204, y).getBrightness(), glass.getBrightness());
        }
    }
    EXPECT_EQ(at(38, 15).getARGB(), pageColour.getARGB()) << "above the bezel";
    // Before the gradient's start white at a quarter, past its end at an eighth.
    EXPECT_TRUE(near(at(38, 16), juce::Colour(0xff404040), 2)) << at(38, 16).toDisplayString(true);
    // White at an alpha of 0x20 over black leaves 0x20 in each channel, and the same share is
    // mixed into the glass colour in the next check.
    EXPECT_TRUE(near(at(302, 35), juce::Colour(0xff202020), 2)) << at(302, 35).toDisplayString(true);
    EXPECT_TRUE(near(at(204, 35), glass.interpolatedWith(juce::Colours::white, 0x20 / 255.0f), 2));

    // The rules, one pixel high.
    for (const auto& p : {juce::Point<int>(125, 560), juce::Point<int>(66, 560), juce::Point<int>(140, 64)})
    {
        SCOPED_TRACE(p.toString());
        // The rows directly above and below must show the page colour, which is what proves a
        // thickness of one pixel.
        EXPECT_EQ(at(p.x, p.y).getARGB(), bezel.getARGB());
        EXPECT_EQ(at(p.x, p.y - 1).getARGB(), pageColour.getARGB());
        EXPECT_EQ(at(p.x, p.y + 1).getARGB(), pageColour.getARGB());
    }

    // A lower bound, because the number of fully coloured pixels depends on how the glyphs are
    // rendered.
    EXPECT_GT(toolkittest::countPixels(page, {8, 0, 104, 16}, juce::Colour(0xffae2222)), 40) << "maker in red";
    EXPECT_GT(toolkittest::countPixels(page, {116, 0, 108, 16}, juce::Colour(0xff000000)), 40) << "product in black";
    // No red in the second area shows that the first name does not run into the second.
    EXPECT_EQ(toolkittest::countPixels(page, {116, 0, 108, 16}, juce::Colour(0xffae2222)), 0);
}

TEST_F(PortraitWindowTest, AScreenshotOfTheViewInAWindow)
{
    ASSERT_TRUE(connect(device)); // SEND and RECEIVE show
    vlm::test::pumpFor(100);
    // Taken from the window's content rather than from the view, so the picture holds what the
    // window composes over the view's area.
    const auto shot = window->content().createComponentSnapshot(view->getBounds());
    EXPECT_EQ(shot.getWidth(), 320);
    const auto file = toolkittest::savePreview(shot, "mobile-portrait.png");
    EXPECT_TRUE(file.existsAsFile());
    click(keyboardKey);
    toolkittest::savePreview(window->content().createComponentSnapshot(view->getBounds()),
                             "mobile-portrait-keyboard.png");
}

//==============================================================================
// Resizing and the first-run tutorial

class PortraitFirstRunTest : public DeviceLinkTest
{
protected:
    // This fixture leaves the tutorial unmarked and builds no view, so each test controls when the
    // view appears and when its delay begins.
    ZefManager& engine() { return processor->getEngine(); }
};

TEST_F(PortraitFirstRunTest, ALaterResizeSchedulesNothingMore)
{
    // Declared before the view, so if an assertion returns early the view is destroyed first and
    // the window after it.
    toolkittest::TestWindow window(320, 568);
    auto view = std::make_unique<PortraitView>(*processor);
    window.content().addAndMakeVisible(*view);
    vlm::test::pumpFor(300);
    // Away from the original size and back, so two real size changes happen while the layout ends
    // as it began.
    view->setSize(300, 500);
    view->setSize(320, 568);
    // No upper bound on the time: a loaded machine may deliver the first
    // start late by any amount. One start, and the player of that start
    // stays, is what shows that the resizes scheduled nothing more.
    ASSERT_TRUE(vlm::test::pumpUntil([&] { return view->getTutorialPlayer() != nullptr; }, 30000));
    const auto* firstPlayer = view->getTutorialPlayer();
    // Waits one more full delay, after which a start scheduled by either resize would have come
    // due and replaced the player.
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(ZefMobileEditorBase::firstRunTutorialDelayMs));
    EXPECT_EQ(view->getTutorialPlayer(), firstPlayer) << "no second start after the resizes";
    auto* overlay = view->getTutorialPlayer()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    view->setSize(320, 568);
    EXPECT_EQ(overlay->getBounds(), view->getLocalBounds()) << "the overlay covers the view";
    // Detached before it is destroyed, while the window still exists.
    window.content().removeChildComponent(view.get());
    view.reset();
}

TEST_F(PortraitFirstRunTest, AViewGoneBeforeTheDelayStartsNothing)
{
    auto view = std::make_unique<PortraitView>(*processor);
    // Lets the view run for a moment so that its delayed start is pending when it is destroyed.
    vlm::test::pumpFor(100);
    view.reset();
    // Waits out the delay counted from the destruction, so a callback that outlived the view would
    // have fired before the checks.
    ASSERT_TRUE(vlm::test::pumpUntilTimersDue(ZefMobileEditorBase::firstRunTutorialDelayMs));
    EXPECT_FALSE(processor->isTutorialProgramLoaded());
    EXPECT_TRUE(processor->getSeenTutorials().isEmpty());
}
