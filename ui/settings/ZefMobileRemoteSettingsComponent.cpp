#include "ui/settings/ZefMobileRemoteSettingsComponent.h"

#include "ui/settings/ZefSettingsControlStyle.h"

ZefMobileRemoteSettingsComponent::ZefMobileRemoteSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p),
      deviceLabel({}, "DEVICE"),
      sectionLabel({}, "VELMORAM REMOTE"),
      sendAll("SEND ALL PROGRAMS"),
      receiveAll("RECEIVE ALL PROGRAMS"),
      accuracyLabel({}, "ACCURACY"),
      medium("MEDIUM"),
      high("HIGH"),
      max("MAX")
{
    const auto place = [this](juce::Component& control, juce::Rectangle<int> bounds) {
        control.setBounds(bounds);
        addAndMakeVisible(control);
    };
    ZefSettingsControlStyle::styleCombo(deviceCombo);
    deviceCombo.addListener(this);
    place(deviceCombo, {80, 200, 224, 24});
    ZefSettingsControlStyle::styleLabel(deviceLabel, 15.0f);
    place(deviceLabel, {16, 200, 64, 24});
    ZefSettingsControlStyle::styleLabel(sectionLabel, 17.0f);
    place(sectionLabel, {16, 168, 288, 24});
    sendAll.addListener(this);
    place(sendAll, {16, 240, 288, 24});
    receiveAll.addListener(this);
    place(receiveAll, {16, 280, 288, 24});
    ZefSettingsControlStyle::styleLabel(accuracyLabel, 20.0f);
    place(accuracyLabel, {16, 16, 288, 24});

    const std::array<std::pair<juce::ToggleButton*, juce::Rectangle<int>>, 3> toggles{
        {{&medium, {16, 48, 88, 24}}, {&high, {112, 48, 88, 24}}, {&max, {208, 48, 96, 24}}}};
    for (const auto& [toggle, bounds] : toggles)
    {
        toggle->setClickingTogglesState(true);
        toggle->setRadioGroupId(accuracyGroup, juce::dontSendNotification);
        toggle->addListener(this);
        place(*toggle, bounds);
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
    for (juce::Button* button : std::initializer_list<juce::Button*>{&sendAll, &receiveAll, &medium, &high, &max})
        button->removeListener(this);
}

void ZefMobileRemoteSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff323e44));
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
    handleAccuracyButton(button);
    handleButton(button);
}
