/*
 * Builds the accuracy toggles and the remote-device controls at fixed positions, binds them to the
 * base's pointers and lets the base initialise them. Clicks and combo changes go straight to the
 * base's handlers. The page keeps no copy of the accuracy: the toggles hold what is shown.
 */
#include "ui/settings/ZefMobileRemoteSettingsComponent.h"

#include "ui/settings/SettingsPageControls.h"

ZefMobileRemoteSettingsComponent::ZefMobileRemoteSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p), medium("MEDIUM"), high("HIGH"), max("MAX")
{
    using namespace vlm::settings;
    addCombo(*this, deviceCombo, *this, {80, 200, 224, 24});
    addLabel(*this, deviceLabel, "DEVICE", 15.0f, {16, 200, 64, 24});
    addLabel(*this, sectionLabel, "VELMORAM REMOTE", 17.0f, {16, 168, 288, 24});
    sendAll.setButtonText("SEND ALL PROGRAMS");
    addButton(*this, sendAll, *this, {16, 240, 288, 24});
    receiveAll.setButtonText("RECEIVE ALL PROGRAMS");
    addButton(*this, receiveAll, *this, {16, 280, 288, 24});
    addLabel(*this, accuracyLabel, "ACCURACY", 20.0f, {16, 16, 288, 24});
    // The three toggles differ only in position, so one loop sets them up alike.
    const std::array<std::pair<juce::ToggleButton*, juce::Rectangle<int>>, 3> toggles{
        {{&medium, {16, 48, 88, 24}}, {&high, {112, 48, 88, 24}}, {&max, {208, 48, 96, 24}}}};
    for (const auto& [toggle, bounds] : toggles)
    {
        toggle->setClickingTogglesState(true);
        // The shared group id makes JUCE switch off the other toggles under the same parent:
        // clicking HIGH while MEDIUM is on turns MEDIUM off, and clicking HIGH again leaves it on.
        toggle->setRadioGroupId(accuracyGroup, juce::dontSendNotification);
        addButton(*this, *toggle, *this, bounds);
    }

    remoteSectionLabel = &sectionLabel;
    remoteDeviceLabel = &deviceLabel;
    remoteDeviceCombo = &deviceCombo;
    sendAllProgramsButton = &sendAll;
    receiveAllProgramsButton = &receiveAll;
    accuracyMediumButton = &medium;
    accuracyHighButton = &high;
    accuracyMaxButton = &max;
    initialiseSettingsControls();
    setSize(pageSize, pageSize);
}

ZefMobileRemoteSettingsComponent::~ZefMobileRemoteSettingsComponent()
{
    deviceCombo.removeListener(this);
    // The list type is spelled out because text buttons and toggles share no pointer type that
    // could be deduced.
    for (juce::Button* button : std::initializer_list<juce::Button*>{&sendAll, &receiveAll, &medium, &high, &max})
        button->removeListener(this);
}

void ZefMobileRemoteSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileRemoteSettingsComponent::resized()
{
}

void ZefMobileRemoteSettingsComponent::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}

void ZefMobileRemoteSettingsComponent::buttonClicked(juce::Button* button)
{
    // Each click passes through both handlers, the accuracy one first, so nothing here tests which
    // button was pressed.
    handleAccuracyButton(button);
    handleButton(button);
}
