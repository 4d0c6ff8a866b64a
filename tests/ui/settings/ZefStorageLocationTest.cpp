/*
 * Drives the storage location combo of the settings pages and checks what each choice does to the
 * processor's location and sync flag, the saved settings, the SoundFont folders and the alerts.
 * Index 0 is Local and 1 is iCloud. Pages opened in cloudHost or in the inherited host share one
 * processor and one library, so a copy started by one page can block another. Copies finish while
 * the message loop is pumped: a test chooses a location, answers the question if there is one,
 * waits for the page to be idle, flushes the messages and then reads the end state.
 */
#include "tests/support/gui/PopupMenuClicks.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/ZefMobileIcloudSettingsComponent.h"
#include "ui/toolkit/Q7CloudManager.h"

using namespace vlm::test;

namespace
{
// Must be installed at this path on the test machine; it gives the move to iCloud a second file to
// copy.
const juce::File fluidR3("/usr/share/sounds/sf2/FluidR3_GS.sf2");
// Compared with the alert's message as a whole, so it has to change together with the page's text.
const juce::String question = "Do you want to overwirte presets file on iCloud?\n\n\"Yes\" to overwrite presets on "
                              "iCloud.\n\"No\" to reload presets from iCloud.";

// A file that can't be read makes the result false, so a missing copy fails the check instead of
// passing as two equal empty blocks.
bool sameContent(const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first, second;
    return a.loadFileAsData(first) && b.loadFileAsData(second) && first == second;
}

/** A cloud page in the test host, the way a settings menu holds one. */
class CloudPageHost : public juce::Component
{
public:
    // The new page is built before the assignment destroys an old one. A caller that needs the old
    // page gone first must reset it, and a reference returned earlier is dangling after either.
    ZefMobileIcloudSettingsComponent& open(ZEFAudioProcessor& processor)
    {
        page = std::make_unique<ZefMobileIcloudSettingsComponent>(processor);
        addAndMakeVisible(*page);
        return *page;
    }
    // Resetting this is how a test closes the page; a component leaves its parent when it is
    // destroyed.
    std::unique_ptr<ZefMobileIcloudSettingsComponent> page;
};

class StorageLocationTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        makeInstrument();
        library = processor->getSoundFontLibrary();
        // After a fatal failure in SetUp GoogleTest skips the test body, so the tests use library
        // without checking it.
        ASSERT_NE(library, nullptr);
        // Beside the desktop page's location combo, so that clicks reach both.
        cloudHost.setBounds(600, 0, 400, 400);
        window->content().addAndMakeVisible(cloudHost);
    }

    void TearDown() override
    {
        // Closing the page stops a copy it started, so the wait below need not last as long as a
        // delayed download.
        cloudHost.page.reset();
        // A copy still running must not outlive the folders.
        pumpUntil([this] { return !copyRunning(); }, 60000);
        // Comes last because the probe above still uses the library and the message loop.
        SettingsPageTest::TearDown();
    }

    // Tells a running copy by the exact text of the library's refusal. When nothing is running,
    // the probe is accepted, ends through its cancel flag and gives another result, which counts
    // as false. The probe's own result is awaited before returning, so probes can follow one
    // another in a polling loop.
    bool copyRunning()
    {
        // A second copy is refused while one runs: probe with a cancelled one.
        auto cancel = std::make_shared<std::atomic<bool>>(true);
        std::optional<juce::Result> result;
        library->startStorageSync(ZefSoundFontLibrary::StorageKind::Local, "{}", cancel, {},
                                  [&result](juce::Result r) { result = r; });
        pumpUntil([&result] { return result.has_value(); });
        return result.has_value() && result->getErrorMessage() == "A SoundFont storage copy is already in progress";
    }

    // Sets the starting state on the processor directly, without the question or copy a page would
    // bring. Call it before opening the page, whose combo shows the location found there.
    void setLocation(int location, bool sync)
    {
        processor->setICloudSyncEnabled(sync);
        processor->setPresetSaveLocation(location);
    }

    /** Chooses a location in the combo as a user does: a click opens its
        list, a click on the item chooses it, and the change reaches the
        page through the message loop. atChange runs in the same message,
        right after the page has handled the change (a short copy may end
        before the loop would let a test look). */
    static void choose(juce::ComboBox& combo, int index, std::function<void()> atChange = {})
    {
        if (combo.getSelectedItemIndex() == index)
        {
            // A click on the item shown already changes nothing, so no
            // click reaches the choice of the location in use again: the
            // change is made as the combo would report one.
            combo.setSelectedItemIndex(-1, juce::dontSendNotification);
            // The silent change to -1 makes this count as a change, and the synchronous
            // notification has reached the page when the call returns. atChange is not called on
            // this path.
            combo.setSelectedItemIndex(index, juce::sendNotificationSync);
            flushMessages();
            return;
        }
        bool changed = false;
        // JUCE calls a combo's listeners before onChange, so the page, listening to the combo, has
        // already handled the choice when changed becomes true. Any onChange set before is
        // replaced.
        combo.onChange = [&] {
            changed = true;
            if (atChange)
                atChange();
        };
        const bool clicked = toolkittest::chooseInComboByClicks(combo, combo.getItemText(index));
        const bool reached = clicked && pumpUntil([&] { return changed; });
        // The lambda refers to locals of this call. It has to go before the assertions, which
        // return at once when they fail.
        combo.onChange = nullptr;
        // A failure here leaves choose but not the calling test, which runs on with the location
        // unchosen.
        ASSERT_TRUE(clicked);
        ASSERT_TRUE(reached);
    }

    juce::File cloudSoundFonts() const { return folders.documents().getChildFile("SoundFonts"); }
    juce::File localRoot() const { return ZefSoundFontLibrary::localStorageRoot(processor->getWrapperKind()); }

    juce::String savedSettings() const { return systemSettingsFile().loadFileAsString(); }

    // The limit of 60000 ms leaves room for the longest download delay used here, 10000 ms.
    // Callers flush messages afterwards, so that anything still queued is handled before they
    // look.
    bool waitForIdle(ZefSettingsComponentBase& page)
    {
        return pumpUntil([&page] { return !page.isStorageMigrationRunning(); }, 60000);
    }

    // Borrowed from the processor in SetUp; never deleted here.
    ZefSoundFontLibrary* library = nullptr;
    CloudPageHost cloudHost;
};
} // namespace

TEST_F(StorageLocationTest, TheCloudPageShowsTheLocationAndChangesNothing)
{
    setLocation(1, true);
    // With the file gone, finding none after the page has opened proves that opening saved
    // nothing.
    systemSettingsFile().deleteFile();
    auto& page = cloudHost.open(*processor);
    flushMessages();

    EXPECT_EQ(page.getWidth(), 320);
    EXPECT_EQ(page.getHeight(), 320);
    auto& combo = *page.presetSaveLocationCombo;
    EXPECT_EQ(combo.getBounds(), juce::Rectangle<int>(16, 48, 184, 24));
    EXPECT_EQ(combo.getNumItems(), 4);
    // Item ids start at 1, indices and names at 0: id 2 is checked against index 1 and must be
    // enabled, while ids 3 and 4 are listed but disabled.
    for (int id = 1; id <= 4; ++id)
    {
        EXPECT_EQ(combo.getItemText(id - 1), q7juce::storageLocationNames[static_cast<size_t>(id - 1)]);
        EXPECT_EQ(combo.isItemEnabled(id), id <= 2);
    }
    EXPECT_EQ(combo.getText(), "iCloud");
    EXPECT_FALSE(page.signOutButton->isVisible());
    EXPECT_FALSE(page.signOutButton->isEnabled());
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);
    EXPECT_TRUE(processor->isICloudSyncEnabled());
    EXPECT_FALSE(systemSettingsFile().existsAsFile());
    EXPECT_EQ(findAlert(page), nullptr);
}

TEST_F(StorageLocationTest, LocalAndICloudAgainSaveWithoutCopying)
{
    struct Case
    {
        int before;
        int chosen;
        bool syncAfter;
    };
    // Sync is on before each case, so false afterwards shows that Local switched it off. The first
    // and last cases choose the location already in use and take the notification path in choose;
    // the middle one goes from 2 to 0 by clicks.
    for (const auto& c : {Case{0, 0, false}, Case{2, 0, false}, Case{1, 1, true}})
    {
        cloudHost.page.reset(); // closing a page saves the settings too
        setLocation(c.before, true);
        systemSettingsFile().deleteFile();
        auto& page = cloudHost.open(*processor);
        choose(*page.presetSaveLocationCombo, c.chosen);
        EXPECT_EQ(findAlert(page), nullptr) << c.before;
        EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), c.chosen);
        EXPECT_EQ(processor->isICloudSyncEnabled(), c.syncAfter);
        // The file was deleted after the previous page had closed, so it can only come from this
        // case.
        EXPECT_TRUE(systemSettingsFile().existsAsFile());
        EXPECT_FALSE(page.isStorageMigrationRunning());
        EXPECT_FALSE(cloudSoundFonts().getChildFile("TimGM6mb.sf2").exists());
    }
}

TEST_F(StorageLocationTest, TheICloudQuestionCancelAndNo)
{
    installSoundFont(*processor, timGm6mb);
    setLocation(0, false);
    processor->saveSystemSettings();
    const auto settingsBefore = savedSettings();
    auto& page = cloudHost.open(*processor);

    choose(*page.presetSaveLocationCombo, 1);
    auto* alert = findAlert(page);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitleLabel().getText(), "Confirmation");
    EXPECT_EQ(alert->getMessageLabel().getText(), question);
    // Button 3 is Cancel: the combo must fall back to Local and the settings file must keep its
    // text.
    click(alert->getButton(3));
    flushMessages();
    EXPECT_EQ(page.presetSaveLocationCombo->getText(), "Local");
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 0);
    EXPECT_FALSE(processor->isICloudSyncEnabled());
    EXPECT_EQ(savedSettings(), settingsBefore);

    // No: the bank comes from iCloud; no SoundFont is copied.
    choose(*page.presetSaveLocationCombo, 1);
    answer(page, 2);
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);
    EXPECT_TRUE(processor->isICloudSyncEnabled());
    EXPECT_FALSE(page.isStorageMigrationRunning());
    EXPECT_NE(savedSettings(), settingsBefore);
    EXPECT_FALSE(cloudSoundFonts().getChildFile("TimGM6mb.sf2").exists());
}

TEST_F(StorageLocationTest, YesMovesTheLibraryToICloudAndLocalMovesItBack)
{
    const auto localTim = installSoundFont(*processor, timGm6mb);
    const auto localFluid = installSoundFont(*processor, fluidR3);
    setLocation(0, false);
    // Gives the assignments file something to carry over; its JSON is searched for this name after
    // the copy.
    library->setProgramAssignment(processor->getEngine().getCurrentProgram(), {"TimGM6mb.sf2", 3});
    library->toggleFavorite("TimGM6mb.sf2", 3);
    library->saveFavorites();
    ASSERT_TRUE(processor->saveUserPresets());
    processor->saveSystemSettings();
    auto& page = host.open(*processor);

    choose(*page.presetSaveLocationCombo, 1);
    // The copy is short: the alert is checked before the loop runs again.
    click(findAlert(page)->getButton(1));
    // The alert is looked up again because Yes puts a progress alert in place of the question.
    auto* progress = findAlert(page);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getTitleLabel().getText(), "Copying SoundFonts");
    EXPECT_EQ(progress->getMessageLabel().getText(), "Copying SoundFonts to iCloud...");
    EXPECT_FALSE(page.presetSaveLocationCombo->isEnabled());
    EXPECT_TRUE(page.isStorageMigrationRunning());
    ASSERT_TRUE(waitForIdle(page));
    flushMessages();

    EXPECT_EQ(findAlert(page), nullptr);
    EXPECT_TRUE(page.presetSaveLocationCombo->isEnabled());
    EXPECT_EQ(page.presetSaveLocationCombo->getText(), "iCloud");
    EXPECT_TRUE(sameContent(localTim, cloudSoundFonts().getChildFile("TimGM6mb.sf2")));
    EXPECT_TRUE(sameContent(localFluid, cloudSoundFonts().getChildFile("FluidR3_GS.sf2")));
    const auto assignments = juce::JSON::parse(folders.documents().getChildFile("UserPresets.soundfonts.json"));
    EXPECT_TRUE(juce::JSON::toString(assignments).contains("TimGM6mb.sf2")) << juce::JSON::toString(assignments);
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);
    EXPECT_TRUE(processor->isICloudSyncEnabled());
    EXPECT_TRUE(folders.documents().getChildFile("UserPresets.vlmrabank").existsAsFile());
    // The bank file the processor now uses must match the one in the iCloud documents.
    EXPECT_TRUE(sameContent(processor->getBankFile(), folders.documents().getChildFile("UserPresets.vlmrabank")));
    EXPECT_EQ(library->getSoundFontFolder(), cloudSoundFonts());
    EXPECT_TRUE(library->getInstalledFiles().contains(cloudSoundFonts().getChildFile("TimGM6mb.sf2")));
    const auto settings = savedSettings();
    EXPECT_TRUE(settings.isNotEmpty());

    // And back to local storage.
    juce::String progressText, comboText;
    // Going to Local asks no question and the copy starts at once. The texts are taken inside the
    // change, since the alert may be gone when choose returns; without an alert progressText stays
    // empty and the check below fails.
    choose(*page.presetSaveLocationCombo, 0, [&] {
        if (auto* shown = findAlert(page))
            progressText = shown->getMessageLabel().getText();
        comboText = page.presetSaveLocationCombo->getText();
    });
    EXPECT_EQ(progressText, "Copying SoundFonts to Local storage...");
    EXPECT_EQ(comboText, "Local");
    ASSERT_TRUE(waitForIdle(page));
    flushMessages();
    EXPECT_EQ(findAlert(page), nullptr);
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 0);
    EXPECT_FALSE(processor->isICloudSyncEnabled());
    EXPECT_NE(savedSettings(), settings);
    EXPECT_TRUE(sameContent(timGm6mb, localTim));
    EXPECT_TRUE(localRoot().getChildFile("UserPresets.soundfonts.json").existsAsFile());
    // The library must return to the folder the SoundFonts were first installed in.
    EXPECT_EQ(library->getSoundFontFolder(), localTim.getParentDirectory());
    EXPECT_TRUE(library->isFavorite("TimGM6mb.sf2", 3));
}

TEST_F(StorageLocationTest, FailedCopiesLeaveEverythingAsItWas)
{
    const auto localTim = installSoundFont(*processor, timGm6mb);
    setLocation(0, false);
    ASSERT_TRUE(processor->saveUserPresets());
    processor->saveSystemSettings();
    const auto settingsBefore = savedSettings();
    const auto bankBefore = processor->getBankFile().loadFileAsString();
    auto& page = host.open(*processor);

    // Done after the page has opened with storage available, so that the failure comes from the
    // copy started by Yes.
    CloudStandInFolders::makeUnavailable();
    choose(*page.presetSaveLocationCombo, 1);
    answer(page, 1);
    ASSERT_TRUE(waitForIdle(page));
    flushMessages();
    auto* failure = findAlert(page);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->getTitleLabel().getText(), "Copy failed");
    EXPECT_EQ(failure->getMessageLabel().getText(), "The destination storage is not available");
    // The failure alert has a single answer to give; the location is checked once it has been
    // dismissed.
    click(failure->getButton(1));
    flushMessages();
    EXPECT_EQ(page.presetSaveLocationCombo->getText(), "Local");
    EXPECT_TRUE(page.presetSaveLocationCombo->isEnabled());
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 0);
    EXPECT_FALSE(processor->isICloudSyncEnabled());
    EXPECT_EQ(savedSettings(), settingsBefore);
    EXPECT_EQ(processor->getBankFile().loadFileAsString(), bankBefore);
    EXPECT_TRUE(sameContent(timGm6mb, localTim));
    EXPECT_EQ(library->getSoundFontFolder(), localTim.getParentDirectory());
}

TEST_F(StorageLocationTest, ACopyRunningFromAnotherPageIsReported)
{
    // A copy from iCloud held back by a slow download keeps the library busy.
    setLocation(1, true);
    // This file has to be downloaded before it can be copied, which lets the delay below keep the
    // copy running.
    folders.addCloudOnlyFile("SoundFonts/TimGM6mb.sf2", timGm6mb);
    CloudStandInFolders::setDownloadDelay(10000); // outlasts real clicks on a loaded machine
    auto& cloud = cloudHost.open(*processor);
    choose(*cloud.presetSaveLocationCombo, 0);
    ASSERT_TRUE(cloud.isStorageMigrationRunning());

    // The same page asked again only puts the combo back.
    cloud.startSoundFontStorageMigration(vlm::PresetSaveLocation::local, 1);
    // The refused call must not disturb the first copy, which still runs and has not changed the
    // location yet.
    EXPECT_EQ(cloud.presetSaveLocationCombo->getText(), "iCloud");

    auto& desktop = host.open(*processor);
    choose(*desktop.presetSaveLocationCombo, 0);
    // Waits for the desktop page's own attempt, which the library refuses; the cloud page's copy
    // is still going on.
    ASSERT_TRUE(waitForIdle(desktop));
    flushMessages();
    auto* failure = findAlert(desktop);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->getMessageLabel().getText(), "A SoundFont storage copy is already in progress");
    EXPECT_EQ(desktop.presetSaveLocationCombo->getText(), "iCloud");
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);

    // The first copy completes in spite of both refusals, and only then does the location change
    // from 1 to 0.
    ASSERT_TRUE(waitForIdle(cloud));
    flushMessages();
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 0);
}

TEST_F(StorageLocationTest, CancelKeepsTheLocationAndLeavesNoPartialFile)
{
    setLocation(1, true);
    folders.addCloudOnlyFile("SoundFonts/TimGM6mb.sf2", timGm6mb);
    // Long enough for the progress alert to be found and its Cancel clicked while the download is
    // still held back.
    CloudStandInFolders::setDownloadDelay(3000);
    processor->saveSystemSettings();
    const auto settingsBefore = savedSettings();
    // A missing file loads as an empty string, so the comparison at the end also notices a file
    // that was newly written with content.
    const auto assignmentsBefore = localRoot().getChildFile("UserPresets.soundfonts.json").loadFileAsString();
    auto& page = cloudHost.open(*processor);

    choose(*page.presetSaveLocationCombo, 0);
    auto* progress = findAlert(page);
    ASSERT_NE(progress, nullptr);
    click(progress->getButton(1));
    // Cancel ends the held-back download, so how long the combo stays
    // disabled after it is a race; only the end state is checked.
    EXPECT_EQ(page.presetSaveLocationCombo->getText(), "iCloud");
    ASSERT_TRUE(waitForIdle(page));
    flushMessages();
    EXPECT_TRUE(page.presetSaveLocationCombo->isEnabled());
    EXPECT_EQ(findAlert(page), nullptr);
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);
    EXPECT_TRUE(processor->isICloudSyncEnabled());
    EXPECT_EQ(savedSettings(), settingsBefore);
    // Searches the subfolders too, since a partial file would lie beside the SoundFont being
    // copied.
    for (const auto& file : localRoot().findChildFiles(juce::File::findFiles, true))
        EXPECT_FALSE(file.getFileName().contains("_temp")) << file.getFullPathName();
    EXPECT_EQ(localRoot().getChildFile("UserPresets.soundfonts.json").loadFileAsString(), assignmentsBefore);
}

TEST_F(StorageLocationTest, ClosingThePageDuringACopyStopsIt)
{
    setLocation(1, true);
    folders.addCloudOnlyFile("SoundFonts/TimGM6mb.sf2", timGm6mb);
    CloudStandInFolders::setDownloadDelay(2000);
    const auto assignmentsBefore = localRoot().getChildFile("UserPresets.soundfonts.json").loadFileAsString();
    auto& page = cloudHost.open(*processor);
    choose(*page.presetSaveLocationCombo, 0);
    ASSERT_TRUE(page.isStorageMigrationRunning());
    // The reference page is dangling from here on, so the checks below use the host, the library
    // and the processor.
    cloudHost.page.reset();
    ASSERT_TRUE(pumpUntil([this] { return !copyRunning(); }, 60000));
    flushMessages();
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);
    EXPECT_EQ(findAlert(cloudHost), nullptr);
    EXPECT_EQ(localRoot().getChildFile("UserPresets.soundfonts.json").loadFileAsString(), assignmentsBefore);
}

TEST_F(StorageLocationTest, AFailedBankSaveAfterYesIsReported)
{
    setLocation(2, false);
    // A folder standing where the bank file goes makes its write fail.
    processor->getBankFile().deleteFile();
    ASSERT_TRUE(processor->getBankFile().createDirectory());
    auto& page = cloudHost.open(*processor);
    choose(*page.presetSaveLocationCombo, 1);
    answer(page, 1);
    expectSaveErrorAlert(page);
    // The location has changed although the bank could not be written: this error is reported
    // without going back to 2.
    EXPECT_EQ(static_cast<int>(processor->getPresetSaveLocation()), 1);
    processor->getBankFile().deleteRecursively();
}
