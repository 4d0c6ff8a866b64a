// The desktop "EXT.IN SOURCE" panel: its controls, painting, keys and mouse,
// its on-screen keyboard to the instrument and the device, and snapshots.

#include "tests/support/gui/CaptionLayout.h"
#include "tests/ui/programs/DesktopSourcePickerFixture.h"
#include "ui/programs/ZefMobileExtInSelectorComponent.h"
#include "ui/programs/ZefSourcePickerAssets.h"

using namespace vlm::test;

namespace
{
// Looks at direct children only and returns the first label whose text matches exactly, or null
// when there is none.
juce::Label* labelWithText(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            return label;
    return nullptr;
}

/** Counts the host change gestures of one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override {}
    // The flag is true when a gesture opens and false when it closes, so a complete drag adds one
    // to each count.
    void parameterGestureChanged(int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};
} // namespace

TEST_F(DesktopPickerTest, ControlsTextsAndKnobs)
{
    // The panel stands alone here, outside any view, so these bounds are the ones it gives itself;
    // inside the view it gets the 832 pixel wide picker area instead.
    ZefExtInSelectorDesktop panel(*processor);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 831, 368)) << "one pixel short of the view's area";
    EXPECT_TRUE(panel.hidesSourceButton());
    EXPECT_EQ(panel.getSelectorComponent(), &panel);

    struct Caption
    {
        const char* text;
        juce::Rectangle<int> bounds;
        juce::Justification justification;
    };
    const auto left = juce::Justification::centredLeft, centred = juce::Justification::centred;
    const Caption captions[] = {
        {"EXT.IN SOURCE", {40, 7, 96, 24}, left},       {"INSTALLED SOUND FONT", {8, 48, 168, 24}, left},
        {"SOUND", {288, 48, 96, 24}, left},             {"START", {576, 0, 64, 24}, centred},
        {"LEGATO X-FADE", {720, 0, 96, 24}, centred},   {"LEGATO START", {648, 0, 80, 24}, centred},
        {"AUDIO", {152, 7, 48, 24}, left},              {"NOISE", {216, 7, 48, 24}, left},
        {"PCM", {280, 7, 48, 24}, left},                {"TRANSPOSE", {496, 0, 64, 24}, centred},
    };
    // The small-screen panel's caption face.
    ZefMobileExtInSelectorComponent small(*processor);
    // Only the typeface name is taken from the small panel; the heights are checked separately
    // below.
    const auto smallFont = small.getBankLabel().getFont();
    for (const auto& caption : captions)
    {
        auto* label = labelWithText(panel, caption.text);
        ASSERT_NE(label, nullptr) << caption.text;
        EXPECT_EQ(label->getBounds(), caption.bounds) << caption.text;
        EXPECT_EQ(label->getJustificationType(), caption.justification) << caption.text;
        EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xFF000000)) << caption.text;
        EXPECT_EQ(label->getFont().getTypefaceName(), smallFont.getTypefaceName()) << caption.text;
        // The two captions that begin with LEGATO use the smaller 13 pixel height, all the others
        // 15.
        const bool legato = juce::String(caption.text).startsWith("LEGATO");
        EXPECT_EQ(label->getFont().getHeight(), legato ? 13.0f : 15.0f) << caption.text;
        EXPECT_FALSE(label->isEditableOnSingleClick() || label->isEditableOnDoubleClick()) << caption.text;
    }

    EXPECT_EQ(panel.getCloseButton().getBounds(), juce::Rectangle<int>(8, 8, 24, 24));
    EXPECT_EQ(panel.getCloseButton().getName(), "new button");
    EXPECT_EQ(panel.getImportButton().getButtonText(), "IMPORT");
    EXPECT_EQ(panel.getImportButton().getBounds(), juce::Rectangle<int>(176, 48, 104, 24));
    EXPECT_EQ(panel.getImportButton().findColour(juce::ComboBox::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(panel.getBankList()->getBounds(), juce::Rectangle<int>(8, 80, 272, 240));
    EXPECT_EQ(panel.getPresetList()->getBounds(), juce::Rectangle<int>(288, 80, 536, 240));
    EXPECT_EQ(panel.getKeyboard().getBounds(), juce::Rectangle<int>(8, 328, 816, 32));
    EXPECT_EQ(panel.getSearchEditor()->getBounds(), juce::Rectangle<int>(344, 48, 136, 24));
    EXPECT_EQ(panel.getSearchEditor()->getTextToShowWhenEmpty(), "Search");
    // The lamps sit at x = 136, 200 and 264, each 16 pixels left of its caption at 152, 216 and
    // 280.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(panel.getSourceLed(s).getBounds(), juce::Rectangle<int>(136 + 64 * s, 14, 12, 12));

    struct Knob
    {
        int id;
        juce::Rectangle<int> bounds;
        double minimum, maximum;
    };
    for (const auto& knob : {Knob{84, {584, 24, 48, 48}, 0, 100}, Knob{85, {664, 24, 48, 48}, 0, 100},
                             Knob{86, {744, 24, 48, 48}, 0, 100}, Knob{87, {504, 24, 48, 48}, -24, 24}})
    {
        auto* slider = panel.getKnob(knob.id);
        ASSERT_NE(slider, nullptr) << knob.id;
        EXPECT_EQ(slider->getBounds(), knob.bounds) << knob.id;
        // Values far beyond both ends show the range through clamping: knob 87 must stop at 24 and
        // -24, the other three at 100 and 0.
        slider->setValue(1000.0);
        EXPECT_EQ(slider->getValue(), knob.maximum) << knob.id;
        slider->setValue(-1000.0);
        EXPECT_EQ(slider->getValue(), knob.minimum) << knob.id;
        EXPECT_EQ(slider->getTextBoxPosition(), juce::Slider::NoTextBox) << knob.id;
    }
    // Ids just outside 84 to 87, and a negative one, must give null rather than a neighbouring
    // knob.
    for (const int other : {0, 8, 83, 88, -1})
        EXPECT_EQ(panel.getKnob(other), nullptr) << other;
}

TEST_F(DesktopPickerTest, EveryCaptionReadsWholeAndApartFromTheOthers)
{
    ZefExtInSelectorDesktop panel(*processor);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // faults themselves.
    EXPECT_EQ(toolkittest::captionFaults(panel), std::vector<std::string>{});
}

TEST_F(DesktopPickerTest, EveryCaptionOfTheSmallScreenPanelReadsWholeAndApart)
{
    ZefMobileExtInSelectorComponent small(*processor);
    EXPECT_EQ(toolkittest::captionFaults(small), std::vector<std::string>{});
}

TEST_F(DesktopPickerTest, TextsGoThroughTheTranslation)
{
    // The mappings have to be in place before the panel is built, because it translates its texts
    // while constructing. setCurrentMappings takes ownership of the object passed to it.
    juce::LocalisedStrings::setCurrentMappings(
        new juce::LocalisedStrings("language: Test\n\"PCM\" = \"SF\"\n\"IMPORT\" = \"ADD\"\n\"Search\" = \"Find\"\n",
                                   false));
    ZefExtInSelectorDesktop panel(*processor);
    // Dropping the mappings at once keeps them from reaching other tests, even if a check below
    // fails. The panel keeps the texts it was built with.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    EXPECT_EQ(panel.getSourceLabel(2).getText(), "SF");
    EXPECT_EQ(panel.getImportButton().getButtonText(), "ADD");
    EXPECT_EQ(panel.getSearchEditor()->getTextToShowWhenEmpty(), "Find");
    EXPECT_EQ(panel.getSourceLabel(1).getText(), "NOISE") << "no entry: as written";
}

TEST_F(DesktopPickerTest, PaintsTheBackgroundAtHalfSizeCentredInTheViewsArea)
{
    auto& panel = open();
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(32, 376, 832, 368));

    // Calling paint directly leaves the child components out, so the picture behind the lists can
    // be inspected too.
    juce::Image painted(juce::Image::ARGB, 832, 368, true);
    {
        juce::Graphics g(painted);
        panel.paint(g);
    }
    // The 1662 x 736 picture covers (0.5, 0) to (831.5, 368) over the frame colour.
    juce::Image expected(juce::Image::ARGB, 832, 368, true);
    {
        juce::Graphics g(expected);
        g.fillAll(juce::Colour(0xFF323E44));
        juce::Image picture = ZefSourcePickerAssets::desktopBackground();
        ASSERT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 1662, 736));
        // drawImageTransformed takes its opacity from the current colour, so an opaque one is set
        // first.
        g.setColour(juce::Colours::black);
        // Half of 1662 is 831, one pixel less than the area's 832. The shift by 0.5 splits that
        // pixel between both sides, so the outermost columns blend the picture with the frame
        // colour.
        g.drawImageTransformed(picture, juce::AffineTransform::scale(0.5f).translated(0.5f, 0.0f));
    }
    EXPECT_EQ(toolkittest::imageDifference(painted, expected), 0);
    // The lists' black boxes of the picture lie under the lists.
    EXPECT_LT(painted.getPixelAt(144, 200).getBrightness(), 0.1f);
    EXPECT_LT(painted.getPixelAt(556, 200).getBrightness(), 0.1f);
    EXPECT_GT(painted.getPixelAt(100, 20).getBrightness(), 0.5f) << "the light top strip";
}

TEST_F(DesktopPickerTest, ReturnAndEscapeWithoutModifiersCloseAndAreConsumed)
{
    ZefExtInSelectorDesktop panel(*processor);
    const auto shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
               alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        juce::KeyPress key;
        bool consumed;
    };
    const Case cases[] = {
        {juce::KeyPress(juce::KeyPress::returnKey), true},
        {juce::KeyPress(juce::KeyPress::escapeKey), true},
        {juce::KeyPress(juce::KeyPress::returnKey, shift, 0), false},
        {juce::KeyPress(juce::KeyPress::escapeKey, ctrl, 0), false},
        {juce::KeyPress(juce::KeyPress::returnKey, alt, 0), false},
        {juce::KeyPress('a'), false},
        {juce::KeyPress(juce::KeyPress::spaceKey), false},
    };
    // Whether a key is consumed must not depend on a callback being set: without one, Return and
    // Escape still report true and simply call nothing.
    for (const bool withCallback : {false, true})
    {
        int closes = 0;
        panel.onCloseRequested = withCallback ? std::function<void()>([&closes] { ++closes; }) : nullptr;
        for (const auto& c : cases)
        {
            // The count starts again for each key, so a close is credited to the key that caused
            // it.
            closes = 0;
            EXPECT_EQ(panel.keyPressed(c.key), c.consumed) << c.key.getTextDescription() << " " << withCallback;
            EXPECT_EQ(closes, withCallback && c.consumed ? 1 : 0) << c.key.getTextDescription();
        }
    }

    // A real Escape from a focused knob reaches the panel, and the view closes it.
    auto& shown = open();
    // With the focus on a child, the key has to travel up from the knob to the panel, which the
    // direct keyPressed calls above do not cover.
    shown.getKnob(84)->grabKeyboardFocus();
    ASSERT_TRUE(shown.getKnob(84)->hasKeyboardFocus(false));
    window->pressKey(juce::KeyPress(juce::KeyPress::returnKey, shift, 0));
    // Pending messages are handled first, so a close that was merely posted would show up in the
    // next check.
    vlm::test::flushMessages();
    ASSERT_NE(findPicker(), nullptr) << "Shift+Return leaves it";
    window->pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return findPicker() == nullptr; }, 30000));
}

TEST_F(DesktopPickerTest, SourceLabelsBackgroundAndDoubleClick)
{
    auto& panel = open();
    // Starting from 0 makes the later value 1 proof that the click on NOISE chose it.
    setHostParameter(ZefCoreParameters::extSource, 0);
    auto& noise = panel.getSourceLabel(1);
    window->click(noise, noise.getLocalBounds().getCentre());
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return engine().getParameter(ZefCoreParameters::extSource) == 1; }));
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 1);

    separatePresses();
    // (420, 20) is bare background: it lies between the PCM caption, which ends at x = 328, and
    // the TRANSPOSE caption, which starts at 496.
    window->click(panel, {420, 20});
    vlm::test::flushMessages();
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 1) << "the background chooses nothing";
    EXPECT_NE(findPicker(), nullptr);

    separatePresses();
    auto& audio = panel.getSourceLabel(0);
    doubleClick(audio, audio.getLocalBounds().getCentre());
    // The source was 1 before the double-click, so 0 can only come from its presses. The closing
    // of the panel is waited for separately.
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 0) << "the first press chose AUDIO";
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return findPicker() == nullptr; }, 30000))
        << "a double-click on a source label reaches the panel";

    // The first panel has gone, so its reference must not be used any more; a fresh one is opened
    // for the background case.
    auto& again = open();
    separatePresses();
    doubleClick(again, {420, 20});
    EXPECT_TRUE(toolkittest::pumpUntil([this] { return findPicker() == nullptr; }, 30000))
        << "a double-click on the background closes it";
}

TEST_F(DesktopPickerTest, AKnobDragEndsItsOwnGesture)
{
    auto& panel = open();
    // One knob with a range from 0 to 100 and the one that also goes negative, -24 to 24.
    for (const int id : {84, 87})
    {
        GestureCounter counter;
        // The same number serves as knob id, host parameter index and engine parameter index
        // throughout this loop.
        auto& parameter = processor->getHostParameter(id);
        parameter.addListener(&counter);
        auto& knob = *panel.getKnob(id);
        const auto centre = knob.getLocalBounds().getCentre();
        separatePresses();
        window->mouseDown(knob, centre);
        // The drag goes 20 pixels straight up from the centre, and the button is released at that
        // same point.
        window->mouseDrag(knob, centre.translated(0, -20));
        window->mouseUp(knob, centre.translated(0, -20));
        toolkittest::pumpUntil([&] { return counter.ended > 0; });
        // The counter lives only for this round of the loop, so it must be unregistered before it
        // is destroyed.
        parameter.removeListener(&counter);
        EXPECT_EQ(counter.begun, 1) << id;
        EXPECT_EQ(counter.ended, 1) << id;
        EXPECT_EQ(engine().getSelectedParameter(), id);
        // The knob holds a double and the engine an integer, so the knob's value is rounded before
        // they are compared.
        EXPECT_EQ(engine().getParameter(id), juce::roundToInt(knob.getValue())) << id;
    }
    // A slider that is not one of the knobs changes nothing.
    juce::Slider stranger;
    // The stranger gets a value that differs from parameter 84, 51 if that is 50 and otherwise 50,
    // so a mistaken write would be noticed. It is set silently, which leaves the direct calls
    // below as the only notifications.
    stranger.setRange(0, 100, 1);
    const int before = engine().getParameter(84);
    stranger.setValue(before == 50 ? 51 : 50, juce::dontSendNotification);
    panel.sliderValueChanged(&stranger);
    panel.sliderDragEnded(&stranger);
    // A null slider must be ignored as well.
    panel.sliderDragEnded(nullptr);
    EXPECT_EQ(engine().getParameter(84), before);
}

TEST_F(DesktopPickerTest, TheKeyboardPlaysTheInstrumentAndTheDevice)
{
    auto& panel = open();
    auto& keys = panel.getKeyboard();
    // Clicks one key of the on-screen keyboard. Rendering a block first empties the queue of
    // injected MIDI, so what is pending afterwards belongs to this click alone. No block may be
    // rendered between a press and reading that queue.
    const auto press = [&](int note)
    {
        render(*processor, 64); // the next audio block takes what waits

        const auto area = keys.getRectangleForKey(note).toNearestInt();
        // Two pixels above the lower edge is below the black keys, which are shorter, so the click
        // lands on the white key itself.
        const juce::Point<int> where(area.getCentreX(), area.getBottom() - 2);
        window->mouseDown(keys, where);
        window->mouseUp(keys, where);
        toolkittest::pump(10);
    };

    // No device has been chosen yet; the click must reach the instrument on its own.
    press(60);
    ASSERT_NO_FATAL_FAILURE(expectKeyClickPlayed(bytesOf(processor->getPendingInjectedMidi()), 60));

    ASSERT_TRUE(connectDevice());
    // Messages left over from the handshake get time to arrive and are then cleared, so the
    // device's list holds only what the next click sends.
    toolkittest::pump(50);
    device.clearReceived();
    press(64);
    const auto injected = bytesOf(processor->getPendingInjectedMidi());
    ASSERT_EQ(injected.size(), 4u);
    // Sending to the device is waited for, since its messages need not have arrived when the click
    // returns. The wait accepts four or more, and the exact count is checked afterwards so that
    // extras are noticed.
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return r.size() >= 4; }));
    const auto sent = device.getReceived();
    ASSERT_EQ(sent.size(), 4u);
    // The device hears the keyboard's channel OR-ed into the status bytes.
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x91, 64, injected[0][2]}));
    EXPECT_EQ(sent[1], (std::vector<std::uint8_t>{0xb1, 2, 100}));
    // The note-off is the third injected message, index 2, because a controller message follows
    // each note message: value 100 after the note-on and 0 after the note-off.
    EXPECT_EQ(sent[2], (std::vector<std::uint8_t>{0x81, 64, injected[2][2]}));
    EXPECT_EQ(sent[3], (std::vector<std::uint8_t>{0xb1, 2, 0}));

    // A key still held when the panel goes: nothing calls into it afterwards.
    const auto area = keys.getRectangleForKey(67).toNearestInt();
    // There is deliberately no matching mouseUp: the panel has to go while the key is down.
    window->mouseDown(keys, area.getCentre());
    closePicker();
    toolkittest::pumpUntil([this] { return findPicker() == nullptr; });
    EXPECT_EQ(findPicker(), nullptr);
}

TEST_F(DesktopPickerTest, Snapshots)
{
    // A SoundFont preset chosen: its bank and preset rows selected.
    auto& panel = open();
    // The choice is made outside the panel; the tick lets the panel take it up, and the wait below
    // covers the preset list being filled and selected.
    assign("Strings.sf2", 3);
    tick(panel);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return selectedRow(panel.getPresetList()) == 3; }));
    toolkittest::pump(50);
    auto image = toolkittest::snapshot(panel);
    toolkittest::savePreview(image, "DesktopSourcePickerChosen.png");
    // Row positions are relative to the list, while the snapshot covers the whole panel, so the
    // rectangle is converted first.
    const auto row = panel.getLocalArea(panel.getPresetList(), panel.getPresetList()->getRowPosition(3, true));
    // A third of the row in the selection colour is enough, which leaves room for the text drawn
    // over it.
    EXPECT_GT(toolkittest::countPixels(image, row, juce::Colour(0xFF00FFFF)), row.getWidth() * row.getHeight() / 3);
    EXPECT_EQ(selectedRow(panel.getBankList()), 3) << "Strings.sf2 follows Piano.sf2";
}

TEST_F(DesktopPickerTest, SnapshotWhileADownloadRuns)
{
    // In iCloud storage, Piano.sf2 exists only in the cloud and is being
    // fetched: its row is dimmed and shows the spinner.
    processor->setICloudSyncEnabled(true);
    processor->setPresetSaveLocation(1);
    CloudStandInFolders::setDownloadDelay(10000); // outlasts the test
    folders.addCloudOnlyFile("SoundFonts/Piano.sf2", timGm6mb);
    install("Strings.sf2", fluidR3Gs);
    library().rescanSoundFontFolder();
    // The local folder held two files as well: wait for the cloud's.
    ASSERT_TRUE(toolkittest::pumpUntil(
        [this] { return library().getCloudOnlyFiles().contains("Piano.sf2") && library().getInstalledFiles().size() == 2; },
        30000));
    library().startDownload(soundFontFolder().getChildFile("Piano.sf2"));
    ASSERT_TRUE(library().isDownloading("Piano.sf2"));

    auto& panel = open();
    // Strings.sf2 is chosen so that the Piano.sf2 row stays unselected. Selected rows are painted
    // in the same cyan that is counted below, and would otherwise pass for the spinner.
    assign("Strings.sf2", 0);
    tick(panel);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return selectedRow(panel.getPresetList()) == 0; }));
    toolkittest::pump(50);
    const auto image = toolkittest::snapshot(panel);
    toolkittest::savePreview(image, "DesktopSourcePickerDownloading.png");

    auto& banks = *panel.getBankList();
    // Piano.sf2 is row 2, directly above Strings.sf2 in row 3.
    const auto pianoRow = panel.getLocalArea(&banks, banks.getRowPosition(2, true));
    // Moving the left edge to one row height from the right edge leaves a square at the row's
    // right end.
    const auto spinnerSquare = pianoRow.withLeft(pianoRow.getRight() - pianoRow.getHeight());
    EXPECT_GT(toolkittest::countPixels(image, spinnerSquare, juce::Colour(0xFF00FFFF), 40), 0)
        << "the spinner of the running download";
    // Still downloading at this point means the snapshot was taken while the download was running.
    EXPECT_TRUE(library().isDownloading("Piano.sf2"));
}

TEST_F(DesktopPickerTest, AnswersAfterThePanelClosedDoNothing)
{
    // A preset listing on its way.
    auto& panel = open();
    // Row 3 is Strings.sf2. Clicking it asks for its presets, and the panel is closed before the
    // answer is waited for.
    clickRow(*panel.getBankList(), 3);
    closePicker();
    // Messages run on so that a late answer can arrive. There is no value to compare here: the
    // answer must simply not touch the panel that is gone.
    toolkittest::pump(500);

    // An import chosen after the panel went.
    std::function<void(juce::URL)> late;
    ZefExtInSelector::setChooserStandIn([&late](const juce::String&, const juce::String&,
                                                std::function<void(juce::URL)> done) { late = std::move(done); });
    auto& again = open();
    again.getImportButton().triggerClick();
    // The click is delivered through the message loop, so the callback is waited for before the
    // panel is closed.
    ASSERT_TRUE(toolkittest::pumpUntil([&late] { return late != nullptr; }, 30000));
    closePicker();
    // The answer comes only now, after the close, with a real sound font, so an import that went
    // ahead would have a valid file to work on.
    late(juce::URL(fluidR3Gs));
    toolkittest::pump(500);
    EXPECT_EQ(library().getInstalledFiles().size(), 2) << "nothing imported for a panel that is gone";
    EXPECT_EQ(findPicker(), nullptr);
}
