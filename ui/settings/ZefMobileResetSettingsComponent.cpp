/*
 * Stacks three reset buttons, binds them to the base and passes their clicks to it, so that no
 * resetting is done here.
 */
#include "ui/settings/ZefMobileResetSettingsComponent.h"

#include "ui/settings/SettingsPageControls.h"

ZefMobileResetSettingsComponent::ZefMobileResetSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p),
      allPrograms("ALL PROGRAMS"),
      midiControlSettings("MIDI CONTROL SETTINGS"),
      allSettings("ALL SETTINGS")
{
    int y = 16;
    for (juce::TextButton* button : {&allPrograms, &midiControlSettings, &allSettings})
    {
        // With y starting at 16 and growing by 40, the buttons stand at 16, 56 and 96, leaving 16
        // pixels between them.
        vlm::settings::addButton(*this, *button, *this, {16, y, 288, 24});
        y += 40;
    }

    // These pointers are how the base tells the buttons apart, so they must be set before it
    // initialises the page.
    resetProgramsButton = &allPrograms;
    resetMidiSettingsButton = &midiControlSettings;
    resetAllSettingsButton = &allSettings;
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
}

ZefMobileResetSettingsComponent::~ZefMobileResetSettingsComponent()
{
    for (juce::TextButton* button : {&allPrograms, &midiControlSettings, &allSettings})
        button->removeListener(this);
}

void ZefMobileResetSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileResetSettingsComponent::resized()
{
}

void ZefMobileResetSettingsComponent::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
