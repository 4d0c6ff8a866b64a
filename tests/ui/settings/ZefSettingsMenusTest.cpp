/*
 * Tests the frame around the settings pages: its geometry, the switching of pages by tab, the
 * AUDIO tab's two forms, tutorial events and closing. Most tests run once per small-screen layout,
 * with the menu opened in a live shell and a fake audio device manager attached to the processor.
 * A tab click deletes one page, builds the next, and updates the title and the recorded page name,
 * so tests fetch the current page again after each click. The last test places the menu in a
 * scaled overlay instead, where closing is merely a request to the owner.
 */
#include "tests/ui/settings/FakeAudioDeviceType.h"
#include "tests/ui/settings/SettingsMenuTestSupport.h"

#include "processor/ParameterMessages.h"
#include "ui/settings/ZefMobileAudioSettingsComponent.h"
#include "ui/settings/ZefMobileIcloudSettingsComponent.h"
#include "ui/settings/ZefMobileMidiSettingsComponent.h"
#include "ui/settings/ZefMobileResetSettingsComponent.h"
#include "ui/settings/ZefMobileTestSettingsComponent.h"
#include "ui/settings/ZefMobileTuningSettingsComponent.h"
#include "ui/settings/ZefMobileUISettingsComponent.h"
#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"

#include <random>

using namespace vlm::test;

namespace
{
using Layout = ZEFAudioProcessorEditor::Layout;

// Tells whether the current page is of the given type; a null page gives false. Being a plain
// function template, it can also be stored as a function pointer in the table of tabs.
template <typename Page> bool shows(ZefSettingsComponentBase& menu)
{
    return dynamic_cast<Page*>(menu.getCurrentPage()) != nullptr;
}

// Supplies the suffix of each test instance's name, which GoogleTest requires to be unique and
// made of letters, digits or underscores.
std::string layoutName(const testing::TestParamInfo<Layout>& info)
{
    return info.param == ZEFAudioProcessorEditor::landscape ? "Landscape" : "Portrait";
}
} // namespace

// Runs each test in the layout given by the parameter. It owns the device manager that the
// processor merely points to, which makes the order of teardown important.
class MenuTest : public SettingsMenuTest, public testing::WithParamInterface<Layout>
{
protected:
    // The editor goes first, after the processor has been told, while everything it may refer to
    // still exists. The device manager is detached next: it is a member of this class and is
    // destroyed before the base fixture's members, so the processor would otherwise keep a
    // dangling pointer.
    void TearDown() override
    {
        if (editor != nullptr && processor != nullptr)
        {
            processor->editorBeingDeleted(editor.get());
            editor.reset();
        }
        processor->setStandaloneDeviceManager(nullptr);
        SettingsMenuTest::TearDown();
    }

    /** The standalone application with an audio device, the menu open in
        the shell's view of the parameter's layout. */
    ZefMobileSettingsMenu& openInShell(juce::AudioProcessor::WrapperType type =
                                           juce::AudioProcessor::wrapperType_Standalone)
    {
        // The processor is made first and given its device manager before the shell opens, so the
        // editor and menu find it in place from the start. The wrapper type decides what the AUDIO
        // tab does.
        makeInstrument(type);
        processor->setStandaloneDeviceManager(deviceManager.get());
        openShell(GetParam());
        auto* menu = openMenu();
        jassert(menu != nullptr);
        return *menu;
    }

    bool landscape() const { return GetParam() == ZEFAudioProcessorEditor::landscape; }

    std::unique_ptr<juce::AudioDeviceManager> deviceManager = makeFakeDeviceManager();
};

// Checks position, caption, visibility and stacking order of the eleven fixed controls against one
// table for both layouts, then the page added on top of them.
TEST_P(MenuTest, TheMenuIsBuiltAtItsBoundsAndOpensOnItsMidiPage)
{
    auto& menu = openInShell();
    if (landscape())
        EXPECT_NE(dynamic_cast<ZefMobileLSSettingsComponent*>(&menu), nullptr);
    else
        EXPECT_NE(dynamic_cast<ZefMobilePTSettingsComponent*>(&menu), nullptr);
    EXPECT_EQ(menu.getBounds(), view().getLocalBounds());
    // The two layouts are the same size turned on its side: 568x320 and 320x568.
    EXPECT_EQ(menu.getWidth(), landscape() ? 568 : 320);
    EXPECT_EQ(menu.getHeight(), landscape() ? 320 : 568);

    // Each row carries both sets of bounds, and the layout under test picks one. The text serves
    // as trace name for each row and is compared for buttons alone; the title label is checked
    // after the loop.
    const struct
    {
        juce::Component* control;
        const char* text;
        juce::Rectangle<int> landscape, portrait;
    } controls[] = {
        {menu.closeButton, "X", {16, 16, 32, 32}, {16, 16, 32, 32}},
        {menu.titleLabel, "MIDI", {56, 16, 176, 32}, {16, 56, 288, 32}},
        {menu.pageArea, "", {248, 0, 320, 320}, {0, 96, 320, 320}},
        {menu.midiTabButton, "MIDI", {16, 72, 104, 32}, {16, 432, 88, 32}},
        {menu.audioTabButton, "AUDIO", {128, 72, 104, 32}, {116, 432, 88, 32}},
        {menu.tuningTabButton, "TUNING", {16, 112, 104, 32}, {216, 432, 88, 32}},
        {menu.uiTabButton, "UI", {128, 112, 104, 32}, {16, 472, 88, 32}},
        {menu.resetTabButton, "RESET", {16, 152, 104, 32}, {116, 472, 88, 32}},
        {menu.cloudTabButton, "CLOUD", {128, 152, 104, 32}, {216, 472, 88, 32}},
        {menu.miscTabButton, "MISC", {16, 192, 104, 32}, {16, 512, 88, 32}},
        {menu.testTabButton, "TEST", {128, 192, 104, 32}, {116, 512, 88, 32}},
    };
    for (const auto& c : controls)
    {
        SCOPED_TRACE(c.text);
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->getParentComponent(), &menu);
        EXPECT_EQ(c.control->getBounds(), landscape() ? c.landscape : c.portrait);
        if (auto* button = dynamic_cast<juce::Button*>(c.control)) {
            EXPECT_EQ(button->getButtonText(), c.text);
        }
        // Tabs are joined on all four sides, which in JUCE tells the look-and-feel to treat each
        // edge as connected. The close button is left out here and must have no joined side.
        if (auto* tab = dynamic_cast<juce::Button*>(c.control); tab != nullptr && tab != menu.closeButton) {
            EXPECT_TRUE(tab->isConnectedOnLeft() && tab->isConnectedOnRight() && tab->isConnectedOnTop()
                        && tab->isConnectedOnBottom());
        }
        EXPECT_EQ(c.control->isVisible(), c.control != menu.miscTabButton) << "MISC alone is hidden";
    }
    EXPECT_FALSE(menu.closeButton->isConnectedOnLeft() || menu.closeButton->isConnectedOnRight()
                 || menu.closeButton->isConnectedOnTop() || menu.closeButton->isConnectedOnBottom());
    EXPECT_EQ(menu.titleLabel->getText(), "MIDI") << "\"placeholder\" is never seen";
    EXPECT_FLOAT_EQ(menu.titleLabel->getFont().getHeight(), 20.0f);
    EXPECT_EQ(menu.titleLabel->getFont().getTypefaceStyle(), "Regular");

    // Created in the order of the layout, the MIDI page last and in front.
    const std::vector<juce::Component*> order =
        landscape() ? std::vector<juce::Component*>{menu.midiTabButton, menu.pageArea, menu.audioTabButton,
                                                    menu.tuningTabButton, menu.uiTabButton, menu.testTabButton,
                                                    menu.closeButton, menu.cloudTabButton, menu.titleLabel,
                                                    menu.resetTabButton, menu.miscTabButton}
                    : std::vector<juce::Component*>{menu.pageArea, menu.midiTabButton, menu.audioTabButton,
                                                    menu.tuningTabButton, menu.uiTabButton, menu.testTabButton,
                                                    menu.closeButton, menu.titleLabel, menu.cloudTabButton,
                                                    menu.resetTabButton, menu.miscTabButton};
    // Eleven controls and one page. The orders differ between the layouts, with pageArea and
    // midiTabButton changing places and titleLabel and cloudTabButton as well.
    ASSERT_EQ(menu.getNumChildComponents(), 12);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(menu.getChildComponent(static_cast<int>(i)), order[i]) << i;
    EXPECT_EQ(menu.getChildComponent(11), menu.getCurrentPage());
    ASSERT_TRUE(shows<ZefMobileMidiSettingsComponent>(menu));
    // The rectangle is built from two corners, so the page is 320x320 starting at the area's top
    // left.
    EXPECT_EQ(menu.getCurrentPage()->getBounds(),
              juce::Rectangle<int>(menu.pageArea->getPosition(), menu.pageArea->getPosition() + juce::Point(320, 320)));
    EXPECT_EQ(menu.pageArea->getNumChildComponents(), 0) << "pages lie on the menu, not inside the area";
    EXPECT_EQ(menu.getCurrentPageName(), "midi");
}

// Walks through the pages in table order and checks what each switch leaves behind, then opens and
// closes the audio panel, and last closes the menu.
TEST_P(MenuTest, TheTabsFollowTheTableOfPages)
{
    auto& menu = openInShell();
    auto* page = menu.getCurrentPage();
    // Watches the first MIDI page to the end of the walk. The MIDI page shown by the last row must
    // be a new one, with this pointer null.
    juce::Component::SafePointer<juce::Component> midiPage(page);

    // The tab of the page already shown keeps it and its state.
    dynamic_cast<ZefMobileMidiSettingsComponent*>(page)->pitchBendVibratoToggle->setToggleState(
        true, juce::dontSendNotification);
    // The toggle was set without a notification, so the state lives in this page object alone. It
    // therefore shows that the click neither rebuilt nor refreshed the page.
    click(*menu.midiTabButton);
    EXPECT_EQ(menu.getCurrentPage(), page);
    EXPECT_TRUE(page->pitchBendVibratoToggle->getToggleState());

    // Pointers to members let one table serve either menu class. Row order counts: TEST changes
    // the title but records no name, so "cloud" from the row before is still expected there.
    const struct
    {
        juce::Button* ZefSettingsComponentBase::*tab;
        bool (*isShown)(ZefSettingsComponentBase&);
        const char* title;
        const char* name;
    } rows[] = {
        {&ZefSettingsComponentBase::tuningTabButton, shows<ZefMobileTuningSettingsComponent>, "TUNING", "tuning"},
        {&ZefSettingsComponentBase::uiTabButton, shows<ZefMobileUISettingsComponent>, "UI", "ui"},
        {&ZefSettingsComponentBase::resetTabButton, shows<ZefMobileResetSettingsComponent>, "RESET", "reset"},
        {&ZefSettingsComponentBase::cloudTabButton, shows<ZefMobileIcloudSettingsComponent>, "ICLOUD", "cloud"},
        {&ZefSettingsComponentBase::testTabButton, shows<ZefMobileTestSettingsComponent>, "TEST", "cloud"},
        {&ZefSettingsComponentBase::midiTabButton, shows<ZefMobileMidiSettingsComponent>, "MIDI", "midi"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.title);
        juce::Component::SafePointer<juce::Component> previous(menu.getCurrentPage());
        // The file is removed and the counter reset for each row, so the checks below prove that
        // this very switch saved, and did so once.
        systemSettingsFile().deleteFile();
        stateSaves = 0;
        click(*(menu.*row.tab));
        ASSERT_TRUE(row.isShown(menu));
        auto* shown = menu.getCurrentPage();
        EXPECT_EQ(previous, nullptr) << "the page switched away from is deleted";
        EXPECT_TRUE(systemSettingsFile().existsAsFile()) << "and saves the settings";
        EXPECT_EQ(stateSaves, 1) << "and the standalone state";
        EXPECT_EQ(shown->getParentComponent(), &menu);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->getPosition(), menu.pageArea->getPosition());
        EXPECT_EQ(shown->getWidth(), 320);
        EXPECT_EQ(shown->getHeight(), 320);
        // The highest child index is the front, so the new page lies over the frame's controls.
        EXPECT_EQ(menu.getIndexOfChildComponent(shown), menu.getNumChildComponents() - 1);
        EXPECT_EQ(menu.titleLabel->getText(), row.title);
        EXPECT_EQ(menu.getCurrentPageName(), row.name);
    }
    EXPECT_EQ(midiPage, nullptr);

    // AUDIO in the standalone application: the device panel over the whole
    // view; the page stays under it.
    auto* under = menu.getCurrentPage();
    click(*menu.audioTabButton);
    auto* panel = menu.getAudioSettingsPanel();
    ASSERT_NE(panel, nullptr);
    // The panel is a child of the view and not of the menu, so it covers the menu too.
    EXPECT_EQ(panel->getParentComponent(), &view());
    EXPECT_EQ(panel->getBounds(), view().getLocalBounds());
    EXPECT_EQ(menu.getCurrentPage(), under);
    EXPECT_EQ(menu.titleLabel->getText(), "AUDIO");
    EXPECT_EQ(menu.getCurrentPageName(), "audio");
    click(panel->getCloseButton());
    // The panel is removed through the message loop, not within the click, hence the wait.
    ASSERT_TRUE(pumpUntil([&] { return menu.getAudioSettingsPanel() == nullptr; }));
    EXPECT_EQ(menu.titleLabel->getText(), "AUDIO") << "the title stays after the panel closes";
    EXPECT_EQ(menu.getCurrentPage(), under);
    // Closing the panel clears the recorded name but not the title, and the page beneath does not
    // put its own name back.
    EXPECT_EQ(menu.getCurrentPageName(), "");

    // Closing asks the view, which deletes the menu.
    juce::Component::SafePointer<juce::Component> alive(&menu);
    // The menu is deleted during this click, so the reference to it must not be used afterwards;
    // the safe pointer stands in for it.
    click(*menu.closeButton);
    EXPECT_EQ(alive, nullptr);
    EXPECT_EQ(shownMenu(), nullptr);
}

// With the wrapper type set to VST3, AUDIO behaves like the other tabs: it shows a page within the
// page area and opens no device panel.
TEST_P(MenuTest, InAPlugInTheAudioTabShowsTheAudioPage)
{
    auto& menu = openInShell(juce::AudioProcessor::wrapperType_VST3);
    click(*menu.audioTabButton);
    EXPECT_TRUE(shows<ZefMobileAudioSettingsComponent>(menu));
    EXPECT_EQ(menu.getAudioSettingsPanel(), nullptr);
    EXPECT_EQ(menu.titleLabel->getText(), "AUDIO");
    EXPECT_EQ(menu.getCurrentPageName(), "audio");
    EXPECT_EQ(menu.getCurrentPage()->getPosition(), menu.pageArea->getPosition());
}

// Follows a tutorial whose step number equals the count of expected events received so far, so
// each "sN" tells exactly which events a tab has posted.
TEST_P(MenuTest, ARunningTutorialGetsThePagesEventsAndGatesTheTabs)
{
    makeInstrument();
    processor->setStandaloneDeviceManager(deviceManager.get());
    openShell(GetParam());
    // Traced through the test: opening the menu gives s1, MIDI s2, TUNING with two events s4,
    // TUNING again s5, CLOUD with two s7, AUDIO with two s9, the closed panel s10 and the closed
    // menu s11.
    const juce::StringArray expected{"settings.opened", "midi.opened",  "midi.closed", "tuning.opened",
                                     "tuning.opened",   "tuning.closed", "cloud.opened", "cloud.closed",
                                     "audio.opened",    "audio.closed",  "settings.closed"};
    ASSERT_TRUE(startRecordingTutorial(expected, "cloud.closed"));
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(tutorialStep(), "s1") << "nothing for the menu's first MIDI page";

    // Only the close button is enabled while the step leads elsewhere.
    EXPECT_TRUE(menu->closeButton->isEnabled());
    EXPECT_FALSE(menu->audioTabButton->isEnabled());
    for (auto* tab : {menu->midiTabButton, menu->tuningTabButton, menu->uiTabButton, menu->resetTabButton,
                      menu->cloudTabButton, menu->testTabButton})
        EXPECT_FALSE(tab->isEnabled());
    click(*menu->tuningTabButton);
    EXPECT_TRUE(shows<ZefMobileMidiSettingsComponent>(*menu)) << "a disabled tab does nothing";
    EXPECT_EQ(tutorialStep(), "s1");

    // The tabs as the tutorial's own navigation presses them.
    menu->handleButton(menu->midiTabButton);
    EXPECT_EQ(tutorialStep(), "s2") << "the shown page's tab still posts its opened event";
    menu->handleButton(menu->tuningTabButton);
    EXPECT_EQ(tutorialStep(), "s4");
    menu->handleButton(menu->tuningTabButton);
    EXPECT_EQ(tutorialStep(), "s5");
    menu->handleButton(menu->testTabButton);
    EXPECT_TRUE(shows<ZefMobileTestSettingsComponent>(*menu));
    EXPECT_EQ(tutorialStep(), "s5") << "TEST posts nothing";
    // TEST leaves the recorded name at "tuning". That is why the CLOUD tab next posts
    // "tuning.closed" first, although the page it replaces is the TEST page.
    EXPECT_EQ(menu->getCurrentPageName(), "tuning");
    menu->handleButton(menu->cloudTabButton);
    EXPECT_EQ(tutorialStep(), "s7");

    // This step allows the audio panel: its tab is enabled and clicked.
    EXPECT_TRUE(menu->audioTabButton->isEnabled());
    EXPECT_FALSE(menu->tuningTabButton->isEnabled());
    click(*menu->audioTabButton);
    ASSERT_NE(menu->getAudioSettingsPanel(), nullptr);
    EXPECT_EQ(tutorialStep(), "s9");
    click(menu->getAudioSettingsPanel()->getCloseButton());
    ASSERT_TRUE(pumpUntil([&] { return menu->getAudioSettingsPanel() == nullptr; }));
    EXPECT_EQ(tutorialStep(), "s10");
    click(*menu->closeButton);
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_EQ(tutorialStep(), "s11");
}

// Switches pages at random while globals 7 and 8 arrive as MIDI, so changes may be pending for a
// page that is already deleted. The end state must still agree with the engine.
TEST_P(MenuTest, TabsSwitchedQuicklyWhileGlobalsArriveStayConsistent)
{
    auto& menu = openInShell();
    std::vector<juce::Button*> tabs{menu.midiTabButton, menu.tuningTabButton, menu.uiTabButton,
                                    menu.resetTabButton, menu.cloudTabButton, menu.testTabButton};
    // The fixed seed makes each run click the same tabs and send the same values.
    std::mt19937 random(7);
    auto& engine = processor->getEngine();
    for (int round = 0; round < 60; ++round)
    {
        click(*tabs[random() % tabs.size()]);
        juce::MidiBuffer midi;
        // Types run from 0 to 2 and times from 0 to 99. Global 7 goes at sample 0 and global 8 at
        // sample 1, which keeps the two message sequences apart.
        const int type = static_cast<int>(random() % 3);
        const int time = static_cast<int>(random() % 100);
        for (const auto& m : vlm::parameterMessage::nrpn(vlm::parameterMessage::globalMsb, 7, type))
            midi.addEvent(m.data(), 3, 0);
        for (const auto& m : vlm::parameterMessage::nrpn(vlm::parameterMessage::globalMsb, 8, time))
            midi.addEvent(m.data(), 3, 1);
        // Renders on a second thread, as a host's audio thread would, and joins at once, so the
        // block has ended before the message thread goes on.
        std::thread audio([&] { render(*processor, 64, midi); });
        audio.join();
        toolkittest::pump(5); // the view's change pump delivers them
        // In rounds 9, 19 and so on up to 59, delivery is also forced by hand, so both ways of
        // delivering changes are mixed.
        if (round % 10 == 9)
            engine.deliverPendingChanges();
    }
    click(*menu.tuningTabButton);
    // Delivers whatever is still pending to the page just opened, so the comparison below does not
    // depend on timing.
    engine.deliverPendingChanges();
    auto* tuning = menu.getCurrentPage();
    ASSERT_TRUE(shows<ZefMobileTuningSettingsComponent>(menu));
    // Expected values are read from the engine rather than remembered from the last round; the
    // page must match what the engine actually holds.
    const int type = static_cast<int>(engine.getGlobalParameter(7));
    EXPECT_EQ(tuning->rerSmoothingButton->getToggleState(), type == 2);
    EXPECT_EQ(tuning->lpfSmoothingButton->getToggleState(), type == 0);
    EXPECT_EQ(tuning->smoothingTimeSlider->isEnabled(), type != 2);
    EXPECT_DOUBLE_EQ(tuning->smoothingTimeSlider->getValue(), engine.getGlobalParameter(8));
}

// Draws the menu with each page, keeps a picture for viewing, and checks a few pixels that must be
// plain background.
TEST_P(MenuTest, SnapshotsOfEachPage)
{
    auto& menu = openInShell();
    const struct
    {
        juce::Button* ZefSettingsComponentBase::*tab;
        const char* name;
    } tabs[] = {{&ZefSettingsComponentBase::midiTabButton, "midi"},   {&ZefSettingsComponentBase::tuningTabButton, "tuning"},
                {&ZefSettingsComponentBase::uiTabButton, "ui"},       {&ZefSettingsComponentBase::resetTabButton, "reset"},
                {&ZefSettingsComponentBase::cloudTabButton, "cloud"}, {&ZefSettingsComponentBase::testTabButton, "test"}};
    const juce::Colour fill(0xff323e44);
    const auto area = menu.pageArea->getBounds();
    for (const auto& tab : tabs)
    {
        SCOPED_TRACE(tab.name);
        click(*(menu.*tab.tab));
        const auto image = toolkittest::snapshot(menu);
        toolkittest::savePreview(image, juce::String("settings-menu-") + (landscape() ? "ls-" : "pt-") + tab.name +
                                            ".png");
        EXPECT_EQ(image.getWidth(), menu.getWidth());
        // The frame and the page share the fill; the page's corner is its own.
        EXPECT_EQ(image.getPixelAt(area.getX() + 2, area.getBottom() - 2), fill);
        EXPECT_EQ(image.getPixelAt(2, 2), fill);
        // Where the hidden MISC tab would be, nothing is drawn.
        const auto misc = menu.miscTabButton->getBounds();
        // The whole rectangle must have the fill colour: 104 * 32 = 3328 pixels in landscape and
        // 88 * 32 = 2816 in portrait.
        EXPECT_EQ(toolkittest::countPixels(image, misc, fill), misc.getWidth() * misc.getHeight());
    }
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndPortrait, MenuTest,
                         testing::Values(ZEFAudioProcessorEditor::landscape, ZEFAudioProcessorEditor::portrait),
                         layoutName);

//==============================================================================
TEST_F(SettingsMenuTest, InsideTheScaledOverlayTheMenuCallsOnlyOnClose)
{
    // Uses no shell here: the menu sits in an overlay that scales it and records close requests,
    // so the menu has to work without an editor view around it.
    makeInstrument();
    ScaledMenuOverlay overlay(*processor);
    overlay.setBounds(0, 0, 852, 600);
    window->content().addAndMakeVisible(overlay);
    auto& menu = overlay.menu;
    // At 852x600 the menu is drawn larger, yet its own bounds stay 568x320, because the scale is
    // applied as a transform and not by resizing.
    EXPECT_EQ(menu.getBounds(), juce::Rectangle<int>(0, 0, 568, 320));

    // Real clicks through the scale reach the tabs.
    click(*menu.tuningTabButton);
    EXPECT_TRUE(shows<ZefMobileTuningSettingsComponent>(menu));
    EXPECT_EQ(menu.getCurrentPageName(), "tuning") << "recorded without a view to tell";

    // The page's keyboard parent is the overlay holding the menu.
    auto* tuning = dynamic_cast<ZefMobileTuningSettingsComponent*>(menu.getCurrentPage());
    ASSERT_NE(tuning, nullptr);
    auto& a4 = dynamic_cast<q7juce::Q7Slider&>(*tuning->a4Slider);
    ASSERT_TRUE(a4.getKeyboardParentProvider());
    EXPECT_EQ(a4.getKeyboardParentProvider()(), &overlay);

    click(*menu.closeButton);
    // Closing is counted by the overlay and clears the page name, but the menu stays on show until
    // its owner removes it.
    EXPECT_EQ(overlay.closeRequests, 1);
    EXPECT_EQ(menu.getCurrentPageName(), "");
    EXPECT_TRUE(menu.isShowing()) << "the owner closes it";

    for (const auto size : {juce::Point<int>(568, 320), juce::Point<int>(1000, 700)})
    {
        overlay.setSize(size.x, size.y);
        const auto image = toolkittest::snapshot(overlay);
        toolkittest::savePreview(image, "settings-menu-overlay-" + juce::String(size.x) + ".png");
        // The smaller ratio wins, so the menu fits both ways. At 1000x700 the ratios are 1.76 and
        // 2.19, so it is drawn 1000 wide and about 563 high, centred with free space above and
        // below.
        const float scale = juce::jmin(size.x / 568.0f, size.y / 320.0f);
        // These bounds include the transform, so they give the size as drawn, unlike getBounds()
        // above.
        const auto shown = menu.getBoundsInParent();
        EXPECT_NEAR(shown.getWidth(), 568 * scale, 1.0);
        EXPECT_NEAR(shown.getCentreY(), size.y / 2, 1.0) << "centred";
        EXPECT_NEAR(shown.getCentreX(), size.x / 2, 1.0);
        // The close button is drawn where the scale puts it.
        EXPECT_NE(image.getPixelAt(shown.getX() + static_cast<int>(32 * scale),
                                   shown.getY() + static_cast<int>(32 * scale)),
                  juce::Colour(0xff323e44));
    }
}
