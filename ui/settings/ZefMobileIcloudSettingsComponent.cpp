#include "ui/settings/ZefMobileIcloudSettingsComponent.h"

ZefMobileIcloudSettingsComponent::ZefMobileIcloudSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p), locationLabel({}, "PRESET SAVE LOCATION"), signOut({}, {})
{
    locationLabel.setFont(juce::Font(17.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    locationLabel.setJustificationType(juce::Justification::centredLeft);
    locationLabel.setEditable(false, false, false);
    locationLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    locationLabel.setBounds(16, 16, 288, 24);
    addAndMakeVisible(locationLabel);

    locationCombo.setEditableText(false);
    locationCombo.setJustificationType(juce::Justification::centredLeft);
    locationCombo.setTextWhenNothingSelected({});
    locationCombo.setTextWhenNoChoicesAvailable("(no choices)");
    locationCombo.addListener(this);
    locationCombo.setBounds(16, 48, 184, 24);
    addAndMakeVisible(locationCombo);

    signOut.setButtonText("SIGNOUT");
    signOut.addListener(this);
    signOut.setBounds(216, 48, 88, 24);
    addAndMakeVisible(signOut);

    presetSaveLocationCombo = &locationCombo;
    signOutButton = &signOut;
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
}

ZefMobileIcloudSettingsComponent::~ZefMobileIcloudSettingsComponent()
{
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
