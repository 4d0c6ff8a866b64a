// The source picker's commands: source buttons, the long press and the menu
// of a SoundFont row, deletion, import, answers that come after the picker
// closed, and what the panel looks like.

#include "soundfont/library/ZefSoundFontImporter.h"
#include "tests/ui/programs/SourcePickerFixture.h"
#include "ui/programs/ZefMobileExtInSelectorComponent.h"

#include <cstdlib>

using namespace vlm::test;

namespace
{
class MobilePickerCommandsTest : public SourcePickerTest<ZefMobileExtInSelectorComponent>
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        toolkittest::pump(50);
        SourcePickerTest::TearDown();
    }

    void SetUp() override
    {
        SourcePickerTest::SetUp();
        install("Piano.sf2", timGm6mb);
        install("Strings.sf2", fluidR3Gs);
        ASSERT_TRUE(waitForFiles(2));
    }

    /** Answers the last menu shown with the item. */
    void answerMenu(int id)
    {
        ASSERT_FALSE(menus.empty());
        auto answer = menus.back().answer;
        answer(id);
        vlm::test::flushMessages();
    }

    /** Deletes Piano.sf2 through its row's menu and the confirmation's Yes. */
    q7juce::Q7AlertComponent* askToDeletePiano(ZefMobileExtInSelectorComponent& picker)
    {
        separatePresses();
        menus.clear();
        clickRow(*picker.getBankList(), pianoRow, -1, juce::ModifierKeys::rightButtonModifier);
        if (menus.size() != 1)
            return nullptr;
        answerMenu(ZefExtInSelector::deleteMenuItem);
        return alertOver(picker);
    }

    /** Imports a file through the chooser stand-in; the URL goes to the
        picker when answer() runs. */
    void chooseForImport(const juce::URL& url)
    {
        ZefExtInSelector::setChooserStandIn(
            [this, url](const juce::String& title, const juce::String& patterns, std::function<void(juce::URL)> done)
            {
                chooserTitle = title;
                chooserPatterns = patterns;
                answer = [done, url] { done(url); };
            });
    }

    /** Runs the message loop until a long press begun at pressedMs would
        have opened its menu: the press has lasted the hold time, and then a
        timer of that length has fired, which the framework runs after any
        timer the press started (it fires them in the order they fall due).
        The checkpoint for a check that no menu came. */
    void pumpPastLongPress(juce::uint32 pressedMs)
    {
        ASSERT_TRUE(toolkittest::pumpUntil(
            [pressedMs] { return juce::Time::getMillisecondCounter() - pressedMs >= holdMs; }));
        ASSERT_TRUE(vlm::test::pumpUntilTimersDue(ZefExtInSelector::longPressMs));
    }

    static constexpr auto holdMs = static_cast<juce::uint32>(ZefExtInSelector::longPressMs);
    static constexpr int pianoRow = 2, stringsRow = 3;
    /** Two presses in a row on one place are a double-click, which closes
        the picker: a click on the window's empty corner keeps them apart. */
    void separatePresses() { window->click(window->content(), {880, 780}); }
    juce::String chooserTitle, chooserPatterns;
    std::function<void()> answer;
};

bool isImmutableSupported(const juce::File& file)
{
    const auto command = "chattr +i '" + file.getFullPathName() + "' 2>/dev/null";
    return std::system(command.toRawUTF8()) == 0;
}

void makeMutable(const juce::File& file)
{
    const auto command = "chattr -i '" + file.getFullPathName() + "' 2>/dev/null";
    [[maybe_unused]] const int result = std::system(command.toRawUTF8());
}
} // namespace

TEST_F(MobilePickerCommandsTest, SourceButtonsSetExtSrcAndLetTheBankFollowAgain)
{
    auto& picker = open();
    clickRow(*picker.getBankList(), stringsRow);
    EXPECT_TRUE(picker.isBankChosenByUser());
    processor->getPendingInjectedMidi();

    // A press on the label "NOISE".
    clickOn(*window, picker.getSourceLabel(1));
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 1);
    EXPECT_FALSE(picker.isBankChosenByUser());
    EXPECT_EQ(picker.getSourceLed(1).getValue(), 1.0f);
    EXPECT_GT(processor->getPendingInjectedMidi().getNumEvents(), 0);

    // PCM's LED without an assigned SoundFont: SOUNDFONT, and no bank.
    clickOn(*window, picker.getSourceLed(2));
    EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 2);
    EXPECT_EQ(selectedRow(picker.getBankList()), -1);
    EXPECT_EQ(picker.getSourceLed(2).getValue(), 1.0f);
    EXPECT_EQ(picker.getSourceLed(1).getValue(), 0.0f);

    // The list headings are no source buttons.
    for (auto* heading : {&picker.getBankLabel(), &picker.getPresetLabel()})
    {
        clickOn(*window, *heading);
        EXPECT_EQ(engine().getParameter(ZefCoreParameters::extSource), 2);
    }
    // The LEDs follow the parameter only through the synchronisation.
    setHostParameter(ZefCoreParameters::extSource, 0);
    EXPECT_EQ(picker.getSourceLed(2).getValue(), 1.0f);
    tick(picker);
    EXPECT_EQ(picker.getSourceLed(0).getValue(), 1.0f);
}

TEST_F(MobilePickerCommandsTest, LongPressAndPopupPressOpenTheMenuOfSoundFontRowsOnly)
{
    auto& picker = open();
    auto& banks = *picker.getBankList();

    // Held 600 ms without moving: the menu of that row, over the row, and
    // not before. The message thread is busy just before the press, as on a
    // loaded machine: the framework then starts the press's timer short (it
    // charges a new timer with the time since its timer thread last woke),
    // which must not shorten the press.
    const auto piano = rowCentre(banks, pianoRow);
    juce::Thread::sleep(250);
    auto pressed = juce::Time::getMillisecondCounter();
    window->mouseDown(banks, piano);
    ASSERT_TRUE(toolkittest::pumpUntil([this] { return !menus.empty(); }, 30000));
    window->mouseUp(banks, piano);
    EXPECT_GE(menus[0].shownAtMs - pressed, holdMs)
        << "the menu came before the press had lasted the hold time";
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].items.size(), 1u);
    EXPECT_EQ(menus[0].items[0].id, 1);
    EXPECT_EQ(menus[0].items[0].text, "Delete \"Piano\"");
    EXPECT_TRUE(menus[0].items[0].enabled);
    EXPECT_EQ(menus[0].targetArea, banks.localAreaToGlobal(banks.getRowPosition(pianoRow, true)));
    EXPECT_EQ(selectedRow(&banks), pianoRow);

    // Released early, or dragged more than 8 pixels: nothing. The release and
    // the drag come before the message loop runs again, so before the hold
    // time however slow the machine.
    separatePresses();
    pressed = juce::Time::getMillisecondCounter();
    window->mouseDown(banks, piano);
    window->mouseUp(banks, piano);
    pumpPastLongPress(pressed);
    separatePresses();
    pressed = juce::Time::getMillisecondCounter();
    window->mouseDown(banks, piano);
    window->mouseDrag(banks, piano.translated(9, 0));
    pumpPastLongPress(pressed);
    window->mouseUp(banks, piano.translated(9, 0));
    vlm::test::flushMessages();
    EXPECT_EQ(menus.size(), 1u);

    // A drag of 8 pixels keeps the press.
    separatePresses();
    pressed = juce::Time::getMillisecondCounter();
    window->mouseDown(banks, piano);
    window->mouseDrag(banks, piano.translated(8, 0));
    ASSERT_TRUE(toolkittest::pumpUntil([this] { return menus.size() == 2; }, 30000));
    window->mouseUp(banks, piano.translated(8, 0));
    EXPECT_GE(menus[1].shownAtMs - pressed, holdMs);

    // Right button, or Control with the left: at once.
    separatePresses();
    clickRow(banks, stringsRow, -1, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus.back().items[0].text, "Delete \"Strings\"");
    separatePresses();
    clickRow(banks, pianoRow, -1,
             juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(menus.size(), 4u);

    // Never on "[All]" or "[Favorite]".
    for (const int row : {0, 1})
    {
        separatePresses();
        clickRow(banks, row, -1, juce::ModifierKeys::rightButtonModifier);
        separatePresses();
        const auto at = rowCentre(banks, row);
        pressed = juce::Time::getMillisecondCounter();
        window->mouseDown(banks, at);
        pumpPastLongPress(pressed);
        window->mouseUp(banks, at);
    }
    EXPECT_EQ(menus.size(), 4u);
}

TEST_F(MobilePickerCommandsTest, TheRealMenuDeletesAfterConfirmation)
{
    ZefPopupMenuSeam::setStandIn({});
    library().toggleFavorite("Piano.sf2", 1);
    library().toggleFavorite("Strings.sf2", 2);
    auto& picker = open();
    auto& banks = *picker.getBankList();
    clickRow(banks, pianoRow);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));

    separatePresses();
    clickRow(banks, pianoRow, -1, juce::ModifierKeys::rightButtonModifier);
    // The menu's window: the desktop's newest window other than the test's.
    juce::Component* menuWindow = nullptr;
    ASSERT_TRUE(toolkittest::pumpUntil(
        [&]
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = desktop.getNumComponents(); --i >= 0;)
                if (auto* c = desktop.getComponent(i); c != &window->content() && c->isShowing())
                    menuWindow = c;
            return menuWindow != nullptr;
        }));
    // Its only item chosen with the keys, through the menu window's own peer
    // (the menu ignores input in its first moments).
    toolkittest::pump(300);
    auto* peer = menuWindow->getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    toolkittest::pump(20);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    q7juce::Q7AlertComponent* alert = nullptr;
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return (alert = alertOver(picker)) != nullptr; }));
    EXPECT_EQ(alert->getTitleLabel().getText(), "Confirmation");
    EXPECT_EQ(alert->getMessageLabel().getText(), "Are you ok to delete this SoundFont?\nPiano");

    clickOn(*window, alert->getButton(1));
    ASSERT_TRUE(toolkittest::pumpUntil([&] {
        return !soundFontFolder().getChildFile("Piano.sf2").exists() && picker.getBankList()->getModel()->getNumRows() == 3 &&
               picker.getPresetList()->getModel()->getNumRows() == 0;
    }));
    EXPECT_FALSE(soundFontFolder().getChildFile("Piano.sf2").exists());
    EXPECT_FALSE(library().isFavorite("Piano.sf2", 1));
    EXPECT_TRUE(library().isFavorite("Strings.sf2", 2));
    EXPECT_EQ(picker.getBankList()->getModel()->getNumRows(), 3);
    EXPECT_EQ(picker.getSelectedBank(), "");
    EXPECT_EQ(selectedRow(picker.getBankList()), -1);
    EXPECT_EQ(picker.getPresetList()->getModel()->getNumRows(), 0);
    // The favourites file lost the deleted file's preset and kept the other.
    const auto favorites = library().getFavoritesFile().loadFileAsString();
    EXPECT_FALSE(favorites.contains("Piano.sf2")) << favorites;
    EXPECT_TRUE(favorites.contains("Strings.sf2")) << favorites;
}

TEST_F(MobilePickerCommandsTest, DeleteAnswers)
{
    auto& picker = open();
    clickRow(*picker.getBankList(), stringsRow);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));
    const int stringsPresets = picker.getVisiblePresets().size();
    const auto piano = soundFontFolder().getChildFile("Piano.sf2");

    // "No" keeps everything.
    auto* alert = askToDeletePiano(picker);
    ASSERT_NE(alert, nullptr);
    clickOn(*window, alert->getButton(2));
    vlm::test::flushMessages();
    EXPECT_TRUE(piano.existsAsFile());
    EXPECT_EQ(picker.getBankFiles().size(), 2);

    struct Case
    {
        const char* what;
        std::function<bool()> arrange;
        juce::String message;
    };
    const Case cases[] = {
        {"vanished", [&] { return piano.deleteFile(); }, "SoundFont not found"},
        {"immutable", [&] { return install("Piano.sf2", timGm6mb).existsAsFile() && isImmutableSupported(piano); },
         "Could not delete Piano.sf2"},
    };
    for (const auto& c : cases)
    {
        alert = askToDeletePiano(picker);
        ASSERT_NE(alert, nullptr) << c.what;
        menus.clear();
        if (!c.arrange())
        {
            makeMutable(piano);
            alert->close();
            toolkittest::pump(30);
            std::cout << "(the file system takes no immutable flag: " << c.what << " not tried)" << std::endl;
            continue;
        }
        // The press that opened the menu chose Piano's row, as any press does.
        const auto bankBefore = picker.getSelectedBank();
        toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); });
        const auto presetsBefore = picker.getVisiblePresets().size();
        clickOn(*window, alert->getButton(1));
        toolkittest::pumpUntil(
            [&] { return alertOver(picker) != nullptr && alertOver(picker)->getTitleLabel().getText() == "Delete failed"; });
        auto* failed = alertOver(picker);
        ASSERT_NE(failed, nullptr) << c.what;
        EXPECT_EQ(failed->getTitleLabel().getText(), "Delete failed");
        EXPECT_EQ(failed->getMessageLabel().getText(), c.message);
        // The lists are as they were.
        EXPECT_EQ(picker.getBankFiles().size(), 2) << c.what;
        EXPECT_EQ(picker.getSelectedBank(), bankBefore);
        EXPECT_EQ(picker.getVisiblePresets().size(), presetsBefore);
        failed->dismiss(1);
        toolkittest::pump(30);
        makeMutable(piano);
    }

    // Deleting another file than the chosen bank keeps the bank and its presets.
    ASSERT_TRUE(piano.existsAsFile() || install("Piano.sf2", timGm6mb).existsAsFile());
    ASSERT_TRUE(waitForFiles(2));
    separatePresses();
    clickRow(*picker.getBankList(), stringsRow);
    ASSERT_TRUE(waitForPresets(picker, stringsPresets));
    // Piano has no favourites: the favourites file is not written again (a
    // date long past would be replaced by a write's).
    library().toggleFavorite("Strings.sf2", 2);
    const auto favoritesFile = library().getFavoritesFile();
    const juce::Time longAgo(2001, 0, 1, 0, 0);
    ASSERT_TRUE(favoritesFile.setLastModificationTime(longAgo));
    picker.confirmDeleteBank(piano);
    alert = alertOver(picker);
    ASSERT_NE(alert, nullptr);
    clickOn(*window, alert->getButton(1));
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return !piano.exists() && picker.getVisiblePresets().size() == stringsPresets; }));
    EXPECT_FALSE(piano.exists());
    EXPECT_EQ(favoritesFile.getLastModificationTime(), longAgo);
    EXPECT_EQ(picker.getSelectedBank(), "Strings.sf2");
    EXPECT_EQ(picker.getVisiblePresets().size(), stringsPresets);
    EXPECT_EQ(selectedRow(picker.getBankList()), 2);
}

TEST_F(MobilePickerCommandsTest, ImportNamesTheCopyAsTheLibraryDoesAndSelectsIt)
{
    install("Piano 2.sf2", timGm6mb);
    ASSERT_TRUE(waitForFiles(3));
    auto& picker = open();
    // A folder name of its own: one found free by looking may be taken by
    // another test program at the same time.
    const auto outside = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getChildFile("vlm-import-" + juce::Uuid().toDashedString())
                             .getChildFile("Piano.sf2");
    outside.getParentDirectory().createDirectory();
    ASSERT_TRUE(timGm6mb.copyFileTo(outside));

    EXPECT_EQ(ZefSoundFontImporter::destinationFor(soundFontFolder(), outside),
              soundFontFolder().getChildFile("Piano 3.sf2"));
    chooseForImport(juce::URL(outside));
    clickOn(*window, picker.getImportButton());
    EXPECT_EQ(chooserTitle, "Import SoundFont");
    EXPECT_EQ(chooserPatterns, "*.sf2;*.dls");
    answer();
    // The view's change pump synchronises the picker once the rescan found the copy.
    ASSERT_TRUE(toolkittest::pumpUntil(
        [&]
        {
            tick(picker);
            return selectedRow(picker.getBankList()) >= 0;
        },
        30000));
    EXPECT_EQ(picker.getSelectedBank(), "Piano 3.sf2");
    EXPECT_EQ(picker.getBankFiles()[selectedRow(picker.getBankList()) - 2].getFileName(), "Piano 3.sf2");
    EXPECT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));
    EXPECT_EQ(picker.getVisiblePresets()[0].file, "Piano 3.sf2");

    // A file already in the folder keeps its name and bytes.
    const auto inFolder = soundFontFolder().getChildFile("Strings.sf2");
    const auto size = inFolder.getSize();
    chooseForImport(juce::URL(inFolder));
    clickOn(*window, picker.getImportButton());
    answer();
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return picker.getSelectedBank() == "Strings.sf2"; }));
    EXPECT_EQ(inFolder.getSize(), size);
    EXPECT_FALSE(soundFontFolder().getChildFile("Strings 2.sf2").exists());

    // A failure shows the library's text; the choice stays.
    const auto bad = outside.getSiblingFile("Broken.sf2");
    bad.replaceWithText("not a SoundFont");
    chooseForImport(juce::URL(bad));
    clickOn(*window, picker.getImportButton());
    answer();
    q7juce::Q7AlertComponent* alert = nullptr;
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return (alert = alertOver(picker)) != nullptr; }));
    EXPECT_EQ(alert->getTitleLabel().getText(), "Import failed");
    EXPECT_FALSE(alert->getMessageLabel().getText().isEmpty());
    EXPECT_EQ(picker.getSelectedBank(), "Strings.sf2");

    // A cancel does nothing.
    alert->dismiss(1);
    toolkittest::pump(30);
    chooseForImport(juce::URL());
    clickOn(*window, picker.getImportButton());
    answer();
    vlm::test::flushMessages();
    EXPECT_EQ(alertOver(picker), nullptr);
    outside.getParentDirectory().deleteRecursively();
}

TEST_F(MobilePickerCommandsTest, AnswersAfterThePickerClosedDoNothing)
{
    library().toggleFavorite("Piano.sf2", 0);
    const auto piano = soundFontFolder().getChildFile("Piano.sf2");

    // A listing asked for just before the close.
    {
        auto& picker = open();
        picker.getBankList()->selectRow(0);
        closePicker();
        toolkittest::pump(300);
    }
    // A star toggle posted, then the close.
    {
        auto& picker = open();
        clickRow(*picker.getBankList(), pianoRow);
        ASSERT_TRUE(toolkittest::pumpUntil([&] { return !picker.getVisiblePresets().isEmpty(); }));
        auto& presets = *picker.getPresetList();
        const auto at = rowCentre(presets, 1, presets.getRowPosition(1, true).getWidth() - 16);
        window->mouseDown(presets, at);
        window->mouseUp(presets, at);
        closePicker();
        vlm::test::flushMessages();
        EXPECT_FALSE(library().isFavorite("Piano.sf2", 1));
    }
    // A menu answered after the close.
    {
        auto& picker = open();
        clickRow(*picker.getBankList(), pianoRow, -1, juce::ModifierKeys::rightButtonModifier);
        ASSERT_EQ(menus.size(), 1u);
        closePicker();
        answerMenu(ZefExtInSelector::deleteMenuItem);
        EXPECT_TRUE(piano.existsAsFile());
        menus.clear();
    }
    // The confirmation goes with its picker.
    {
        auto& picker = open();
        auto* alert = askToDeletePiano(picker);
        ASSERT_NE(alert, nullptr);
        juce::Component::SafePointer<q7juce::Q7AlertComponent> safeAlert(alert);
        closePicker();
        toolkittest::pumpUntil([&] { return safeAlert.getComponent() == nullptr; });
        EXPECT_EQ(safeAlert.getComponent(), nullptr);
        EXPECT_TRUE(piano.existsAsFile());
        menus.clear();
    }
    // The chooser answers after the close.
    {
        auto& picker = open();
        chooseForImport(juce::URL(fluidR3Gs));
        clickOn(*window, picker.getImportButton());
        closePicker();
        answer();
        toolkittest::pump(300);
        EXPECT_FALSE(soundFontFolder().getChildFile("FluidR3_GS.sf2").exists());
    }
    // The import's result comes after the close: the copy lands, nothing else.
    {
        auto& picker = open();
        chooseForImport(juce::URL(fluidR3Gs));
        clickOn(*window, picker.getImportButton());
        answer();
        closePicker();
        ASSERT_TRUE(toolkittest::pumpUntil(
            [&] { return soundFontFolder().getChildFile("FluidR3_GS.sf2").existsAsFile(); }));
        toolkittest::pump(200);
    }
    // A close asked from a list's double-click touches nothing afterwards.
    {
        auto& picker = open();
        const auto at = rowCentre(*picker.getBankList(), 0);
        window->mouseDown(*picker.getBankList(), at);
        window->mouseUp(*picker.getBankList(), at);
        window->mouseDown(*picker.getBankList(), at);
        window->mouseUp(*picker.getBankList(), at);
        EXPECT_TRUE(toolkittest::pumpUntil([this] { return !view->isExtSrcPickerOpen(); }));
    }
}

TEST_F(MobilePickerCommandsTest, Snapshots)
{
    // The panel larger than its design: the image stays in (0, 0, 288, 288).
    auto& picker = open();
    picker.setSize(300, 300);
    auto image = toolkittest::snapshot(picker);
    EXPECT_EQ(image.getPixelAt(295, 295), juce::Colour(0xFF788795));
    EXPECT_EQ(image.getPixelAt(100, 100), juce::Colour(0xFF000000));
    EXPECT_EQ(image.getPixelAt(100, 55).getARGB(), juce::Colour(0xFF004040).getARGB());
    picker.setSize(288, 288);

    // A selected row and stars.
    library().toggleFavorite("Piano.sf2", 1);
    assign("Piano.sf2", 2);
    tick(picker);
    ASSERT_TRUE(toolkittest::pumpUntil([&] { return selectedRow(picker.getPresetList()) == 2; }));
    toolkittest::pump(50);
    image = toolkittest::snapshot(picker);
    toolkittest::savePreview(image, "MobileSourcePickerSelected.png");
    const auto row = picker.getLocalArea(picker.getPresetList(), picker.getPresetList()->getRowPosition(2, true));
    EXPECT_GT(toolkittest::countPixels(image, row, juce::Colour(0xFF00FFFF)), row.getWidth() * row.getHeight() / 2);
    // The favourite's star is filled, the others only drawn around.
    const auto starRow = picker.getLocalArea(picker.getPresetList(), picker.getPresetList()->getRowPosition(1, true));
    const auto star = starRow.withLeft(starRow.getRight() - starRow.getHeight());
    const auto other = picker.getLocalArea(picker.getPresetList(), picker.getPresetList()->getRowPosition(3, true));
    const auto hollow = other.withLeft(other.getRight() - other.getHeight());
    EXPECT_GT(toolkittest::countPixels(image, star, juce::Colour(0xFF00FFFF), 40),
              toolkittest::countPixels(image, hollow, juce::Colour(0xFF00FFFF), 40));
    EXPECT_GT(toolkittest::countPixels(image, hollow, juce::Colour(0xFF00FFFF), 40), 0);
}
