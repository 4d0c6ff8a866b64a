/*
 * Tests the four small-screen settings pages on their own, without the menu that normally holds
 * them. The fixture owns one page at a time, built on the processor and shown in the host view,
 * and releases it before the base class destroys the processor. One group of tests covers rules
 * shared by the pages, such as sending nothing while being built; the others check a single page's
 * layout, clicks, resets and reaction to changes from outside. Edits are followed from the control
 * to the engine's global, through a rendered block to the core, and on to the fake device.
 * Draining the echo queue beforehand keeps earlier edits out of those results.
 */
#include "tests/ui/settings/SettingsTestSupport.h"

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
// Compared exactly with snapshot pixels, so a region that counts completely as this colour has
// nothing drawn on it.
const juce::Colour pageFill(0xff323e44);

/** The text of a label, button or other component, for listing what shows. */
juce::String textOf(juce::Component& component)
{
    // Components other than labels and buttons give their type name, so an unexpected one stands
    // out in a failed list comparison instead of vanishing.
    if (auto* label = dynamic_cast<juce::Label*>(&component))
        return label->getText();
    if (auto* button = dynamic_cast<juce::Button*>(&component))
        return button->getButtonText();
    return "<" + juce::String(typeid(component).name()) + ">";
}

// Lists direct children in child order, which the expected lists must therefore follow. It reads
// the children's own visible flag and does not look inside them.
juce::StringArray visibleChildren(juce::Component& page)
{
    juce::StringArray shown;
    for (auto* child : page.getChildren())
        if (child->isVisible())
            shown.add(textOf(*child));
    return shown;
}

// Looks at direct children only and returns the first match. The test page has "FREQ" and "GAIN"
// twice, so only texts that occur once identify a label reliably.
juce::Label* findLabel(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            return label;
    return nullptr;
}

// Stands for a page's type as a plain value, so that test parameters and tables can name a page
// before a processor exists.
enum class PageKind
{
    audio,
    remote,
    reset,
    test
};

// Builds a new page for the processor without showing it; the caller owns it.
std::unique_ptr<ZefSettingsComponentBase> makePage(PageKind kind, ZEFAudioProcessor& processor)
{
    switch (kind)
    {
        case PageKind::audio: return std::make_unique<ZefMobileAudioSettingsComponent>(processor);
        case PageKind::remote: return std::make_unique<ZefMobileRemoteSettingsComponent>(processor);
        case PageKind::reset: return std::make_unique<ZefMobileResetSettingsComponent>(processor);
        case PageKind::test: return std::make_unique<ZefMobileTestSettingsComponent>(processor);
    }
    // Reached only by a value outside the enumeration. Without a default case the compiler can
    // warn when a new kind is not handled above.
    return nullptr;
}

// Goes into test names, preview file names and a fake device's name, so it must stay plain letters
// and differ for each kind.
const char* nameOf(PageKind kind)
{
    switch (kind)
    {
        case PageKind::audio: return "audio";
        case PageKind::remote: return "remote";
        case PageKind::reset: return "reset";
        case PageKind::test: return "test";
    }
    return "";
}
} // namespace

/** One small-screen page shown on its own in the test window's view. */
class MobilePageTest : public SettingsPageTest
{
protected:
    // The page was built on the processor, which the base class destroys, so the page has to go
    // first.
    void TearDown() override
    {
        page.reset();
        SettingsPageTest::TearDown();
    }

    template <typename Page> Page& show()
    {
        auto made = std::make_unique<Page>(*processor);
        // Taken before the pointer is moved. The page itself stays where it is on the heap, so the
        // reference remains valid until another page is shown or this one is reset.
        auto& ref = *made;
        show(std::move(made));
        return ref;
    }

    void show(std::unique_ptr<ZefSettingsComponentBase> made)
    {
        // The assignment deletes the page shown before, after the new one has been built.
        // References to the old page end here.
        page = std::move(made);
        host.addAndMakeVisible(*page);
    }

    // The page under test; null before the first show() and after a test has reset it.
    std::unique_ptr<ZefSettingsComponentBase> page;
};

//==============================================================================
class EveryMobilePageTest
    : public MobilePageTest,
      public testing::WithParamInterface<std::tuple<PageKind, juce::AudioProcessor::WrapperType>>
{
};

TEST_P(EveryMobilePageTest, BuildingAPageChangesNoGlobalAndSendsNothing)
{
    const auto [kind, type] = GetParam();
    makeInstrument(type);
    // Only the standalone runs connect a device; the plug-in runs check that building a page
    // leaves the device alone without one chosen.
    if (type == juce::AudioProcessor::wrapperType_Standalone)
        connectDevice();
    const auto outputBefore = processor->getRemoteOutputIdentifier();
    auto& engine = processor->getEngine();
    engine.setGlobalParameter(ZefGlobals::accuracy, 2.0f);
    // 12 lies beyond the bandwidth slider's end at 3. A page that wrote its limited slider value
    // back while being built would turn this global into 3.
    engine.setGlobalParameter(13, 12.0f);
    // Flushes what the two edits left behind, so that anything recorded later comes from the page.
    echoedGlobals();
    std::array<float, ZefGlobals::count> before{};
    for (int i = 0; i < ZefGlobals::count; ++i)
        before[static_cast<size_t>(i)] = global(i);

    GlobalRecorder recorder;
    // Registered before the page is built, so that a change made in its constructor is noticed
    // too.
    engine.addListener(&recorder);
    show(makePage(kind, *processor));
    flushMessages();
    // Leaves time for posted calls and short timers that a page might have started, since a
    // delayed change would count as well.
    toolkittest::pump(100);
    engine.deliverPendingChanges();
    engine.removeListener(&recorder);

    EXPECT_TRUE(recorder.seen.empty());
    for (int i = 0; i < ZefGlobals::count; ++i)
        EXPECT_EQ(global(i), before[static_cast<size_t>(i)]) << "global " << i;
    // The second way out: a page could queue an echo without the listeners having heard of it yet,
    // so one more block is rendered.
    EXPECT_TRUE(echoedGlobals().empty()) << "nothing reaches the injected MIDI queue";
    EXPECT_TRUE(device.getReceived().empty());
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), outputBefore);

    // Nobody has set bounds up to here; the page gives itself this size.
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 320, 320));
    page->setBounds(0, 0, 320, 320); // placed again by a menu: nothing moves
    const auto image = toolkittest::snapshot(*page);
    toolkittest::savePreview(image, juce::String("mobile-settings-") + nameOf(kind) + ".png");
    // The two lower corners lie outside the controls, so the page's fill must reach them.
    EXPECT_EQ(image.getPixelAt(2, 318), pageFill);
    EXPECT_EQ(image.getPixelAt(317, 317), pageFill);
}

// Four pages in two kinds of wrapper make eight tests.
INSTANTIATE_TEST_SUITE_P(StandaloneAndVst3, EveryMobilePageTest,
                         testing::Combine(testing::Values(PageKind::audio, PageKind::remote, PageKind::reset,
                                                          PageKind::test),
                                          testing::Values(juce::AudioProcessor::wrapperType_Standalone,
                                                          juce::AudioProcessor::wrapperType_VST3)),
                         [](const auto& info) {
                             // Builds names such as "audioInVst3" and "resetStandalone";
                             // GoogleTest allows only letters and digits here.
                             return juce::String(nameOf(std::get<0>(info.param))).toStdString()
                                    + (std::get<1>(info.param) == juce::AudioProcessor::wrapperType_VST3
                                           ? "InVst3"
                                           : "Standalone");
                         });

TEST_F(MobilePageTest, OnlyTheListeningPagesAnswerARemoteDeviceFailure)
{
    makeInstrument();
    // The silent pages come first. An alert left over from a page that listens would otherwise
    // spoil their count of zero.
    const struct
    {
        PageKind kind;
        bool alerts;
    } cases[] = {{PageKind::reset, false}, {PageKind::remote, false}, {PageKind::test, true}, {PageKind::audio, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(nameOf(c.kind));
        // Drops the device of the previous round, so that each round starts a handshake of its
        // own.
        processor->setRemoteMidiOut("None");
        show(makePage(c.kind, *processor));
        FakeDevice impostor(*ports, juce::String("impostor-") + nameOf(c.kind));
        // Makes the device's answers unfit for the handshake, so the input identifier stays "None"
        // although a device is there.
        impostor.counterOffset = 1;
        processor->setRemoteMidiOut(impostor.getOutputIdentifier());
        // The handshake gives up after 500 ms; its alerts are posted.
        ASSERT_TRUE(pumpUntilTimersDue(500));
        EXPECT_EQ(processor->getRemoteInputIdentifier(), "None");
        // Counts below the window's content, so an alert is found wherever the page has put it.
        EXPECT_EQ(openAlertsBelow(window->content()), c.alerts ? 1 : 0);
        // The page's alert must go with it: the test and audio pages follow each other, and the
        // second would otherwise count two.
        page.reset();
    }
}

//==============================================================================
TEST_F(MobilePageTest, ThePlugInAudioPageIsOneEmptyViewport)
{
    makeInstrument(juce::AudioProcessor::wrapperType_VST3);
    auto& audio = show<ZefMobileAudioSettingsComponent>();
    ASSERT_EQ(audio.getNumChildComponents(), 1);
    auto* viewport = dynamic_cast<juce::Viewport*>(audio.getChildComponent(0));
    ASSERT_NE(viewport, nullptr);
    EXPECT_TRUE(viewport->isVisible());
    EXPECT_EQ(viewport->getBounds(), juce::Rectangle<int>(0, 0, 320, 320));
    EXPECT_EQ(viewport->getViewedComponent(), nullptr);
    // The base class has pointers for the controls of all these pages. The ones this page does not
    // create must be null, so that shared code can tell they are absent.
    for (juce::Component* role : std::initializer_list<juce::Component*>{
             audio.closeButton, audio.audioTabButton, audio.remoteDeviceCombo, audio.accuracyHighButton,
             audio.resetProgramsButton, audio.apfFrequencySlider, audio.presetSaveLocationCombo})
        EXPECT_EQ(role, nullptr);

    const auto image = toolkittest::snapshot(audio);
    // All 102400 pixels have the fill colour, so the viewport draws neither a frame nor scroll
    // bars.
    EXPECT_EQ(toolkittest::countPixels(image, {0, 0, 320, 320}, pageFill), 320 * 320);
}

TEST_F(MobilePageTest, TheTestPageHearsChangesAfterTheListenersBeforeItAndNothingOnceGone)
{
    makeInstrument();
    // Sees, when a change arrives, whether the page has heard it already.
    struct Probe : ZefManagerListener
    {
        void globalParameterChanged(int index, float) override
        {
            // Reads the slider in the middle of the announcement, which reveals whether the page
            // has already been called. The null check covers the time before and after the page
            // exists.
            if (index == 9 && page != nullptr)
                sliderSeen = page->apfFrequencySlider->getValue();
        }
        ZefSettingsComponentBase* page = nullptr;
        double sliderSeen = -1.0;
    } earlier;
    auto& engine = processor->getEngine();
    // Joins before the page is built, so the test can tell that the page is called after it.
    engine.addListener(&earlier);
    earlier.page = &show<ZefMobileTestSettingsComponent>();
    engine.setGlobalParameter(9, 0.25f);
    engine.deliverPendingChanges();
    // 0.675 is the slider's starting value. The probe still sees it while 0.25 is being announced,
    // and the page moves the slider afterwards.
    EXPECT_NEAR(earlier.sliderSeen, 0.675, 1e-6) << "the page joined after the listener already there";
    EXPECT_NEAR(page->apfFrequencySlider->getValue(), 0.25, 1e-6);

    // Cleared before the page is deleted, or the probe itself would read the freed page at the
    // next change.
    earlier.page = nullptr;
    page.reset();
    // Reaching the deleted page would read freed memory (AddressSanitizer).
    engine.setGlobalParameter(9, 0.5f);
    engine.deliverPendingChanges();
    // The probe is a local, while the engine lives on until TearDown, so it must be taken off the
    // list here.
    engine.removeListener(&earlier);
}

//==============================================================================
TEST_F(MobilePageTest, TheRemotePageShowsOnlyTheAccuracyChoice)
{
    makeInstrument();
    auto& remote = show<ZefMobileRemoteSettingsComponent>();
    EXPECT_EQ(visibleChildren(remote), juce::StringArray({"ACCURACY", "MEDIUM", "HIGH", "MAX"}));
    // The title and the eight controls in the table below; five of the nine are hidden.
    EXPECT_EQ(remote.getNumChildComponents(), 9);

    auto* title = findLabel(remote, "ACCURACY");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->getFont().getHeight(), 20.0f);
    EXPECT_EQ(title->getFont().getTypefaceStyle(), "Regular");
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(16, 16, 288, 24));
    EXPECT_EQ(title->findColour(juce::Label::textColourId), juce::Colours::white);

    // Bounds relative to the page. The three toggles fill the same width as the wide controls: the
    // last one ends at 208 + 96 = 304, as does 16 + 288.
    const struct
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    } layout[] = {
        {remote.accuracyMediumButton, {16, 48, 88, 24}},
        {remote.accuracyHighButton, {112, 48, 88, 24}},
        {remote.accuracyMaxButton, {208, 48, 96, 24}},
        {remote.remoteSectionLabel, {16, 168, 288, 24}},
        {remote.remoteDeviceLabel, {16, 200, 64, 24}},
        {remote.remoteDeviceCombo, {80, 200, 224, 24}},
        {remote.sendAllProgramsButton, {16, 240, 288, 24}},
        {remote.receiveAllProgramsButton, {16, 280, 288, 24}},
    };
    // The hidden controls are placed as well, so their bounds are checked like those of the
    // visible ones.
    for (const auto& [control, bounds] : layout)
    {
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getBounds(), bounds) << textOf(*control);
    }
    EXPECT_EQ(remote.remoteSectionLabel->getText(), "VELMORAM REMOTE");
    EXPECT_FLOAT_EQ(remote.remoteSectionLabel->getFont().getHeight(), 17.0f);
    EXPECT_EQ(remote.remoteDeviceLabel->getText(), "DEVICE");
    EXPECT_FLOAT_EQ(remote.remoteDeviceLabel->getFont().getHeight(), 15.0f);
    EXPECT_EQ(remote.sendAllProgramsButton->getButtonText(), "SEND ALL PROGRAMS");
    EXPECT_EQ(remote.receiveAllProgramsButton->getButtonText(), "RECEIVE ALL PROGRAMS");
    // Buttons with the same group number and parent switch each other off, which keeps a single
    // accuracy lit.
    for (auto* toggle : {remote.accuracyMediumButton, remote.accuracyHighButton, remote.accuracyMaxButton})
        EXPECT_EQ(toggle->getRadioGroupId(), 2);
    EXPECT_TRUE(remote.accuracyMediumButton->getToggleState());
    EXPECT_FALSE(remote.accuracyHighButton->getToggleState());
    EXPECT_FALSE(remote.accuracyMaxButton->getToggleState());

    // The hidden device combo is filled from the port layer all the same.
    auto& combo = *remote.remoteDeviceCombo;
    ASSERT_GE(combo.getNumItems(), 2);
    EXPECT_EQ(combo.getItemText(0), "Do not use remote device");
    // ID 1 is the entry for using no device, chosen here because no device has been connected.
    EXPECT_EQ(combo.getSelectedId(), 1);
    EXPECT_TRUE(combo.isEnabled());
    EXPECT_EQ(combo.getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_FALSE(remote.sendAllProgramsButton->isEnabled());

    const auto image = toolkittest::snapshot(remote);
    // The tolerance of 40 lets the softened edges of the letters count as white.
    EXPECT_GT(toolkittest::countPixels(image, {16, 16, 288, 24}, juce::Colours::white, 40), 20);
    // Everything from y = 80 down to the lower edge, which includes the places of the hidden
    // device controls.
    EXPECT_EQ(toolkittest::countPixels(image, {0, 80, 320, 240}, pageFill), 320 * 240)
        << "the device group is not drawn";
}

TEST_F(MobilePageTest, TheRemotePagesHiddenComboChoosesTheDeviceInTheStandaloneApplication)
{
    makeInstrument();
    auto& remote = show<ZefMobileRemoteSettingsComponent>();
    auto& combo = *remote.remoteDeviceCombo;
    // Searched by text, because the position in the list depends on the ports present. It stays -1
    // when the device is not offered, and the assertion then ends the test.
    int item = -1;
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText(i) == "hardware (output)")
            item = i;
    ASSERT_GE(item, 0);
    // The synchronous notification runs the page's handler within this call, so the chosen output
    // can be read right away.
    combo.setSelectedItemIndex(item, juce::sendNotificationSync);
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), device.getOutputIdentifier());
    // The output is set at once, but the input is known only when the handshake has succeeded.
    ASSERT_TRUE(pumpUntil([this] { return processor->getRemoteInputIdentifier() != "None"; }));
    // The first entry disconnects the device again, through the same handler.
    combo.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(processor->getRemoteOutputIdentifier(), "None");
}

TEST_F(MobilePageTest, InAPlugInTheRemotePagesComboStaysEmptyAndDisabled)
{
    makeInstrument(juce::AudioProcessor::wrapperType_VST3);
    auto& remote = show<ZefMobileRemoteSettingsComponent>();
    EXPECT_EQ(remote.remoteDeviceCombo->getNumItems(), 0);
    EXPECT_FALSE(remote.remoteDeviceCombo->isEnabled());
    EXPECT_EQ(visibleChildren(remote), juce::StringArray({"ACCURACY", "MEDIUM", "HIGH", "MAX"}));
}

// Runs the clicks in both kinds of wrapper, because only the standalone application has a remote
// device to send to.
class RemotePageClickTest : public MobilePageTest,
                            public testing::WithParamInterface<juce::AudioProcessor::WrapperType>
{
};

TEST_P(RemotePageClickTest, ClickedAccuracyTogglesSetAndSendGlobal27)
{
    const bool standalone = GetParam() == juce::AudioProcessor::wrapperType_Standalone;
    makeInstrument(GetParam());
    auto& remote = show<ZefMobileRemoteSettingsComponent>();
    if (standalone)
        connectDevice();
    // Applies what is still queued, so the first click's echo is not mixed with older ones.
    echoedGlobals();

    const struct
    {
        // A pointer to a member of the base class lets the table name a button before it is looked
        // up in the actual page.
        juce::Button* ZefSettingsComponentBase::*role;
        float value;
        // The oversampling factor is 4 to the power of the value plus one: 0 gives 4, 1 gives 16
        // and 2 gives 64.
        int factor;
    } clicks[] = {
        {&ZefSettingsComponentBase::accuracyHighButton, 1.0f, 16},
        {&ZefSettingsComponentBase::accuracyHighButton, 1.0f, 16}, // the lit one again
        {&ZefSettingsComponentBase::accuracyMaxButton, 2.0f, 64},
        {&ZefSettingsComponentBase::accuracyMediumButton, 0.0f, 4},
    };
    for (const auto& c : clicks)
    {
        auto* clicked = remote.*c.role;
        SCOPED_TRACE(clicked->getButtonText().toStdString());
        // Emptied for each click, so that exactly one message can be demanded below.
        device.clearReceived();
        click(*clicked);
        // The lit button clicked again must behave like a first click: the value is set, echoed
        // and sent once more, and the button stays lit.
        EXPECT_EQ(global(ZefGlobals::accuracy), c.value);
        for (auto* toggle : {remote.accuracyMediumButton, remote.accuracyHighButton, remote.accuracyMaxButton})
            EXPECT_EQ(toggle->getToggleState(), toggle == clicked) << toggle->getButtonText();
        // The voice takes the edit in the next block.
        EXPECT_EQ(echoedGlobals(), std::set<int>{ZefGlobals::accuracy});
        // Read after echoedGlobals(), whose block is what hands the new accuracy to the core.
        EXPECT_EQ(processor->getEngine().getCore().requestedOversampling.load(), c.factor);
        if (standalone)
        {
            // The message does not arrive within the click itself, so the test waits for it before
            // counting.
            ASSERT_TRUE(device.waitForReceived([](const auto& r) { return !r.empty(); }));
            const auto sent = deviceGlobals();
            ASSERT_EQ(sent.size(), 1u);
            // Byte 5 of a global-parameter message holds the global's index.
            EXPECT_EQ(sent[0][5], ZefGlobals::accuracy);
        }
    }
    if (!standalone)
    {
        // Looked at after all four clicks, when a message sent by mistake has had the most time to
        // arrive.
        EXPECT_TRUE(device.getReceived().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(StandaloneAndVst3, RemotePageClickTest,
                         testing::Values(juce::AudioProcessor::wrapperType_Standalone,
                                         juce::AudioProcessor::wrapperType_VST3));

TEST_F(MobilePageTest, TheRemotePageDoesNotFollowAccuracyChangedElsewhere)
{
    makeInstrument();
    auto& remote = show<ZefMobileRemoteSettingsComponent>();
    sendGlobalsByNrpn({{ZefGlobals::accuracy, 2.0f}});
    // The global did change, so the unchanged toggles below show that the page does not listen.
    ASSERT_EQ(global(ZefGlobals::accuracy), 2.0f);
    EXPECT_TRUE(remote.accuracyMediumButton->getToggleState());
    EXPECT_FALSE(remote.accuracyMaxButton->getToggleState());

    // Built again, it shows the value.
    auto& again = show<ZefMobileRemoteSettingsComponent>();
    EXPECT_TRUE(again.accuracyMaxButton->getToggleState());
    EXPECT_FALSE(again.accuracyMediumButton->getToggleState());
}

//==============================================================================
TEST_F(MobilePageTest, TheResetPageShowsItsThreeButtons)
{
    makeInstrument();
    auto& reset = show<ZefMobileResetSettingsComponent>();
    EXPECT_EQ(visibleChildren(reset),
              juce::StringArray({"ALL PROGRAMS", "MIDI CONTROL SETTINGS", "ALL SETTINGS"}));
    EXPECT_EQ(reset.resetProgramsButton->getBounds(), juce::Rectangle<int>(16, 16, 288, 24));
    EXPECT_EQ(reset.resetMidiSettingsButton->getBounds(), juce::Rectangle<int>(16, 56, 288, 24));
    EXPECT_EQ(reset.resetAllSettingsButton->getBounds(), juce::Rectangle<int>(16, 96, 288, 24));
    EXPECT_NE(dynamic_cast<juce::TextButton*>(reset.resetAllSettingsButton), nullptr);

    const auto image = toolkittest::snapshot(reset);
    // The last button ends at y = 120. Four pixels are left for its edge, and everything from 124
    // to the bottom must be plain fill.
    EXPECT_EQ(toolkittest::countPixels(image, {0, 124, 320, 196}, pageFill), 320 * 196);
}

TEST_F(MobilePageTest, TheResetPageRunsTheResetsAndDecliningChangesNothing)
{
    makeInstrument();
    auto& reset = show<ZefMobileResetSettingsComponent>();
    // Connected before the edits, which also empties the device's list, so the later check for
    // silence covers the edits and the resets.
    connectDevice();
    auto& engine = processor->getEngine();
    // Global 1 is touched only by the full reset; 2 to 5 are the MIDI settings. All of them differ
    // from the values a reset restores.
    const std::pair<int, float> edits[] = {{1, 442.0f}, {2, 11.0f}, {3, 7.0f}, {4, 96.0f}, {5, 0.0f}};
    for (auto [index, value] : edits)
        engine.setGlobalParameter(index, value);
    // A name of its own shows whether the programs were reset, which the globals cannot tell.
    engine.setProgramName(5, "KEEPME");
    echoedGlobals();

    // Each question is declined in turn, and all the edits are checked after each one, so a reset
    // that ran before the answer would be caught.
    for (auto* button : {reset.resetProgramsButton, reset.resetMidiSettingsButton, reset.resetAllSettingsButton})
    {
        SCOPED_TRACE(button->getButtonText().toStdString());
        click(*button);
        answer(reset, 2);
        EXPECT_EQ(findAlert(reset), nullptr);
        for (auto [index, value] : edits)
            EXPECT_EQ(global(index), value) << "global " << index;
        EXPECT_STREQ(engine.getProgramName(5).c_str(), "KEEPME");
    }

    click(*reset.resetMidiSettingsButton);
    auto* question = findAlert(reset);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getMessageLabel().getText(), "Are you ok to reset all MIDI control settings?");
    answer(reset, 1);
    EXPECT_EQ(global(2), 2.0f);
    EXPECT_EQ(global(3), 5.0f);
    EXPECT_EQ(global(4), 1.0f);
    EXPECT_EQ(global(5), 1.0f);
    // The MIDI reset must leave the global outside its group at the edited value.
    EXPECT_EQ(global(1), 442.0f);
    flushMessages();
    EXPECT_TRUE(device.getReceived().empty()) << "a reset sends nothing to the device";

    click(*reset.resetAllSettingsButton);
    answer(reset, 1);
    // Only the reset of all settings brings global 1 back from 442 to 440.
    EXPECT_EQ(global(1), 440.0f);
}

TEST_F(MobilePageTest, AnAnswerArrivingAfterTheResetPageWentDoesNothing)
{
    makeInstrument();
    auto& reset = show<ZefMobileResetSettingsComponent>();
    processor->getEngine().setGlobalParameter(2, 11.0f);
    click(*reset.resetMidiSettingsButton);
    auto* question = findAlert(reset);
    ASSERT_NE(question, nullptr);
    // The plain pointer may dangle once the page has gone; this one turns null if the alert was
    // deleted with it.
    juce::Component::SafePointer<juce::Component> alert(question);
    page.reset();
    flushMessages();
    // Both outcomes are accepted. If the alert is still there, its Yes button is clicked and the
    // answer must find no page to act on.
    if (alert != nullptr)
        click(static_cast<q7juce::Q7AlertComponent*>(alert.getComponent())->getButton(1));
    flushMessages();
    // 2 would mean that the reset ran after its page was deleted.
    EXPECT_EQ(global(2), 11.0f);
}

//==============================================================================
TEST_F(MobilePageTest, TheTestPageShowsEightLabelsAndHoldsTheFilterGlobalsInHiddenSliders)
{
    makeInstrument();
    auto& test = show<ZefMobileTestSettingsComponent>();
    EXPECT_EQ(visibleChildren(test),
              juce::StringArray({"FREQ", "RESO", "FREQ", "GAIN", "BAND", "GAIN", "FILTER=1", "FILTER=2"}));
    // Eight visible labels and six hidden sliders.
    EXPECT_EQ(test.getNumChildComponents(), 14);
    for (auto* child : test.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
        {
            EXPECT_FLOAT_EQ(label->getFont().getHeight(), 15.0f);
            EXPECT_EQ(label->getFont().getTypefaceStyle(), "Regular");
            EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colours::white);
        }
    // The two headings and "BAND" have unique texts, so findLabel() can pick them without doubt.
    EXPECT_EQ(findLabel(test, "FILTER=1")->getBounds(), juce::Rectangle<int>(16, 8, 288, 24));
    EXPECT_EQ(findLabel(test, "FILTER=2")->getBounds(), juce::Rectangle<int>(16, 136, 288, 24));
    EXPECT_EQ(findLabel(test, "BAND")->getBounds(), juce::Rectangle<int>(16, 200, 48, 24));

    // One row for each slider. Rows lie 32 apart within a filter: 40, 72 and 104 for the first,
    // 168, 200 and 232 for the second. The labels end at x = 64, where the sliders begin.
    const struct
    {
        juce::Slider* slider;
        int y;
        double minimum, maximum, step, value;
        int decimals;
        const char* text;
    } sliders[] = {
        {test.apfFrequencySlider, 40, 0.0, 1.0, 0.001, 0.675, 3, "0.675"},
        {test.apfResonanceSlider, 72, 0.0, 1.0, 0.001, 0.5, 3, "0.500"},
        {test.apfGainSlider, 104, -30.0, 30.0, 0.1, 0.0, 1, "0.0"},
        {test.bpfFrequencySlider, 168, 100.0, 1000.0, 1.0, 500.0, 0, "500"},
        {test.bpfBandwidthSlider, 200, 0.1, 3.0, 0.01, 0.5, 2, "0.50"},
        {test.bpfGainSlider, 232, -30.0, 30.0, 0.1, 0.0, 1, "0.0"},
    };
    for (const auto& s : sliders)
    {
        ASSERT_NE(s.slider, nullptr);
        SCOPED_TRACE(s.y);
        EXPECT_FALSE(s.slider->isVisible());
        EXPECT_EQ(s.slider->getBounds(), juce::Rectangle<int>(64, s.y, 240, 24));
        EXPECT_EQ(s.slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_DOUBLE_EQ(s.slider->getMinimum(), s.minimum);
        EXPECT_DOUBLE_EQ(s.slider->getMaximum(), s.maximum);
        EXPECT_DOUBLE_EQ(s.slider->getInterval(), s.step);
        // The globals are floats, so 0.675 comes back slightly off when read as a double; hence
        // the tolerance.
        EXPECT_NEAR(s.slider->getValue(), s.value, 1e-6);
        EXPECT_EQ(s.slider->getNumDecimalPlacesToDisplay(), s.decimals);
        // The decimals shown follow the step: a step of 0.001 turns 0.5 into "0.500", and a step
        // of 1 gives "500" without a point.
        EXPECT_EQ(s.slider->getTextFromValue(s.slider->getValue()), s.text);
        EXPECT_EQ(s.slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_EQ(s.slider->getTextBoxWidth(), 64);
        EXPECT_EQ(s.slider->getTextBoxHeight(), 15);
        EXPECT_TRUE(s.slider->isTextBoxEditable());
        EXPECT_EQ(s.slider->findColour(juce::Slider::textBoxTextColourId), juce::Colour(0xffe0e0e0));
        EXPECT_EQ(s.slider->findColour(juce::Slider::textBoxBackgroundColourId), juce::Colour(0xff263238));
        // The alpha is zero, so the outline of the text box is not drawn at all.
        EXPECT_EQ(s.slider->findColour(juce::Slider::textBoxOutlineColourId), juce::Colour(0x008e989b));
    }

    const auto image = toolkittest::snapshot(test);
    EXPECT_GT(toolkittest::countPixels(image, {16, 8, 120, 24}, juce::Colours::white, 40), 20);
    // From y = 40 to 128, the three sliders of the first filter; the next check covers 168 to 256,
    // those of the second. The labels lie to the left of x = 64 and do not disturb the count.
    EXPECT_EQ(toolkittest::countPixels(image, {64, 40, 256, 88}, pageFill), 256 * 88) << "no slider is drawn";
    EXPECT_EQ(toolkittest::countPixels(image, {64, 168, 256, 88}, pageFill), 256 * 88);
}

TEST_F(MobilePageTest, TheTestPageFollowsFilterGlobalsSetByNrpn)
{
    makeInstrument();
    auto& test = show<ZefMobileTestSettingsComponent>();
    echoedGlobals();
    // Five values fit their sliders; 10 for global 13 is beyond the slider's end at 3.
    sendGlobalsByNrpn({{9, 0.25f}, {10, 0.8f}, {11, -12.5f}, {12, 750.0f}, {13, 10.0f}, {14, 6.0f}});
    EXPECT_NEAR(test.apfFrequencySlider->getValue(), 0.25, 1e-6);
    EXPECT_NEAR(test.apfResonanceSlider->getValue(), 0.8, 1e-6);
    EXPECT_NEAR(test.apfGainSlider->getValue(), -12.5, 1e-6);
    EXPECT_DOUBLE_EQ(test.bpfFrequencySlider->getValue(), 750.0);
    EXPECT_DOUBLE_EQ(test.bpfBandwidthSlider->getValue(), 3.0) << "the slider ends at 3";
    EXPECT_NEAR(test.bpfGainSlider->getValue(), 6.0, 1e-6);
    EXPECT_EQ(global(13), 10.0f) << "the slider's limit does not travel back";
    // The page moves its sliders without notification or echo, so a change from outside does not
    // come back as a new edit.
    EXPECT_TRUE(echoedGlobals().empty());
}

TEST_F(MobilePageTest, TheTestPagesSlidersSetTheirGlobalAndSendIt)
{
    makeInstrument();
    auto& test = show<ZefMobileTestSettingsComponent>();
    connectDevice();
    echoedGlobals();
    // 1.25 lies on the slider's grid of 0.01 steps, so it is not rounded. The synchronous
    // notification sets the global before the next line reads it.
    test.bpfBandwidthSlider->setValue(1.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(global(13), 1.25f);
    // Exactly one global is echoed, so moving one slider does not send the others.
    EXPECT_EQ(echoedGlobals(), std::set<int>{13});
    ASSERT_TRUE(device.waitForReceived([](const auto& r) { return !r.empty(); }));
    const auto sent = deviceGlobals();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][5], 13);

    // A slider of the other filter, to show that the sliders are not all tied to the same global.
    test.apfFrequencySlider->setValue(0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(global(9), 0.3f);
    EXPECT_EQ(echoedGlobals(), std::set<int>{9});
}
