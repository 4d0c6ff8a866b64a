/*
 * Lays out the storage page at fixed coordinates and passes each combo change and button click on
 * to the base, which does the actual work.
 */
#include "ui/settings/ZefMobileIcloudSettingsComponent.h"

#include "ui/settings/ZefSettingsControlStyle.h"

ZefMobileIcloudSettingsComponent::ZefMobileIcloudSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p), locationLabel({}, "PRESET SAVE LOCATION"), signOut({}, {})
{
    ZefSettingsControlStyle::styleLabel(locationLabel, 17.0f);
    locationLabel.setBounds(16, 16, 288, 24);
    addAndMakeVisible(locationLabel);

    ZefSettingsControlStyle::styleCombo(locationCombo);
    locationCombo.addListener(this);
    locationCombo.setBounds(16, 48, 184, 24);
    addAndMakeVisible(locationCombo);

    signOut.setButtonText("SIGNOUT");
    signOut.addListener(this);
    signOut.setBounds(216, 48, 88, 24);
    addAndMakeVisible(signOut);

    // The base reaches the controls through these pointers, so they are set before
    // initialiseSettingsControls runs. They refer to members, which are gone by the time the
    // base's own destructor runs.
    presetSaveLocationCombo = &locationCombo;
    signOutButton = &signOut;
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
}

ZefMobileIcloudSettingsComponent::~ZefMobileIcloudSettingsComponent()
{
    // Matches the two addListener calls in the constructor; a control added there needs its
    // removal here.
    locationCombo.removeListener(this);
    signOut.removeListener(this);
}

void ZefMobileIcloudSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44));
}

void ZefMobileIcloudSettingsComponent::resized()
{
}

void ZefMobileIcloudSettingsComponent::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}

void ZefMobileIcloudSettingsComponent::buttonClicked(juce::Button* button)
{
    handleButton(button);
}
