/*
 * Tests the small-screen settings pages as a user reaches them, through the tabs of the menu in
 * the editor's landscape and portrait layouts. A test builds the instrument, opens the view and
 * its menu, chooses a tab and then works on the page the menu currently holds. Changes are checked
 * at several ends: the engine's globals, the NRPN echoes applied by the next block, the messages
 * at the fake device, and the alerts over the menu. Pending echoes are drained before a measured
 * step, so that what is seen afterwards belongs to that step.
 */
#include "tests/ui/settings/SettingsMenuTestSupport.h"

#include "engine/ZefGlobals.h"
#include "engine/voice/ZefCore.h"
#include "processor/ParameterMessages.h"
#include "ui/settings/ZefMobileAudioSettingsComponent.h"
#include "ui/settings/ZefMobileRemoteSettingsComponent.h"
#include "ui/settings/ZefMobileResetSettingsComponent.h"
#include "ui/settings/ZefMobileTestSettingsComponent.h"

using namespace vlm::test;

namespace
{
using Layout = ZEFAudioProcessorEditor::Layout;
// The dark background of the pages, compared exactly with pixels of the snapshots.
const juce::Colour pageFill(0xff323e44);
} // namespace

/** The four pages reached through the menu of a landscape or portrait view. */
class PagesInMenuTest : public SettingsMenuTest, public testing::WithParamInterface<Layout>
{
protected:
    // Order matters: the view needs the processor, and the menu needs the view. The layout comes
    // from the test's parameter. The reference is valid only as long as the menu stays open.
    ZefMobileSettingsMenu& openInShell(juce::AudioProcessor::WrapperType type =
                                           juce::AudioProcessor::wrapperType_Standalone)
    {
        makeInstrument(type);
        openShell(GetParam());
        auto* menu = openMenu();
        jassert(menu != nullptr);
        return *menu;
    }

    // Call this after the tab has been chosen, because it casts whatever page the menu holds at
    // that moment.
    template <typename Page> Page& pageOf(ZefMobileSettingsMenu& menu)
    {
        auto* page = dynamic_cast<Page*>(menu.getCurrentPage());
        jassert(page != nullptr);
        return *page;
    }

    void snapshotPage(ZefMobileSettingsMenu& menu, const char* name)
    {
        const auto image = toolkittest::snapshot(menu);
        // The layout is part of the file name, so that the landscape and portrait runs do not
        // overwrite each other's picture.
        toolkittest::savePreview(image, juce::String("settings-menu-") +
                                            (GetParam() == ZEFAudioProcessorEditor::landscape ? "ls-" : "pt-") +
                                            name + ".png");
        // Samples just inside the two lower corners of the page area, where no control lies, to
        // show that the fill reaches both edges.
        const auto area = menu.pageArea->getBounds();
        EXPECT_EQ(image.getPixelAt(area.getX() + 2, area.getBottom() - 2), pageFill);
        EXPECT_EQ(image.getPixelAt(area.getRight() - 3, area.getBottom() - 3), pageFill);
    }
};

TEST_P(PagesInMenuTest, TheHiddenMiscTabsRemotePageSetsTheAccuracyByClicksAndFollowsNothing)
{
    auto& menu = openInShell();
    EXPECT_FALSE(menu.miscTabButton->isVisible());
    connectDevice();
    // The result is dropped: the call applies the echoes still queued, so the set read after the
    // click holds only the click's own.
    echoedGlobals();

    // The tab button is hidden and cannot be clicked, so the handler is called directly.
    menu.handleButton(menu.miscTabButton);
    auto& remote = pageOf<ZefMobileRemoteSettingsComponent>(menu);
    EXPECT_EQ(menu.titleLabel->getText(), "MISC");
    EXPECT_EQ(menu.getCurrentPageName(), "misc");
    EXPECT_EQ(remote.getPosition(), menu.pageArea->getPosition());
    EXPECT_TRUE(remote.accuracyMediumButton->getToggleState());
    snapshotPage(menu, "misc");

    click(*remote.accuracyHighButton);
    EXPECT_EQ(global(ZefGlobals::accuracy), 1.0f);
    EXPECT_FALSE(remote.accuracyMediumButton->getToggleState());
    EXPECT_EQ(echoedGlobals(), std::set<int>{ZefGlobals::accuracy});
    // Accuracy 1 stands for sixteenfold oversampling, which the core takes over in the block that
    // echoedGlobals() has just rendered.
    EXPECT_EQ(processor->getEngine().getCore().requestedOversampling.load(), 16);
    ASSERT_TRUE(device.waitForReceived([](const auto& r) { return !r.empty(); }));
    ASSERT_EQ(deviceGlobals().size(), 1u);
    // Byte 5 of the message carries the index of the global.
    EXPECT_EQ(deviceGlobals()[0][5], ZefGlobals::accuracy);

    // Changed from outside while the page is open: the toggles stay.
    sendGlobalsByNrpn({{ZefGlobals::accuracy, 2.0f}});
    // Makes sure the change did arrive; otherwise unchanged toggles would prove nothing.
    ASSERT_EQ(global(ZefGlobals::accuracy), 2.0f);
    EXPECT_TRUE(remote.accuracyHighButton->getToggleState());
    EXPECT_FALSE(remote.accuracyMaxButton->getToggleState());

    // No alert for a failing device: neither the menu nor the page listens.
    device.clearReceived();
    // Calls the listeners directly, without a real handshake, so a missing alert can only mean
    // that nobody here reacts.
    processor->getEngine().callListeners([](ZefManagerListener& l) { l.remoteDeviceConnectionFailed(); });
    flushMessages();
    EXPECT_EQ(openAlertsBelow(view()), 0);
}

TEST_P(PagesInMenuTest, TheTestTabsPageFollowsTheFilterGlobalsAndAlertsOnceForAFailingDevice)
{
    auto& menu = openInShell();
    click(*menu.tuningTabButton);
    const auto placeBefore = menu.getCurrentPageName();
    click(*menu.testTabButton);
    auto& test = pageOf<ZefMobileTestSettingsComponent>(menu);
    EXPECT_EQ(menu.titleLabel->getText(), "TEST");
    // The test tab changes the title but not the place name, which stays that of the tuning tab
    // chosen before.
    EXPECT_EQ(menu.getCurrentPageName(), placeBefore);
    snapshotPage(menu, "test-page");

    echoedGlobals();
    // Global 13 is set to 10 on purpose, beyond the bandwidth slider's end at 3.
    sendGlobalsByNrpn({{9, 0.2f}, {10, 0.9f}, {11, 3.5f}, {12, 250.0f}, {13, 10.0f}, {14, -7.0f}});
    EXPECT_NEAR(test.apfFrequencySlider->getValue(), 0.2, 1e-6);
    EXPECT_NEAR(test.apfResonanceSlider->getValue(), 0.9, 1e-6);
    EXPECT_NEAR(test.apfGainSlider->getValue(), 3.5, 1e-6);
    EXPECT_DOUBLE_EQ(test.bpfFrequencySlider->getValue(), 250.0);
    EXPECT_DOUBLE_EQ(test.bpfBandwidthSlider->getValue(), 3.0);
    EXPECT_NEAR(test.bpfGainSlider->getValue(), -7.0, 1e-6);
    // The slider stops at 3, but that limit must not be written back to the global or sent out as
    // an echo.
    EXPECT_EQ(global(13), 10.0f);
    EXPECT_TRUE(echoedGlobals().empty());

    // The test page listens: a failing device gets one alert over the menu.
    device.silent = true;
    processor->setRemoteMidiOut(device.getOutputIdentifier());
    ASSERT_TRUE(pumpUntil([&] { return findAlert(menu) != nullptr; }, 10000));
    // Delivers what is still posted before counting, so that a second alert would be noticed.
    flushMessages();
    EXPECT_EQ(openAlertsBelow(view()), 1);
    EXPECT_EQ(findAlert(menu)->getMessageLabel().getText(), "The selected MIDI device is not VELMORAM.");
    answer(menu, 1);
}

TEST_P(PagesInMenuTest, TheResetTabsQuestionsAreAnsweredOverTheMenu)
{
    auto& menu = openInShell();
    connectDevice();
    auto& engine = processor->getEngine();
    // Values away from those the reset restores, so that both a declined and a confirmed reset can
    // be told from doing nothing.
    const std::pair<int, float> edits[] = {{1, 442.0f}, {2, 11.0f}, {3, 7.0f}, {4, 96.0f}, {5, 0.0f}};
    for (auto [index, value] : edits)
        engine.setGlobalParameter(index, value);
    echoedGlobals();

    click(*menu.resetTabButton);
    auto& reset = pageOf<ZefMobileResetSettingsComponent>(menu);
    snapshotPage(menu, "reset-page");

    click(*reset.resetAllSettingsButton);
    ASSERT_NE(findAlert(menu), nullptr) << "the question covers the whole menu";
    EXPECT_EQ(findAlert(menu)->getBounds(), menu.getLocalBounds());
    answer(menu, 2);
    for (auto [index, value] : edits)
        EXPECT_EQ(global(index), value) << "global " << index;

    click(*reset.resetMidiSettingsButton);
    answer(menu, 1);
    EXPECT_EQ(global(2), 2.0f);
    EXPECT_EQ(global(3), 5.0f);
    EXPECT_EQ(global(4), 1.0f);
    EXPECT_EQ(global(5), 1.0f);
    // Global 1 is not a MIDI setting, so the smaller reset leaves the edited 442 in place.
    EXPECT_EQ(global(1), 442.0f);
    flushMessages();
    EXPECT_TRUE(device.getReceived().empty());
}

TEST_P(PagesInMenuTest, AMenuClosedUnderAResetQuestionLeavesItsAnswerWithoutEffect)
{
    auto& menu = openInShell();
    processor->getEngine().setGlobalParameter(2, 11.0f);
    click(*menu.resetTabButton);
    click(*pageOf<ZefMobileResetSettingsComponent>(menu).resetMidiSettingsButton);
    // Closing the menu may delete the alert; the SafePointer tells below whether there is still a
    // button to click.
    juce::Component::SafePointer<juce::Component> question(findAlert(menu));
    ASSERT_NE(question, nullptr);

    // The tutorial's return to the main place closes the view's settings.
    view().openPlace("main");
    EXPECT_EQ(shownMenu(), nullptr);
    if (question != nullptr)
        click(dynamic_cast<q7juce::Q7AlertComponent&>(*question).getButton(1));
    flushMessages();
    // Whether the alert went with the menu or was answered later, the edited value must survive.
    EXPECT_EQ(global(2), 11.0f);
    EXPECT_EQ(openAlertsBelow(view()), 0);
}

TEST_P(PagesInMenuTest, InAPlugInTheAudioTabShowsTheEmptyDarkPage)
{
    auto& menu = openInShell(juce::AudioProcessor::wrapperType_VST3);
    click(*menu.audioTabButton);
    auto& audio = pageOf<ZefMobileAudioSettingsComponent>(menu);
    EXPECT_EQ(menu.titleLabel->getText(), "AUDIO");
    EXPECT_EQ(audio.getBounds(), menu.pageArea->getBounds());
    const auto image = toolkittest::snapshot(audio);
    // Counts the whole page, 102400 pixels, so a single drawn control would fail the test.
    EXPECT_EQ(toolkittest::countPixels(image, {0, 0, 320, 320}, pageFill), 320 * 320);
    snapshotPage(menu, "audio-plug-in");
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndPortrait, PagesInMenuTest,
                         testing::Values(ZEFAudioProcessorEditor::landscape, ZEFAudioProcessorEditor::portrait),
                         [](const testing::TestParamInfo<Layout>& info) {
                             // GoogleTest appends this to the test's name, so it must consist of
                             // letters and digits only.
                             return info.param == ZEFAudioProcessorEditor::landscape ? "Landscape" : "Portrait";
                         });
