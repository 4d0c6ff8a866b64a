// ZefMobileEditorBase: the view as the tutorial player's host, where
// tutorial scripts are found, and how a played tutorial is recorded.

#include "ui/editors/ZefMobileEditorBase.h"

#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefSectionPageFactory.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <TutorialBinaryData.h>

#include <algorithm>
#include <utility>

namespace
{
juce::File& tutorialsFolderOverride()
{
    static juce::File folder;
    return folder;
}

bool hasPath(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty();
}

/** The whole text of a script file, or empty when there is none. */
juce::String readScriptFile(const juce::File& file)
{
    return hasPath(file) && file.existsAsFile() ? file.loadFileAsString() : juce::String();
}

/** The file of a tutorial in the tutorials folder; none without a folder,
    and none for a name that would lead out of it. */
juce::File scriptInTutorialsFolder(const juce::String& name)
{
    const auto folder = getTutorialsFolder();
    if (!hasPath(folder) || name.isEmpty() || juce::File::createLegalFileName(name) != name)
        return {};
    return folder.getChildFile(name + ".json");
}

juce::String embeddedScript(const juce::String& key)
{
    int size = 0;
    const char* data = TutorialBinaryData::getNamedResource(key.toRawUTF8(), size);
    return data != nullptr && size > 0 ? juce::String::fromUTF8(data, size) : juce::String();
}

/** The first of: the given file, the tutorials folder's file, the embedded
    script under the name with "_" for "-", then with "-" removed. */
juce::String findTutorialScript(const juce::String& name, const juce::File& scriptFile)
{
    for (const auto& file : {scriptFile, scriptInTutorialsFolder(name)})
        if (auto text = readScriptFile(file); text.isNotEmpty())
            return text;
    for (const auto& key : {name.replace("-", "_") + "_json", name.removeCharacters("-") + "_json"})
        if (auto text = embeddedScript(key); text.isNotEmpty())
            return text;
    return {};
}

struct FirstRunTutorial
{
    const char* layout;
    const char* name;
    const char* scriptId;
};

/** By layout name; the last entry serves every other layout. */
constexpr FirstRunTutorial firstRunTutorials[] = {
    {"portrait", "first-run_pt", "ftue_pt"},
    {"landscape", "first-run_ls", "ftue_ls"},
    {"", "first-run", "ftue"},
};

const FirstRunTutorial& firstRunTutorialFor(const juce::String& layout)
{
    for (const auto& entry : firstRunTutorials)
        if (layout == entry.layout)
            return entry;
    return firstRunTutorials[std::size(firstRunTutorials) - 1];
}

/** Whether the component and every parent below root is visible; false for
    none and for one outside root. */
bool isVisibleWithin(const juce::Component* component, const juce::Component& root)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        if (c == &root)
            return true;
        if (!c->isVisible())
            return false;
    }
    return false;
}

bool hasBeenSeen(const ZEFAudioProcessor& processor, const juce::String& name, const juce::String& scriptId)
{
    const auto& seen = processor.getSeenTutorials();
    return seen.contains(name) || seen.contains(scriptId);
}
} // namespace

juce::File getTutorialsFolder()
{
    if (hasPath(tutorialsFolderOverride()))
        return tutorialsFolderOverride();
#ifdef VLM_TUTORIALS_DIR
    return juce::File(VLM_TUTORIALS_DIR);
#else
    return {};
#endif
}

void setTutorialsFolderOverride(const juce::File& folder)
{
    tutorialsFolderOverride() = folder;
}

//==============================================================================
juce::String ZefMobileEditorBase::getCurrentPlace()
{
    // The settings page lies over the program list.
    if (settingsPage != nullptr)
        return settingsPage->getAudioDevicePanel() != nullptr ? "audio" : "settings";
    if (programList != nullptr)
        return programListWriteMode ? "programWrite" : "programList";
    return "main";
}

void ZefMobileEditorBase::showPage(const juce::String& page)
{
    // Opening the open page again would switch its source.
    const int index = ZefSectionPageFactory::pageForName(page);
    if (index < 0 || (index == currentPage && sectionEditor != nullptr))
        return;
    if (tutorialPage == nullptr)
        pageBeforeTutorial = sectionEditor != nullptr ? currentPage : -1;
    showSectionEditor(index);
    tutorialPage = sectionEditor.get();
}

void ZefMobileEditorBase::putAwayTutorialPage()
{
    // A page the user opened since is the user's.
    if (tutorialPage == nullptr || tutorialPage.getComponent() != sectionEditor.get())
    {
        tutorialPage = nullptr;
        return;
    }
    if (const auto* step = isTutorialRunning() ? tutorialPlayer->getCurrentStep() : nullptr)
    {
        const auto info = step->layoutInfo.find(getLayoutName());
        if (info != step->layoutInfo.end() && ZefSectionPageFactory::pageForName(info->second.page) == currentPage)
            return;
    }
    tutorialPage = nullptr;
    const int previous = std::exchange(pageBeforeTutorial, -1);
    if (previous >= 0)
        showSectionEditor(previous);
    else
        closeSectionEditor();
}

void ZefMobileEditorBase::openPlace(const juce::String& placeName)
{
    // The tutorial goes there itself: none of the openings and closings is
    // its event, and its gating does not hold it back.
    const juce::ScopedValueSetter<int> navigating(hostNavigationDepth, hostNavigationDepth + 1);

    const auto hideAudioPanel = [this]
    {
        if (settingsPage != nullptr)
            settingsPage->showAudioSettingsComponent(false);
    };

    if (placeName == "main")
    {
        showProgramList(false, programListWriteMode);
        hideAudioPanel();
        showSettings(false);
    }
    else if (placeName == "settings" || placeName == "audio")
    {
        showProgramList(false, programListWriteMode);
        showSettings(true);
        if (settingsPage != nullptr)
            settingsPage->showAudioSettingsComponent(placeName == "audio");
    }
    else if (placeName == "programList")
    {
        hideAudioPanel();
        showSettings(false);
        // A list open for writing is not the place asked for.
        if (programListWriteMode)
            showProgramList(false, true);
        showProgramList(true, false);
    }
    else
    {
        return;
    }
    bringTutorialOverlayToFront();
}

juce::Rectangle<int> ZefMobileEditorBase::getHighlightAreaForStep(const juce::String& stepId)
{
    // The control a step asks the user to use, where only the view knows it;
    // a hidden control (or one under another overlay) gets no frame.
    juce::Component* target = nullptr;
    int growX = 2, growY = 2;
    if (stepId == "preset-list" && programList != nullptr)
    {
        target = programList->getProgramListBox();
    }
    else if (stepId == "buffer-size" && settingsPage != nullptr && settingsPage->getAudioDevicePanel() != nullptr)
    {
        target = settingsPage->getBufferSizeControl();
        growX = 4;
    }
    else if (stepId == "close-programs" && programList != nullptr)
    {
        target = programList->getCloseButton();
    }
    else if (stepId == "open-programs" && programList == nullptr && settingsPage == nullptr)
    {
        target = programListButton;
    }
    else if (stepId == "open-settings" && programList == nullptr && settingsPage == nullptr)
    {
        target = settingsButton;
    }
    else if (stepId == "open-audio" && settingsPage != nullptr && settingsPage->getAudioDevicePanel() == nullptr)
    {
        target = settingsPage->getAudioDeviceButton();
        if (!isVisibleWithin(target, *this))
            target = settingsPage->getAudioTabButton();
    }
    else if (stepId == "close-settings" && settingsPage != nullptr)
    {
        target = settingsPage->getAudioDevicePanel() != nullptr ? settingsPage->getAudioDevicePanelCloseButton()
                                                                 : settingsPage->getCloseButton();
    }
    if (!isVisibleWithin(target, *this))
        return {};
    return getLocalArea(target, target->getLocalBounds()).expanded(growX, growY);
}

juce::Rectangle<int> ZefMobileEditorBase::getCardAreaForStep(const juce::String& stepId)
{
    if (stepId != "preset-list" || programList == nullptr)
        return {};
    auto* keyboard = programList->getKeyboardComponent();
    if (keyboard == nullptr)
        return {};
    // Just above the list's keyboard, which the card must not hide.
    const int keyboardTop = getLocalPoint(keyboard, juce::Point<int>()).y;
    return {56, std::max(8, keyboardTop - 104), 420, 96};
}

void ZefMobileEditorBase::tutorialStepChanged()
{
    updateTutorialGatedControls();
    putAwayTutorialPage();
    if (!isTutorialRunning() || programList == nullptr || programListWriteMode)
        return;
    const auto* step = tutorialPlayer->getCurrentStep();
    if (step == nullptr || step->place != "programList")
        showProgramList(false, false);
}

//==============================================================================
void ZefMobileEditorBase::startTutorial(const juce::String& name, const juce::File& scriptFile)
{
    if (isTutorialRunning())
        return;

    const auto text = findTutorialScript(name, scriptFile);
    if (text.isEmpty())
        return;
    juce::String error;
    auto script = parseTutorialScript(text, error);
    if (script.id.isEmpty() || hasBeenSeen(processor, name, script.id))
        return;

    // A player kept after its end goes now; its posted deletion then finds
    // another run and leaves the new player alone.
    tutorialPlayer = std::make_unique<Q7TutorialPlayer>();
    const int run = ++tutorialRun;
    layoutOverlays();
    bringOverlaysToFront();

    const juce::Component::SafePointer<ZefMobileEditorBase> self(this);
    auto onComplete = [self, name, scriptId = script.id, run]
    {
        if (self == nullptr)
            return;
        self->processor.addSeenTutorial(name);
        self->processor.addSeenTutorial(scriptId);
        self->processor.saveSystemSettings();
        // Deleted later, never from inside a call the player made.
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;
        juce::MessageManager::callAsync(
            [self, run]
            {
                if (self != nullptr && self->tutorialRun == run)
                    self->tutorialPlayer.reset();
            });
    };

    if (tutorialPlayer->start(*this, std::move(script), std::move(onComplete)))
        bringOverlaysToFront();
    else
        tutorialPlayer.reset();
}

void ZefMobileEditorBase::startFirstRunTutorial()
{
    if (!autoStartTutorial)
        return;
    const auto& tutorial = firstRunTutorialFor(getLayoutName());
    if (hasBeenSeen(processor, tutorial.name, tutorial.scriptId))
        return;
    startTutorial(tutorial.name, scriptInTutorialsFolder(tutorial.name));
}

void ZefMobileEditorBase::scheduleFirstRunTutorial()
{
    if (firstRunScheduled)
        return;
    firstRunScheduled = true;
    // A timer the view owns: one left pending by a view that goes first
    // goes with it (the framework's free-standing delayed call would leak).
    firstRunTimer = std::make_unique<OneShotTimer>(
        [this]
        {
            firstRunChecked = true;
            startFirstRunTutorial();
        });
    firstRunTimer->startTimer(firstRunTutorialDelayMs);
}
