/*
 * Tests the audio device panel that a settings page opens over its view, using a device manager
 * with fake devices. The fixture lends that manager to the processor, and a page opened in the
 * host view builds the panel on demand, by a click or by the tutorial's call. The tests follow the
 * panel from opening to closing, check the events the host records, and change settings through
 * its combo boxes to see them arrive in the manager. Since the processor and the panel only borrow
 * the manager, the page goes first, then the processor's pointer is cleared. The search for the
 * buffer size control is also tested alone, on hand-made component trees.
 */
#include "tests/ui/settings/FakeAudioDeviceType.h"
#include "tests/ui/settings/SettingsTestSupport.h"

#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"

using namespace vlm::test;

namespace
{
// Finds a combo box through the label attached to it, depth first and by the exact text. A label
// with the right text but no combo box attached does not end the search. Returns null when nothing
// matches.
juce::ComboBox* comboLabelled(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            if (auto* combo = dynamic_cast<juce::ComboBox*>(label->getAttachedComponent()))
                return combo;
        if (auto* found = comboLabelled(*child, text))
            return found;
    }
    return nullptr;
}
} // namespace

class AudioPanelTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        // The processor must exist before it can be given the manager, and both must be ready
        // before a test opens a page.
        makeInstrument();
        processor->setStandaloneDeviceManager(deviceManager.get());
    }
    void TearDown() override
    {
        // The page takes its panel along, whose selector works on the device manager. The
        // processor's pointer is cleared next, while the processor still exists; the base class
        // then destroys it.
        host.page.reset();
        processor->setStandaloneDeviceManager(nullptr);
        SettingsPageTest::TearDown();
    }

    // Made with the fixture and destroyed after TearDown, so it outlives the page and the
    // processor that borrow it.
    std::unique_ptr<juce::AudioDeviceManager> deviceManager = makeFakeDeviceManager();
};

TEST_F(AudioPanelTest, TheButtonOpensThePanelOverTheViewAndItsXClosesIt)
{
    auto& page = openPage();
    click(*page.audioDeviceButton);
    auto* panel = page.getAudioSettingsPanel();
    ASSERT_NE(panel, nullptr);
    // The panel is a child of the view, not of the page, so that it can cover the whole view.
    EXPECT_EQ(panel->getParentComponent(), &host);
    EXPECT_EQ(panel->getBounds(), host.getLocalBounds());
    ASSERT_NE(panel->getDeviceSelector(), nullptr);
    // Below the close button; the selector fits its height to its controls itself.
    EXPECT_EQ(panel->getDeviceSelector()->getPosition(), juce::Point<int>(0, 48));
    EXPECT_EQ(panel->getDeviceSelector()->getWidth(), panel->getWidth());
    EXPECT_EQ(panel->getCloseButton().getBounds(), juce::Rectangle<int>(16, 16, 32, 32));
    // A higher child index is drawn in front and gets the mouse first, so the selector cannot
    // cover the close button.
    EXPECT_GT(panel->getIndexOfChildComponent(&panel->getCloseButton()),
              panel->getIndexOfChildComponent(panel->getDeviceSelector()));
    EXPECT_EQ(page.getCurrentPageName(), "audio");
    EXPECT_EQ(host.events, juce::StringArray{"audio.opened"});

    toolkittest::pump(50);
    const auto image = toolkittest::snapshot(*panel);
    toolkittest::savePreview(image, "audio-settings-panel.png");
    // A strip near the bottom, below the selector's controls, where the panel's own fill must
    // show.
    EXPECT_GT(toolkittest::countPixels(image, {0, 700, 1024, 60}, juce::Colour(0xff323e44)), 0);

    // Opening again changes nothing.
    click(*page.audioDeviceButton);
    EXPECT_EQ(page.getAudioSettingsPanel(), panel);

    // Two quick clicks on "X": the panel goes after the click, once.
    click(panel->getCloseButton());
    click(panel->getCloseButton());
    EXPECT_NE(page.getAudioSettingsPanel(), nullptr) << "closing waits for the posted call";
    flushMessages();
    EXPECT_EQ(page.getAudioSettingsPanel(), nullptr);
    EXPECT_EQ(page.getCurrentPageName(), "");
    EXPECT_EQ(host.events, (juce::StringArray{"audio.opened", "audio.closed"}));
}

TEST_F(AudioPanelTest, TheTutorialOpensAndClosesThePanelAndFindsTheBufferSizeControl)
{
    auto& page = openPage();
    // The tutorial host's place "audio", then "main".
    page.showAudioSettingsComponent(true);
    auto* panel = page.getAudioSettingsPanel();
    ASSERT_NE(panel, nullptr);
    auto* control = findBufferSizeControl(panel->getDeviceSelector());
    ASSERT_NE(control, nullptr);
    EXPECT_NE(dynamic_cast<juce::ComboBox*>(control), nullptr);
    // Two independent searches must agree: one by the exact English text, one by the function
    // under test.
    EXPECT_EQ(control, comboLabelled(*panel, "Audio buffer size:"));
    page.showAudioSettingsComponent(false);
    EXPECT_EQ(page.getAudioSettingsPanel(), nullptr);
    // Closing with no panel open must be harmless.
    page.showAudioSettingsComponent(false);

    // A tutorial that does not allow "audio.opened" keeps it shut.
    host.allowAudio = false;
    click(*page.audioDeviceButton);
    // Both ways in are refused, the button and the direct call.
    page.showAudioSettingsComponent(true);
    EXPECT_EQ(page.getAudioSettingsPanel(), nullptr);
}

TEST_F(AudioPanelTest, ABufferSizeAndSampleRateChosenInThePanelReachTheDeviceManager)
{
    auto& page = openPage();
    page.showAudioSettingsComponent(true);
    auto& panel = *page.getAudioSettingsPanel();

    auto* bufferSize = dynamic_cast<juce::ComboBox*>(findBufferSizeControl(&panel));
    ASSERT_NE(bufferSize, nullptr);
    // The item IDs are the buffer sizes themselves. The synchronous notification applies the
    // choice before the next line reads the setup.
    bufferSize->setSelectedId(128, juce::sendNotificationSync);
    EXPECT_EQ(deviceManager->getAudioDeviceSetup().bufferSize, 128);

    auto* rate = comboLabelled(panel, "Sample rate:");
    ASSERT_NE(rate, nullptr);
    rate->setSelectedId(96000, juce::sendNotificationSync);
    EXPECT_EQ(deviceManager->getAudioDeviceSetup().sampleRate, 96000.0);
}

TEST_F(AudioPanelTest, ThePanelGoesWithItsPage)
{
    auto& page = openPage();
    click(*page.audioDeviceButton);
    // A SafePointer turns null when its component is deleted, so it can be compared after the page
    // has gone.
    juce::Component::SafePointer<juce::Component> panel(page.getAudioSettingsPanel());
    ASSERT_NE(panel, nullptr);
    host.page.reset();
    EXPECT_EQ(panel, nullptr);
    // The panel was the view's child, so the page must remove it there as well as itself.
    EXPECT_EQ(host.getNumChildComponents(), 0);
    flushMessages();
}

TEST(FindBufferSizeControl, SearchesLabelsDepthFirstAndSkipsUnattachedOnes)
{
    juce::Component root, branch;
    juce::Label loose("", "BUFFER size"), attachedLabel("", "Buffer:"), other("", "Rate");
    juce::ComboBox target, otherTarget;
    // The boxes are never added to the tree, so they can be reached only through their labels.
    // "Rate" is attached but has the wrong text, "BUFFER size" has no box, and only "Buffer:"
    // inside the branch meets both conditions.
    other.attachToComponent(&otherTarget, true);
    attachedLabel.attachToComponent(&target, true);
    root.addChildComponent(other);
    root.addChildComponent(loose);
    root.addChildComponent(branch);
    branch.addChildComponent(attachedLabel);

    EXPECT_EQ(findBufferSizeControl(&root), &target);
    EXPECT_EQ(findBufferSizeControl(nullptr), nullptr);
    EXPECT_EQ(findBufferSizeControl(&loose), nullptr);
    // With this text gone, the loose "BUFFER size" label must still not count as a match.
    attachedLabel.setText("Latency", juce::dontSendNotification);
    EXPECT_EQ(findBufferSizeControl(&root), nullptr);
}

TEST_F(SettingsPageTest, WithoutADeviceTypeThePanelStillBuildsAndTheSearchFindsNothing)
{
    makeInstrument();
    struct WithoutDeviceTypes : juce::AudioDeviceManager
    {
        void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>&) override {}
    } empty;
    // The manager is a local of this test and ends before TearDown runs, so the page and the
    // processor's pointer to it are released at the end of the body.
    processor->setStandaloneDeviceManager(&empty);
    auto& page = openPage();
    page.showAudioSettingsComponent(true);
    auto* panel = page.getAudioSettingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(findBufferSizeControl(panel), nullptr);
    host.page.reset();
    processor->setStandaloneDeviceManager(nullptr);
}

TEST_F(SettingsPageTest, OutsideAnyViewThePanelIsNotShown)
{
    makeInstrument();
    // The page has no parent, so there is no settings host above it that could hold the panel.
    ZEFSettingsComponent page(*processor);
    page.showAudioSettingsComponent(true);
    EXPECT_EQ(page.getAudioSettingsPanel(), nullptr);
    EXPECT_EQ(page.getCurrentPageName(), "");
}

TEST_F(AudioPanelTest, TheBufferSizeControlIsFoundUnderTheJapaneseTexts)
{
    // Installed before the page is built, so that its labels are created with the Japanese texts.
    ZEFAudioProcessor::installTextTable("ja");
    auto& page = openPage();
    page.showAudioSettingsComponent(true);
    // An expectation rather than an assertion: the test runs on after a failure and still puts the
    // English texts back for later tests.
    EXPECT_NE(findBufferSizeControl(page.getAudioSettingsPanel()), nullptr);
    host.page.reset();
    ZEFAudioProcessor::installTextTable("en");
}
