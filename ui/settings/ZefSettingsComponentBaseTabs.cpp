// The tabs of the small-screen settings menus: which page each shows, its
// title and the place it records for the tutorial.

#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/ZefMobileAudioSettingsComponent.h"
#include "ui/settings/ZefMobileIcloudSettingsComponent.h"
#include "ui/settings/ZefMobileMidiSettingsComponent.h"
#include "ui/settings/ZefMobileRemoteSettingsComponent.h"
#include "ui/settings/ZefMobileResetSettingsComponent.h"
#include "ui/settings/ZefMobileTestSettingsComponent.h"
#include "ui/settings/ZefMobileTuningSettingsComponent.h"
#include "ui/settings/ZefMobileUISettingsComponent.h"
#include "ui/settings/ZefSettingsComponentBase.h"

template <typename Page> void ZefSettingsComponentBase::showPageOfClass(const juce::String& title)
{
    // The tab of the page already shown keeps that page and its state.
    if (dynamic_cast<Page*>(currentPage.get()) != nullptr)
        return;

    // The page replaced goes now: its destructor saves the settings.
    auto page = std::make_unique<Page>(processor);
    currentPage = std::move(page);
    currentPage->setVisible(true);
    // On the menu itself, in front of the frame, not inside the page area:
    // the page keeps its own size.
    addAndMakeVisible(*currentPage);
    currentPage->setTopLeftPosition(pageArea != nullptr ? pageArea->getPosition() : juce::Point<int>());
    setTitleText(title);
}

void ZefSettingsComponentBase::setTitleText(const juce::String& title)
{
    if (titleLabel != nullptr)
        titleLabel->setText(title, juce::dontSendNotification);
}

void ZefSettingsComponentBase::showMidiPage()
{
    if (midiTabButton == nullptr)
        return;
    showPageOfClass<ZefMobileMidiSettingsComponent>("MIDI");
    currentPageName = "midi";
}

void ZefSettingsComponentBase::showTestPage()
{
    if (testTabButton == nullptr)
        return;
    showPageOfClass<ZefMobileTestSettingsComponent>("TEST");
}

bool ZefSettingsComponentBase::handleTabButton(juce::Button* button)
{
    if (button == midiTabButton)
    {
        setCurrentPageName("midi");
        showMidiPage();
        return true;
    }

    if (button == testTabButton)
    {
        showTestPage();
        return true;
    }

    if (button == audioTabButton)
    {
        // The standalone application's audio device panel covers the whole
        // view and leaves the page under it; a plug-in shows its own page.
        if (isStandalone())
        {
            showAudioSettingsComponent(true);
            setTitleText("AUDIO");
        }
        else
        {
            showPageOfClass<ZefMobileAudioSettingsComponent>("AUDIO");
            setCurrentPageName("audio");
        }
        return true;
    }

    struct Tab
    {
        juce::Button* button;
        const char* place;
        void (ZefSettingsComponentBase::*show)(const juce::String&);
        const char* title;
    };
    const Tab tabs[] = {
        {tuningTabButton, "tuning", &ZefSettingsComponentBase::showPageOfClass<ZefMobileTuningSettingsComponent>,
         "TUNING"},
        {uiTabButton, "ui", &ZefSettingsComponentBase::showPageOfClass<ZefMobileUISettingsComponent>, "UI"},
        {resetTabButton, "reset", &ZefSettingsComponentBase::showPageOfClass<ZefMobileResetSettingsComponent>,
         "RESET"},
        {cloudTabButton, "cloud", &ZefSettingsComponentBase::showPageOfClass<ZefMobileIcloudSettingsComponent>,
         "ICLOUD"},
        {miscTabButton, "misc", &ZefSettingsComponentBase::showPageOfClass<ZefMobileRemoteSettingsComponent>,
         "MISC"},
    };
    for (const auto& tab : tabs)
    {
        if (tab.button != button)
            continue;
        setCurrentPageName(tab.place);
        (this->*tab.show)(tab.title);
        currentPageName = tab.place;
        return true;
    }
    return false;
}
