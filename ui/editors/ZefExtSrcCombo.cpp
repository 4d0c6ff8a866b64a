/*
 * Turns a click on the combo into the view's source picker or into a chain of asynchronous popup
 * menus, and carries the chosen item out on the processor. Each menu rebuilds menuEntries in step
 * with its item ids, and handleMenuResult maps the returned id back through that list. The
 * generation counter ties slow preset listings to the menu that asked for them: whatever opens or
 * closes a menu raises it, and an answer carrying an older token is ignored. A preset menu
 * therefore runs from placeholder to listing to replacement, with retries when the library drops
 * the request.
 */
#include "ui/editors/ZefExtSrcCombo.h"

#include "engine/ZefManager.h"
#include "engine/voice/ZefCoreParameters.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefPopupMenuSeam.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/ZefFileChooser.h"

#include <atomic>

namespace
{
constexpr int inputSource = 0, noiseSource = 1, soundFontSource = 2;

/** Shared by every copy of a listing's callback. The library drops a listing
    still waiting when another one is asked for, and then never calls back:
    when the last copy goes unanswered, onDropped is posted to the message
    thread. */
struct ListingWatch
{
    ~ListingWatch()
    {
        if (!answered.load() && onDropped)
            juce::MessageManager::callAsync(std::move(onDropped));
    }

    std::atomic<bool> answered{false};
    std::function<void()> onDropped;
};
} // namespace

struct ZefExtSrcCombo::Current
{
    int extSrc = 0;
    ZefSoundFontLibrary::PresetRef assignment;
};

ZefExtSrcCombo::ZefExtSrcCombo() = default;

// The chooser goes first, then the entries; nothing is registered anywhere.
ZefExtSrcCombo::~ZefExtSrcCombo() = default;

// Without a processor this returns the defaults, source 0 and an empty assignment. The menus read
// it afresh each time they are built, so their ticks show the state at that moment.
ZefExtSrcCombo::Current ZefExtSrcCombo::current() const
{
    Current now;
    if (processor == nullptr)
        return now;
    now.extSrc = processor->getEngine().getParameter(ZefCoreParameters::extSource);
    if (auto* library = processor->getSoundFontLibrary())
        now.assignment = library->getProgramAssignment(processor->getCurrentProgram());
    return now;
}

void ZefExtSrcCombo::showPopup()
{
    // The framework marks its popup active before it calls this; the menus
    // shown here are the combo's own, so the mark is cleared again.
    hidePopup();

    const auto now = juce::Time::getMillisecondCounter();
    // An ignored request leaves lastPopupRequestMs alone, so the gap counts from the last accepted
    // one. After a request accepted at 1000, one at 1200 is dropped and one at 1250 goes through.
    if (popupRequestSeen && isWithinGuard(now, lastPopupRequestMs))
        return;
    popupRequestSeen = true;
    lastPopupRequestMs = now;

    if (auto* owner = ownerEditor.getComponent())
    {
        if (owner->isExtSrcPickerOpen())
        {
            owner->showExtSrcPicker(false);
            return;
        }
        // A false result means the view could not show a picker, and control falls through to the
        // combo's own menu.
        if (owner->showExtSrcPicker(true))
            return;
    }

    if (processor != nullptr)
        showSourceMenu();
    else
        juce::ComboBox::showPopup();
}

void ZefExtSrcCombo::showSourceMenu()
{
    // Makes any preset listing still under way stale, so it cannot replace this menu when it
    // arrives.
    ++menuGeneration;
    const auto now = current();

    menuEntries.clear();
    juce::PopupMenu menu;
    const auto add = [this, &menu](MenuEntry entry, const juce::String& text, bool ticked)
    {
        // The entry goes in first, so the item's id is the new size of the list. Ids start at 1
        // because a popup menu reports 0 for a dismissal. With two installed files INPUT is 1,
        // NOISE 2, Import... 3 and the files 4 and 5; separators use up no id.
        menuEntries.push_back(std::move(entry));
        menu.addItem(static_cast<int>(menuEntries.size()), text, true, ticked);
    };

    add({MenuEntry::Kind::input, {}, 0}, "INPUT", now.extSrc == inputSource);
    add({MenuEntry::Kind::noise, {}, 0}, "NOISE", now.extSrc == noiseSource);
    menu.addSeparator();
    add({MenuEntry::Kind::importFile, {}, 0}, "Import...", false);

    const auto files = processor != nullptr && processor->getSoundFontLibrary() != nullptr
                           ? processor->getSoundFontLibrary()->getInstalledFiles()
                           : juce::Array<juce::File>();
    if (!files.isEmpty())
        menu.addSeparator();
    for (const auto& file : files)
    {
        // The entry keeps the extension while the item shows the name without it, so a.sf2 and
        // a.dls read alike but still lead to different files.
        const auto name = file.getFileName();
        add({MenuEntry::Kind::soundFontFile, name, 0}, file.getFileNameWithoutExtension(),
            now.extSrc == soundFontSource && name == now.assignment.file);
    }

    presentMenu(std::move(menu));
}

void ZefExtSrcCombo::presentMenu(juce::PopupMenu menu)
{
    auto& lf = getLookAndFeel();
    menu.setLookAndFeel(&lf);

    juce::Label* label = nullptr;
    // The framework keeps its text label private, so it is looked up among the children. When no
    // child is a label, the last cast leaves the pointer null and the plain options below are
    // used.
    for (auto* child : getChildren())
        if ((label = dynamic_cast<juce::Label*>(child)) != nullptr)
            break;

    const auto options = label != nullptr ? lf.getOptionsForComboBoxPopupMenu(*this, *label)
                                          : juce::PopupMenu::Options()
                                                .withTargetComponent(this)
                                                .withMinimumWidth(getWidth())
                                                .withMaximumNumColumns(1)
                                                .withStandardItemHeight(std::max(1, getHeight() - 2));

    juce::Component::SafePointer<ZefExtSrcCombo> self(this);
    // The menu is answered after this call has returned, when the combo may be gone, hence the
    // weak reference.
    ZefPopupMenuSeam::show(menu, options,
                           [self](int id)
                           {
                               if (self != nullptr)
                                   self->handleMenuResult(id);
                           });
}

void ZefExtSrcCombo::handleMenuResult(int id)
{
    hidePopup();
    if (id == 0)
    {
        // A dismissal ends the menus: a preset list still on its way would
        // otherwise pop up after the user closed its placeholder.
        ++menuGeneration;
        return;
    }
    // The placeholders' ids lie far above the number of entries, so they are turned away here too.
    if (id < 1 || processor == nullptr || id > static_cast<int>(menuEntries.size()))
        return;

    // This has to be a copy: showSourceMenu and showPresetMenu clear menuEntries while entry.file
    // is still in use.
    const auto entry = menuEntries[static_cast<size_t>(id - 1)];
    switch (entry.kind)
    {
        case MenuEntry::Kind::input: setSource(inputSource); break;
        case MenuEntry::Kind::noise: setSource(noiseSource); break;
        case MenuEntry::Kind::importFile: chooseImportFile(); break;
        case MenuEntry::Kind::soundFontFile: showPresetMenu(entry.file); break;
        case MenuEntry::Kind::back:
            ++menuGeneration;
            showSourceMenu();
            break;
        case MenuEntry::Kind::preset: processor->selectSoundFont(entry.file, entry.preset); break;
        default: break;
    }
}

// Expects a processor; handleMenuResult has checked it. The host takes values from 0 to 1, so the
// source number is converted by the parameter's own range before the host is notified, and the
// device is sent the parameter afterwards.
void ZefExtSrcCombo::setSource(int value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(
        processor->getParameters()[ZefCoreParameters::extSource]);
    if (parameter == nullptr)
        return;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(value)));
    processor->sendParameterToDevice(ZefCoreParameters::extSource);
}

void ZefExtSrcCombo::showPresetMenu(const juce::String& fileName)
{
    ++menuGeneration;
    // Taken after the increment: the token belongs to this placeholder alone, and the next menu or
    // a dismissal outdates it.
    const int token = menuGeneration;

    menuEntries.clear();
    menuEntries.push_back({MenuEntry::Kind::back, {}, 0});
    juce::PopupMenu menu;
    menu.addItem(1, "< Back");
    menu.addSeparator();
    menu.addItem(loadingItemId, "Loading...", false);
    presentMenu(std::move(menu));

    requestPresets(fileName, token, maxListingRetries);
}

// Looks the file up by name again on every attempt, as the installed list may have changed in
// between. When no name matches, the library is asked with an empty juce::File. Retries keep the
// same token, so they stay bound to the placeholder on screen.
void ZefExtSrcCombo::requestPresets(const juce::String& fileName, int token, int retriesLeft)
{
    auto* library = processor != nullptr ? processor->getSoundFontLibrary() : nullptr;
    if (library == nullptr)
        return;

    juce::File file;
    for (const auto& installed : library->getInstalledFiles())
        if (installed.getFileName() == fileName)
        {
            file = installed;
            break;
        }

    juce::Component::SafePointer<ZefExtSrcCombo> self(this);
    auto watch = std::make_shared<ListingWatch>();
    // This must not capture the watch itself, or the watch would keep itself alive and its
    // destructor would never report the drop.
    watch->onDropped = [self, fileName, token, retriesLeft]
    {
        if (self != nullptr)
            self->listingDropped(fileName, token, retriesLeft);
    };
    library->listPresetNamesAsync({file},
                                  [self, fileName, token, watch](juce::Array<ZefSoundFontLibrary::PresetInfo> presets)
                                  {
                                      // Set before the combo is checked, so that an answered
                                      // listing never counts as dropped, even when the combo has
                                      // gone.
                                      watch->answered = true;
                                      if (self != nullptr)
                                          self->presetsArrived(fileName, token, presets);
                                  });
}

void ZefExtSrcCombo::listingDropped(const juce::String& fileName, int token, int retriesLeft)
{
    if (token != menuGeneration)
        return;
    // Someone else's listing took the library's place; the placeholder must
    // not wait for ever.
    if (retriesLeft > 0)
        requestPresets(fileName, token, retriesLeft - 1);
    else
    {
        ++menuGeneration;
        ZefPopupMenuSeam::dismissAll();
    }
}

void ZefExtSrcCombo::presetsArrived(const juce::String& fileName, int token,
                                    const juce::Array<ZefSoundFontLibrary::PresetInfo>& presets)
{
    if (token != menuGeneration)
        return;
    hidePopup();
    // The preset menu takes the placeholder's place: the framework's menus
    // stay open until dismissed, and the placeholder would linger behind.
    ZefPopupMenuSeam::dismissAll();

    const auto now = current();
    // An assignment counts only while the SoundFont source is selected; with INPUT or NOISE active
    // no preset is ticked.
    const bool match = now.extSrc == soundFontSource && now.assignment.file == fileName;

    menuEntries.clear();
    menuEntries.push_back({MenuEntry::Kind::back, {}, 0});
    juce::PopupMenu menu;
    menu.addItem(1, "< Back");
    menu.addSeparator();
    if (presets.isEmpty())
        menu.addItem(noPresetsItemId, "(no presets)", false);
    for (const auto& preset : presets)
    {
        // The item's id follows its place in the menu, while the entry holds the library's own
        // index. Back has id 1, so the third preset listed gets id 4 whatever its index is.
        menuEntries.push_back({MenuEntry::Kind::preset, fileName, preset.index});
        menu.addItem(static_cast<int>(menuEntries.size()), preset.name, true,
                     match && now.assignment.preset == preset.index);
    }
    presentMenu(std::move(menu));
}

void ZefExtSrcCombo::chooseImportFile()
{
    fileChooser = std::make_unique<ZefFileChooser>(
        ZefFileChooser::Request{"Import SoundFont", "*.sf2;*.dls", ZefFileChooser::Mode::openFile, {}});
    juce::Component::SafePointer<ZefExtSrcCombo> self(this);
    fileChooser->launch(
        [self](const juce::URL& chosen)
        {
            if (self != nullptr)
                self->importChosen(chosen);
        });
}

void ZefExtSrcCombo::importChosen(const juce::URL& url)
{
    // The chooser may still be on the stack of this answer; it goes once the
    // answer has returned.
    if (fileChooser != nullptr)
        juce::MessageManager::callAsync([finished = std::shared_ptr<ZefFileChooser>(std::move(fileChooser))] {});

    auto* library = processor != nullptr ? processor->getSoundFontLibrary() : nullptr;
    // An empty or non-local URL ends here, after the chooser has been handed over for deletion.
    if (library == nullptr || !url.isLocalFile() || url.getLocalFile() == juce::File())
        return;

    juce::Component::SafePointer<ZefExtSrcCombo> self(this);
    library->importUrlAsync(url,
                            [self](juce::Result result)
                            {
                                if (self == nullptr || self->processor == nullptr)
                                    return;
                                // Whatever the outcome, the folder may have changed.
                                if (auto* lib = self->processor->getSoundFontLibrary())
                                    lib->rescanSoundFontFolder();
                                if (result.failed())
                                    q7juce::Q7AlertComponent::showMessage(self->getTopLevelComponent(),
                                                                          juce::translate("Import failed"),
                                                                          result.getErrorMessage());
                            });
}
