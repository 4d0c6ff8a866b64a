// The EXT SRC combo: the guard between clicks, the picker it opens and
// closes, its own source and preset menus, their choices, the import, and
// answers that come after the combo or its view have gone.

#include "tests/support/gui/PopupMenuClicks.h"
#include "tests/ui/programs/DesktopSourcePickerFixture.h"
#include "ui/editors/ZefExtSrcCombo.h"
#include "ui/toolkit/ZefFileChooser.h"

using namespace vlm::test;

namespace
{
/** A view holding one registered EXT SRC combo, as the desktop view places
    it, with the desktop picker area or none. */
class ComboTestView : public ZefMobileEditorBase
{
public:
    ComboTestView(ZEFAudioProcessor& processor, bool withPickerArea)
        : ZefMobileEditorBase(processor, 0), hasPickerArea(withPickerArea)
    {
        setSize(880, 760);
        addAndMakeVisible(combo);
        combo.setEditableText(false);
        combo.setJustificationType(juce::Justification::centredLeft);
        combo.setBounds(160, 288, 64, 24);
        addParameterCombo(&combo, ZefCoreParameters::extSource);
        finishInitialisation();
    }

    // Closes the picker while the combo and this class's overrides still exist; once the base
    // destructor runs, the combo is destroyed and virtual calls no longer reach this class.
    ~ComboTestView() override { showExtSrcPicker(false); }

    juce::Rectangle<int> getExtSrcPickerBounds() override
    {
        return hasPickerArea ? juce::Rectangle<int>(32, 376, 832, 368) : juce::Rectangle<int>();
    }
    std::unique_ptr<juce::Component> createExtSrcPicker(ZEFAudioProcessor& owner) override
    {
        return std::make_unique<ZefExtInSelectorDesktop>(owner);
    }

    const bool hasPickerArea;
    ZefExtSrcCombo combo;
};

using Items = std::vector<std::tuple<int, juce::String, bool, bool>>; // id, text, enabled, ticked

/** A menu's items with separators as id 0 and text "-". */
Items itemsOf(const ShownMenu& menu)
{
    // Separators get a fixed id, text and enabled state, so expected lists can write them as {0,
    // "-", false, false}. The tick is copied as it is, so a ticked separator would still fail a
    // comparison.
    Items items;
    for (const auto& item : menu.items)
        items.emplace_back(item.separator ? 0 : item.id, item.separator ? juce::String("-") : item.text,
                           item.separator ? false : item.enabled, item.ticked);
    return items;
}

// Puts a ComboTestView into the test window and plays the user: it clicks the combo, waits for
// `menus` to grow and calls the answer stored with the last menu. As menus are recorded, a test
// can answer one late, twice or after the view has gone.
class ExtSrcComboTest : public DesktopPickerTest
{
protected:
    void SetUp() override
    {
        DesktopPickerTest::SetUp();
        ZefPopupMenuSeam::setDismissStandIn([this] { ++dismissals; });
    }

    void TearDown() override
    {
        ZefPopupMenuSeam::setDismissStandIn({});
        ZefFileChooser::setResponder({});
        DesktopPickerTest::TearDown();
    }

    // Replaces the current view. The static_cast here and in combo() is unchecked and relies on
    // `view` being filled through this method.
    ComboTestView& openView(bool withPickerArea)
    {
        view = std::make_unique<ComboTestView>(*processor, withPickerArea);
        window->content().addAndMakeVisible(*view);
        view->setTopLeftPosition(0, 0);
        return static_cast<ComboTestView&>(*view);
    }

    ZefExtSrcCombo& combo() { return static_cast<ComboTestView&>(*view).combo; }

    /** A real click on the combo; the framework asks it later. */
    void clickCombo()
    {
        window->click(combo(), combo().getLocalBounds().getCentre());
    }

    /** Clicks the combo once its guard has passed and waits for a menu. */
    bool openSourceMenu()
    {
        const auto shown = menus.size();
        // Waits out the guard of the previous click with 20 ms to spare; a click inside it would
        // be ignored and the wait below would time out.
        toolkittest::pump(ZefExtSrcCombo::popupRequestGapMs + 20);
        clickCombo();
        return toolkittest::pumpUntil([&] { return menus.size() > shown; }, 30000);
    }

    void answer(int id)
    {
        ASSERT_FALSE(menus.empty());
        // The callback is copied because an answer may record another menu at once. Growing
        // `menus` can move its elements, and the function would then be destroyed while it runs.
        auto callback = menus.back().answer;
        callback(id);
    }

    /** Opens the preset menu of the file item with that id and waits for the
        presets to replace the placeholder. */
    bool openPresetMenu(int fileItem)
    {
        if (!openSourceMenu())
            return false;
        // Counted with the source menu already recorded, so two more are due: the placeholder,
        // then the list that replaces it.
        const auto shown = menus.size();
        answer(fileItem);
        return toolkittest::pumpUntil([&] { return menus.size() >= shown + 2; });
    }

    int dismissals = 0;
};
} // namespace

TEST(ExtSrcComboGuard, WrappingArithmetic)
{
    struct Case
    {
        juce::uint32 now, last;
        bool within;
    };
    // The difference is taken modulo 2^32, so it survives the counter's wrap. From 0xFFFFFFF0 to 5
    // is 16 + 5 = 21 ms, inside the guard; to 234 it is 16 + 234 = 250 ms, already outside. The
    // limit itself is not guarded: 249 is within, 250 is not.
    const Case cases[] = {
        {1000, 1000, true},       {1249, 1000, true},       {1250, 1000, false},        {5000, 1000, false},
        {5, 0xFFFFFFF0u, true},   {234, 0xFFFFFFF0u, false}, {0, 0xFFFFFF10u, true},   {0, 0xFFFFFF06u, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZefExtSrcCombo::isWithinGuard(c.now, c.last), c.within) << c.now << " after " << c.last;
}

TEST_F(ExtSrcComboTest, ClicksWithin250MsOfTheLastAcceptedOneAreIgnored)
{
    openView(false);
    // The moment of acceptance is not known exactly, so it is bracketed: `before` is read ahead of
    // the click, `acceptedBy` once its menu is there. Less than the gap since `before` puts a
    // click inside the guard; more than the gap since `acceptedBy` puts it outside the first
    // click's guard.
    const auto before = juce::Time::getMillisecondCounter();
    clickCombo();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return menus.size() == 1; }, 30000));
    const auto acceptedBy = juce::Time::getMillisecondCounter();

    toolkittest::pump(100);
    clickCombo();
    toolkittest::pump(20);
    // Only decidable while the machine kept to the timing.
    if (juce::Time::getMillisecondCounter() - before < ZefExtSrcCombo::popupRequestGapMs)
    {
        EXPECT_EQ(menus.size(), 1u) << "100 ms after the first";
    }

    while (juce::Time::getMillisecondCounter() - acceptedBy < ZefExtSrcCombo::popupRequestGapMs + 10)
        toolkittest::pump(10);
    // Read again because on a slow machine the second click may have been accepted and have
    // recorded a menu of its own.
    const auto shown = menus.size();
    clickCombo();
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return menus.size() == shown + 1; }, 30000))
        << "250 ms or more after the last accepted one";
}

TEST_F(ExtSrcComboTest, WithAPickerAreaItOpensAndClosesThePickerAndShowsNoMenu)
{
    auto& shownView = openView(true);
    EXPECT_EQ(combo().ownerEditor.getComponent(), &shownView);
    clickCombo();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return shownView.isExtSrcPickerOpen(); }, 30000));
    EXPECT_NE(findPicker(), nullptr);
    EXPECT_EQ(findPicker()->getBounds(), juce::Rectangle<int>(32, 376, 832, 368));
    toolkittest::pump(ZefExtSrcCombo::popupRequestGapMs + 20);
    clickCombo();
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return !shownView.isExtSrcPickerOpen(); }, 30000));
    toolkittest::pump(ZefExtSrcCombo::popupRequestGapMs + 20);
    clickCombo();
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return shownView.isExtSrcPickerOpen(); }, 30000)) << "and again";
    EXPECT_TRUE(menus.empty());
    // JUCE marks a combo box's popup as active before asking for it and ignores further clicks
    // until the mark is cleared. Opening the picker must therefore clear it, which the second and
    // third clicks depend on too.
    EXPECT_FALSE(combo().isPopupActive());
}

TEST_F(ExtSrcComboTest, AnUnattachedComboShowsTheFrameworksList)
{
    ZefExtSrcCombo plain;
    plain.addItem("A", 1);
    plain.addItem("B", 2);
    window->content().addAndMakeVisible(plain);
    plain.setBounds(10, 10, 80, 24);
    window->click(plain, plain.getLocalBounds().getCentre());
    EXPECT_TRUE(toolkittest::pumpUntil([] { return toolkittest::findPopupMenuItem("B") != nullptr; }, 30000));
    EXPECT_TRUE(menus.empty());
    // The popup belongs to a local combo, so it is closed and pending messages are run before
    // `plain` goes out of scope.
    juce::PopupMenu::dismissAllActiveMenus();
    toolkittest::pump(50);
}

TEST_F(ExtSrcComboTest, SourceAndPresetMenusTickTheAssignment)
{
    openView(false);
    assign("Piano.sf2", 3);
    ASSERT_TRUE(openSourceMenu());
    // Ids count the entries that can be chosen and skip the separators, which puts the first file
    // at 4 and the second at 5. Other tests in this class answer with these numbers.
    EXPECT_EQ(itemsOf(menus.back()), (Items{{1, "INPUT", true, false},
                                            {2, "NOISE", true, false},
                                            {0, "-", false, false},
                                            {3, "Import...", true, false},
                                            {0, "-", false, false},
                                            {4, "Piano", true, true},
                                            {5, "Strings", true, false}}));

    // The file's presets replace the placeholder.
    const auto shown = menus.size();
    // The placeholder is recorded inside this call, before any message is pumped; the presets
    // follow later as a further menu.
    answer(4);
    ASSERT_EQ(menus.size(), shown + 1) << "the placeholder at once";
    EXPECT_EQ(itemsOf(menus.back()), (Items{{1, "< Back", true, false},
                                            {0, "-", false, false},
                                            {ZefExtSrcCombo::loadingItemId, "Loading...", false, false}}));
    // One below the largest int, which keeps it clear of the ids counted up from 1 for real
    // entries.
    EXPECT_EQ(ZefExtSrcCombo::loadingItemId, 2147483646);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return menus.size() == shown + 2; }));
    EXPECT_EQ(dismissals, 1) << "the placeholder goes";
    const auto presets = itemsOf(menus.back());
    ASSERT_GT(presets.size(), 10u);
    EXPECT_EQ(presets[0], (Items::value_type{1, "< Back", true, false}));
    EXPECT_EQ(std::get<1>(presets[1]), "-");
    int ticked = 0;
    for (size_t i = 2; i < presets.size(); ++i)
        if (std::get<3>(presets[i]))
        {
            ++ticked;
            // An id is the entry's position in getMenuEntries() plus one, so id 1 is entry 0. The
            // entries describe the menu shown last.
            const auto& entry = combo().getMenuEntries()[static_cast<size_t>(std::get<0>(presets[i]) - 1)];
            EXPECT_EQ(entry.kind, ZefExtSrcCombo::MenuEntry::Kind::preset);
            EXPECT_EQ(entry.file, "Piano.sf2");
            EXPECT_EQ(entry.preset, 3);
        }
    EXPECT_EQ(ticked, 1);

    // With NOISE, only NOISE is ticked; the assignment stays.
    setHostParameter(ZefCoreParameters::extSource, 1);
    ASSERT_TRUE(openSourceMenu());
    int tickedTexts = 0;
    for (const auto& [id, text, enabled, isTicked] : itemsOf(menus.back()))
        if (isTicked)
        {
            ++tickedTexts;
            EXPECT_EQ(text, "NOISE");
        }
    EXPECT_EQ(tickedTexts, 1);
    EXPECT_EQ(library().getProgramAssignment(processor->getCurrentProgram()).file, "Piano.sf2");
}

TEST_F(ExtSrcComboTest, WithoutSoundFontsNoSecondSeparatorAndAnEmptyFileHasNoPresets)
{
    openView(false);
    ASSERT_TRUE(openSourceMenu());
    ASSERT_EQ(menus.back().items.size(), 7u);
    // Entry 4 has id 5, which is Strings. It is copied because the next source menu brings new
    // entries.
    const auto stale = combo().getMenuEntries()[4];

    for (const auto& file : library().getInstalledFiles())
        ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(waitForFiles(0));
    setHostParameter(ZefCoreParameters::extSource, 1);
    ASSERT_TRUE(openSourceMenu());
    EXPECT_EQ(itemsOf(menus.back()), (Items{{1, "INPUT", true, false},
                                            {2, "NOISE", true, true},
                                            {0, "-", false, false},
                                            {3, "Import...", true, false}}));

    // A file gone from the list before its presets are asked for.
    const auto shown = menus.size();
    // Called directly, since the menu no longer has an item for the file. The placeholder still
    // comes first, so two menus are expected even though there is nothing to list.
    combo().showPresetMenu(stale.file);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return menus.size() == shown + 2; }));
    EXPECT_EQ(itemsOf(menus.back()), (Items{{1, "< Back", true, false},
                                            {0, "-", false, false},
                                            {ZefExtSrcCombo::noPresetsItemId, "(no presets)", false, false}}));
}

TEST_F(ExtSrcComboTest, BackDropsTheLatePresetListAndANewerRequestIsNotLost)
{
    openView(false);
    ASSERT_TRUE(openSourceMenu());
    const auto shown = menus.size();
    // Item 4 records the placeholder, and the next answer goes to that placeholder, whose "< Back"
    // records the source menu again: two more menus with no message pumped in between.
    answer(4);
    answer(1); // "< Back" on the placeholder, before the presets came
    ASSERT_EQ(menus.size(), shown + 2);
    const auto sourceMenu = itemsOf(menus.back());
    EXPECT_EQ(std::get<1>(sourceMenu[0]), "INPUT");
    // Gives the abandoned listing time to arrive; it must neither add a menu nor dismiss the
    // source menu the user has gone back to.
    toolkittest::pump(1000);
    EXPECT_EQ(menus.size(), shown + 2) << "the late list is dropped";
    EXPECT_EQ(dismissals, 0);

    // The same when the user closes the placeholder.
    answer(4);
    // 0 is what JUCE reports for a menu closed without a choice. The placeholder was the third
    // menu since `shown`, and nothing may follow it.
    answer(0);
    toolkittest::pump(1000);
    EXPECT_EQ(menus.size(), shown + 3) << "no preset menu after the placeholder was closed";
    combo().showSourceMenu();

    // Another listing asked of the library at once drops the combo's while it
    // still waits; the combo asks again rather than loading for ever.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const auto before = menus.size();
        answer(5);
        // Asked right after the combo's own request, for another file and with a callback that
        // ignores the result. Whether the combo's request is still waiting then depends on timing,
        // which is why several rounds are run.
        library().listPresetNamesAsync({soundFontFolder().getChildFile("Piano.sf2")}, [](auto) {});
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return menus.size() == before + 2; }, 10000)) << attempt;
        EXPECT_GT(menus.back().items.size(), 10u);
        answer(1);
    }
}

TEST_F(ExtSrcComboTest, ChoicesChangeTheProgramAndTheDevice)
{
    openView(false);
    ASSERT_TRUE(connectDevice());
    assign("Piano.sf2", 3);
    // Lets whatever the assignment sends reach the device before its record is cleared, so that
    // the message awaited below comes from choosing INPUT.
    toolkittest::pump(50);
    device.clearReceived();

    ASSERT_TRUE(openSourceMenu());
    answer(1);
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 0);
    EXPECT_EQ(library().getProgramAssignment(processor->getCurrentProgram()).file, "Piano.sf2")
        << "INPUT keeps the assignment";
    ASSERT_TRUE(device.waitForReceived([](auto& r) { return !r.empty(); }));

    ASSERT_TRUE(openSourceMenu());
    answer(2);
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 1);

    ASSERT_TRUE(openPresetMenu(5));
    const auto& entries = combo().getMenuEntries();
    ASSERT_GT(entries.size(), 3u);
    EXPECT_EQ(entries[2].kind, ZefExtSrcCombo::MenuEntry::Kind::preset);
    // Id 3 selects entries[2]. Choosing a preset opens no further menu, so the reference still
    // describes the same list when the assignment is compared with it.
    answer(3);
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 2);
    const auto assignment = library().getProgramAssignment(processor->getCurrentProgram());
    EXPECT_EQ(assignment.file, "Strings.sf2");
    EXPECT_EQ(assignment.preset, entries[2].preset);

    // Ids without an entry and dismissals change nothing.
    answer(ZefExtSrcCombo::loadingItemId);
    answer(0);
    answer(-1);
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 2);
}

TEST_F(ExtSrcComboTest, ImportRescansWhateverTheOutcomeAndReportsAFailure)
{
    openView(false);
    juce::String title, patterns;
    juce::URL chosen;
    ZefFileChooser::setResponder(
        [&](const ZefFileChooser::Request& request, ZefFileChooser::Answer answerChooser)
        {
            title = request.title;
            patterns = request.patterns;
            // The answer is posted, so it reaches the combo after the request has returned.
            // `chosen` is copied at that moment: setting it later affects the next import, not one
            // under way.
            juce::MessageManager::callAsync([answerChooser, chosen] { answerChooser(chosen); });
        });

    // Cancelled: nothing.
    ASSERT_TRUE(openSourceMenu());
    // `chosen` is still an empty URL here, which stands for a cancelled chooser.
    answer(3);
    toolkittest::pumpUntil([&] { return title == "Import SoundFont"; });
    EXPECT_EQ(title, "Import SoundFont");
    EXPECT_EQ(patterns, "*.sf2;*.dls");
    EXPECT_EQ(library().getInstalledFiles().size(), 2);

    // A file the library rejects: the alert, and the folder is read again
    // (a file put there meanwhile appears).
    const auto scratch = folders.scratch();
    scratch.createDirectory();
    const auto bad = scratch.getChildFile("Broken.sf2");
    bad.replaceWithText("not a SoundFont");
    chosen = juce::URL(bad);
    // This file alone turns two installed files into three, since the broken one is not taken
    // over, so the count below shows that the folder was read again after the failure.
    install("Later.sf2", timGm6mb);
    ASSERT_TRUE(openSourceMenu());
    answer(3);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return alertOver(window->content()) != nullptr; },
                                       30000));
    auto* alert = alertOver(window->content());
    EXPECT_EQ(alert->getTitleLabel().getText(), "Import failed");
    EXPECT_TRUE(alert->getMessageLabel().getText().isNotEmpty()) << "the library's reason";
    alert->getButton(1).triggerClick();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return alertOver(window->content()) == nullptr; }, 30000));
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return library().getInstalledFiles().size() == 3; }));

    // A good one is listed.
    chosen = juce::URL(fluidR3Gs);
    ASSERT_TRUE(openSourceMenu());
    answer(3);
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return library().getInstalledFiles().size() == 4; }));
}

TEST_F(ExtSrcComboTest, ARealPopupIsAnsweredAndThePlaceholderMakesWayForThePresets)
{
    ZefPopupMenuSeam::setStandIn({});
    openView(false);
    assign("Piano.sf2", 3);
    setHostParameter(ZefCoreParameters::extSource, 0);
    clickCombo();
    ASSERT_TRUE(toolkittest::pumpUntil([] { return toolkittest::findPopupMenuItem("NOISE") != nullptr; }, 30000));
    ASSERT_TRUE(toolkittest::clickPopupMenuItem("NOISE"));
    EXPECT_TRUE(toolkittest::pumpUntil(
        [&] { return engine().getParameter(ZefCoreParameters::extSource) == 1; }, 30000));

    toolkittest::pump(ZefExtSrcCombo::popupRequestGapMs + 20);
    clickCombo();
    ASSERT_TRUE(toolkittest::pumpUntil([] { return toolkittest::findPopupMenuItem("Piano") != nullptr; }, 30000));
    ASSERT_TRUE(toolkittest::clickPopupMenuItem("Piano"));
    // "< Back" stands in both the placeholder and the preset menu, so finding it proves nothing by
    // itself; "Loading..." must be gone as well.
    ASSERT_TRUE(toolkittest::pumpUntil([] { return toolkittest::findPopupMenuItem("< Back") != nullptr
                                                   && toolkittest::findPopupMenuItem("Loading...") == nullptr; },
                                       30000))
        << "the presets take the placeholder's place";
    toolkittest::pump(100);
    EXPECT_EQ(toolkittest::findPopupMenuItem("Loading..."), nullptr) << "no placeholder left behind";
    ASSERT_TRUE(toolkittest::clickPopupMenuItem("< Back"));
    EXPECT_TRUE(toolkittest::pumpUntil([] { return toolkittest::findPopupMenuItem("INPUT") != nullptr; }, 30000));
    juce::PopupMenu::dismissAllActiveMenus();
    toolkittest::pump(50);
}

TEST_F(ExtSrcComboTest, AnswersAfterTheComboOrItsViewWentDoNothing)
{
    // The import test shows that this file is accepted, so if it does not turn up below, the
    // reason is the missing view and not the file.
    juce::URL chosen(fluidR3Gs);
    std::vector<ZefFileChooser::Answer> chooserAnswers;
    ZefFileChooser::setResponder([&](const ZefFileChooser::Request&, ZefFileChooser::Answer a)
                                 { chooserAnswers.push_back(std::move(a)); });

    // A menu answered after the view went.
    openView(false);
    ASSERT_TRUE(openSourceMenu());
    // Taken before the view goes. The id 2 given afterwards is NOISE, which would set the source
    // to 1 if the combo still acted on it.
    auto late = menus.back().answer;
    view.reset();
    late(2);
    EXPECT_NE(engine().getParameter(ZefCoreParameters::extSource), 1);

    // A preset list that arrives after the view went.
    openView(false);
    ASSERT_TRUE(openSourceMenu());
    const auto shown = menus.size();
    answer(4);
    view.reset();
    toolkittest::pump(1000);
    EXPECT_EQ(menus.size(), shown + 1);

    // A chooser answered after the view went.
    openView(false);
    ASSERT_TRUE(openSourceMenu());
    answer(3);
    ASSERT_EQ(chooserAnswers.size(), 1u);
    view.reset();
    chooserAnswers.back()(chosen);
    toolkittest::pump(500);
    EXPECT_EQ(library().getInstalledFiles().size(), 2);

    // An import that ends after the view went: the library still copies,
    // nothing answers into the view.
    openView(false);
    ASSERT_TRUE(openSourceMenu());
    answer(3);
    ASSERT_EQ(chooserAnswers.size(), 2u);
    // Nothing in this test creates that file, so the import cannot succeed, and with a living view
    // the failure would raise the alert. The view goes before any message is pumped, so the
    // outcome has nowhere to appear.
    chooserAnswers.back()(juce::URL(soundFontFolder().getSiblingFile("missing.sf2")));
    view.reset();
    toolkittest::pump(500);
    EXPECT_EQ(alertOver(window->content()), nullptr);

    // The same with the picker: the combo closes it, then goes with its view.
    auto& withPicker = openView(true);
    clickCombo();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return withPicker.isExtSrcPickerOpen(); }, 30000));
    // Destroys the view with its picker open; the view's destructor closes it, and the pump
    // afterwards runs messages still queued.
    view.reset();
    toolkittest::pump(300);
}
