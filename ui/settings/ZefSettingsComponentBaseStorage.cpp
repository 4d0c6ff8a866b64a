// The settings pages' storage location: the choices of the location combo,
// the iCloud question and the copy of the SoundFont library that a move
// between local storage and iCloud makes first.

#include "processor/ZEFAudioProcessor.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "ui/settings/ZefSettingsComponentBase.h"
#include "ui/toolkit/Q7AlertComponent.h"

namespace
{
// Item indices of the combo and values of the enum are used interchangeably below, so the order of
// the list has to follow the enum.
constexpr int localIndex = static_cast<int>(vlm::PresetSaveLocation::local);
constexpr int iCloudIndex = static_cast<int>(vlm::PresetSaveLocation::iCloud);
} // namespace

void ZefSettingsComponentBase::handlePresetSaveLocationCombo()
{
    // The combo already shows the new choice while the processor still holds the old location, and
    // the pair selects the path: iCloud to Local copies first, another location to Local is stored
    // at once, and a change to iCloud asks first.
    const int chosen = presetSaveLocationCombo->getSelectedItemIndex();
    const int current = static_cast<int>(processor.getPresetSaveLocation());
    if (chosen < 0)
        return;

    if (chosen == localIndex)
    {
        if (current == iCloudIndex)
        {
            startSoundFontStorageMigration(vlm::PresetSaveLocation::local, iCloudIndex);
            return;
        }
        disableSignOut();
        processor.setPresetSaveLocation(localIndex);
        processor.setICloudSyncEnabled(false);
        processor.saveSystemSettings();
        return;
    }

    if (chosen == iCloudIndex)
    {
        if (current == iCloudIndex)
        {
            // Already on iCloud: the choice is stored again, with no question and no copy.
            processor.setPresetSaveLocation(iCloudIndex);
            processor.saveSystemSettings();
            return;
        }
        askICloudQuestion(current);
        return;
    }

    // Google Drive and OneDrive: listed but disabled, so only a program
    // selection reaches here.
    disableSignOut();
    processor.setPresetSaveLocation(chosen);
    processor.saveSystemSettings();
}

void ZefSettingsComponentBase::askICloudQuestion(int previous)
{
    const SafePointer<ZefSettingsComponentBase> page(this);
    q7juce::Q7AlertComponent::showYesNoCancel(
        &getAlertHost(), "Confirmation",
        "Do you want to overwirte presets file on iCloud?\n\n\"Yes\" to overwrite presets on iCloud.\n\"No\" to "
        "reload presets from iCloud.",
        [page, previous](int result) {
            if (page != nullptr)
                page->answerICloudQuestion(result, previous);
        });
}

// Result 1 is Yes, 2 is No, and anything else puts the combo back. Yes coming from Local changes
// no setting here: the copy does that once it succeeds. Yes coming from another location switches
// at once and writes the bank. No switches and loads the bank, without copying SoundFonts, even
// when coming from Local.
void ZefSettingsComponentBase::answerICloudQuestion(int result, int previous)
{
    if (result == 1 && previous == localIndex)
    {
        startSoundFontStorageMigration(vlm::PresetSaveLocation::iCloud, localIndex);
        return;
    }
    if (result == 1 || result == 2)
    {
        // Sync and location are set first, so that the save or load below already finds iCloud as
        // the location.
        processor.setICloudSyncEnabled(true);
        processor.setPresetSaveLocation(iCloudIndex);
        if (result == 1)
            saveUserBankOrWarn();
        else
            processor.loadUserPresets(true);
        processor.saveSystemSettings();
        disableSignOut();
        return;
    }
    // Sent without notification, or the combo's handler would take the return for a new choice.
    if (presetSaveLocationCombo != nullptr)
        presetSaveLocationCombo->setSelectedItemIndex(previous, juce::dontSendNotification);
}

// A failure is only shown, not returned, so callers carry on and a new location stays in force.
void ZefSettingsComponentBase::saveUserBankOrWarn()
{
    // After a move to iCloud the bank's cloud copy is what the new location
    // reads from: a failed write would otherwise go unnoticed.
    if (!processor.saveUserPresets())
        q7juce::Q7AlertComponent::showMessage(
            &getAlertHost(), "Error",
            "Could not save a file, please try again. If the problem persists, please reboot your device.");
}

void ZefSettingsComponentBase::disableSignOut()
{
    if (signOutButton != nullptr)
        signOutButton->setEnabled(false);
}

void ZefSettingsComponentBase::startSoundFontStorageMigration(vlm::PresetSaveLocation target, int previousIndex)
{
    if (presetSaveLocationCombo == nullptr)
        return;
    // A non-null flag means that a copy is running; a second one is refused and the combo goes
    // back.
    if (storageMigrationCancelFlag != nullptr)
    {
        presetSaveLocationCombo->setSelectedItemIndex(previousIndex, juce::dontSendNotification);
        return;
    }

    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    storageMigrationCancelFlag = cancelled;
    const bool toICloud = target == vlm::PresetSaveLocation::iCloud;
    const SafePointer<ZefSettingsComponentBase> page(this);

    auto onCancel = [page, cancelled, finished, previousIndex](int) {
        // Once the outcome is settled, a late call from the alert must not move the combo.
        if (finished->load())
            return;
        // Cancel is only a request: the combo goes back at once but stays disabled, and the page
        // counts as migrating until onDone runs.
        cancelled->store(true);
        if (page != nullptr && page->presetSaveLocationCombo != nullptr)
            page->presetSaveLocationCombo->setSelectedItemIndex(previousIndex, juce::dontSendNotification);
    };
    const SafePointer<q7juce::Q7AlertComponent> alert(q7juce::Q7AlertComponent::showProgress(
        &getAlertHost(), "Copying SoundFonts",
        toICloud ? "Copying SoundFonts to iCloud..." : "Copying SoundFonts to Local storage...", onCancel, -1.0));
    presetSaveLocationCombo->setEnabled(false);

    auto* library = processor.getSoundFontLibrary();
    if (library == nullptr)
    {
        // Set before the alert closes, so that a callback from the closing finds the matter
        // settled. The normal end in onDone keeps the same order.
        finished->store(true);
        if (alert != nullptr)
            alert->close();
        finishSoundFontStorageMigration(juce::Result::fail("The source storage is not available"), target,
                                        previousIndex, cancelled, false);
        return;
    }
    // The programs are turned into text once, here; edits made during the copy are not in it.
    const juce::String json = juce::JSON::toString(library->createProgramsVar());

    auto onProgress = [alert](double fraction) {
        if (alert != nullptr && !alert->isClosed())
            alert->setProgress(fraction);
    };
    auto onDone = [page, alert, cancelled, finished, target, previousIndex](juce::Result result) {
        // A cancel wins over a copy that succeeded in the meantime: the location then stays as it
        // was.
        const bool wasCancelled = cancelled->load();
        finished->store(true);
        // Done ahead of the page check, so the alert goes even if the page no longer exists.
        if (alert != nullptr)
            alert->close();
        if (page == nullptr)
            return;
        page->finishSoundFontStorageMigration(result, target,
                                              previousIndex, cancelled, wasCancelled);
    };
    // The kind passed is the opposite of the target: a move to iCloud passes Local.
    library->startStorageSync(toICloud ? ZefSoundFontLibrary::StorageKind::Local
                                       : ZefSoundFontLibrary::StorageKind::ICloud,
                              json, cancelled, onProgress, onDone);
}

void ZefSettingsComponentBase::finishSoundFontStorageMigration(const juce::Result& result,
                                                               vlm::PresetSaveLocation target, int previousIndex,
                                                               const std::shared_ptr<std::atomic<bool>>& flag,
                                                               bool cancelled)
{
    // Clears the running mark only if it still belongs to this copy.
    if (storageMigrationCancelFlag == flag)
        storageMigrationCancelFlag.reset();
    presetSaveLocationCombo->setEnabled(true);
    if (cancelled || result.failed())
    {
        presetSaveLocationCombo->setSelectedItemIndex(previousIndex, juce::dontSendNotification);
        // A cancel needs no message, as the user asked for it; a failure shows the library's
        // reason.
        if (!cancelled)
            q7juce::Q7AlertComponent::showMessage(&getAlertHost(), "Copy failed", result.getErrorMessage());
        return;
    }
    const bool toICloud = target == vlm::PresetSaveLocation::iCloud;
    // The new location is in place before the bank is saved, so the bank goes there, and the
    // system settings are written after both.
    processor.setICloudSyncEnabled(toICloud);
    processor.setPresetSaveLocation(static_cast<int>(target));
    if (toICloud)
        saveUserBankOrWarn();
    processor.saveSystemSettings();
    disableSignOut();
}
