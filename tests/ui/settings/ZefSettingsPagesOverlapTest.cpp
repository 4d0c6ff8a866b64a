// Every settings page of every layout, and the audio device panel each one
// opens, gives each of its controls and captions a place of its own. Captions
// count by the area their text is drawn in: a label's box that reaches under
// its neighbour where no letter stands (TUNING's beside A4 =) is no fault.
// Nothing else is exempt.
#include "tests/support/gui/ControlOverlaps.h"
#include "tests/ui/settings/FakeAudioDeviceType.h"
#include "tests/ui/settings/SettingsMenuTestSupport.h"

#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"

#include <string>
#include <vector>

using namespace vlm::test;

namespace
{
using Layout = ZEFAudioProcessorEditor::Layout;
} // namespace

/** The pages of a standalone instrument whose device manager offers two
    device types, as the application's does (ALSA and JACK): the device
    panel then shows its type combo at the top, next to the close button. */
class OwnPlacesTest : public SettingsMenuTest
{
protected:
    void SetUp() override
    {
        makeInstrument();
        processor->setStandaloneDeviceManager(deviceManager.get());
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted(editor.get());
            editor.reset();
        }
        host.page.reset();
        processor->setStandaloneDeviceManager(nullptr);
        SettingsPageTest::TearDown();
    }

    /** Expects each control and caption that root shows to have its own
        place, and keeps a picture of it. */
    void expectOwnPlaces(juce::Component& root, const juce::String& what)
    {
        flushMessages();
        EXPECT_EQ(toolkittest::overlappingControls(root), std::vector<std::string>{}) << what;
        toolkittest::savePreview(toolkittest::snapshot(root), "own-places-" + what.replaceCharacter(' ', '-') + ".png");
    }

    /** Checks the audio device panel the page opened, and closes it. */
    void expectOwnPlacesOnTheAudioPanel(ZefSettingsComponentBase& page, const juce::String& what)
    {
        auto* panel = page.getAudioSettingsPanel();
        ASSERT_NE(panel, nullptr) << what;
        ASSERT_NE(panel->getDeviceSelector(), nullptr);
        expectOwnPlaces(*panel, what);
        click(panel->getCloseButton());
        flushMessages();
        EXPECT_EQ(page.getAudioSettingsPanel(), nullptr);
    }

    std::unique_ptr<juce::AudioDeviceManager> deviceManager = makeFakeDeviceManager(true);
};

/** The same for the menu of the landscape or portrait view. */
class MenuOwnPlacesTest : public OwnPlacesTest, public testing::WithParamInterface<Layout>
{
};

TEST_F(OwnPlacesTest, TheDesktopPageAndItsAudioPanelGiveEachControlItsOwnPlace)
{
    auto& page = openPage();
    expectOwnPlaces(page, "desktop page");
    click(*page.audioDeviceButton);
    expectOwnPlacesOnTheAudioPanel(page, "desktop audio panel");
}

TEST_P(MenuOwnPlacesTest, EveryTabOfTheMenuAndItsAudioPanelGiveEachControlItsOwnPlace)
{
    openShell(GetParam());
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const juce::String layout = GetParam() == ZEFAudioProcessorEditor::landscape ? "landscape" : "portrait";
    for (auto* tab : {menu->midiTabButton, menu->audioTabButton, menu->tuningTabButton, menu->uiTabButton,
                      menu->resetTabButton, menu->cloudTabButton, menu->miscTabButton, menu->testTabButton})
    {
        ASSERT_NE(tab, nullptr);
        const auto what = layout + " " + tab->getButtonText();
        // The hidden MISC tab's page, too, as a tutorial or a later menu opens it.
        if (tab->isVisible())
            click(*tab);
        else
            menu->handleButton(tab);
        if (tab == menu->audioTabButton)
            expectOwnPlacesOnTheAudioPanel(*menu, what + " panel");
        else
            expectOwnPlaces(*menu, what);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MenuOwnPlacesTest,
                         testing::Values(ZEFAudioProcessorEditor::landscape, ZEFAudioProcessorEditor::portrait),
                         [](const testing::TestParamInfo<Layout>& info)
                         { return std::string(info.param == ZEFAudioProcessorEditor::landscape ? "Landscape" : "Portrait"); });
