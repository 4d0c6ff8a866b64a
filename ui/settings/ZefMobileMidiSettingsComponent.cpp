/*
 * Builds the MIDI page's controls at fixed positions, lends them to the base through its pointers
 * and then joins the engine's listener list. User input arrives at the three listener methods,
 * which pass the control on to the base's handlers without looking at it. The destructor undoes
 * the registrations, the engine's first.
 */
#include "ui/settings/ZefMobileMidiSettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/SettingsPageControls.h"

ZefMobileMidiSettingsComponent::ZefMobileMidiSettingsComponent(ZEFAudioProcessor& p) : ZefSettingsComponentBase(p)
{
    using namespace vlm::settings;
    addLabel(*this, breathLabel, "BREATH CC", 15.0f, {16, 16, 104, 24});
    addCombo(*this, breathCombo, *this, {120, 16, 184, 24});
    addLabel(*this, glideLabel, "GLIDE CC", 15.0f, {16, 48, 104, 24});
    addCombo(*this, glideCombo, *this, {120, 48, 184, 24});
    addLabel(*this, vibratoLabel, "VIBRATO CC", 15.0f, {16, 80, 104, 24});
    addCombo(*this, vibratoCombo, *this, {120, 80, 184, 24});
    addButton(*this, programChangeToggle, *this, {16, 176, 288, 24});
    addCombo(*this, remoteCombo, *this, {16, 280, 288, 24});
    addButton(*this, bluetoothButton, *this, {16, 216, 288, 24});
    addButton(*this, pitchBendToggle, *this, {16, 144, 288, 24});
    addValueSlider(*this, depthSlider, *this, {120, 112, 184, 24}, 0.0, 100.0, 1.0, 40);
    addLabel(*this, depthLabel, "VIB DEPTH", 15.0f, {16, 112, 104, 24});
    addLabel(*this, remoteLabel, "VELMORAM REMOTE", 15.0f, {16, 256, 288, 24});

    // Set before initialiseSettingsControls, since the base knows the controls only by these
    // pointers.
    breathCcCombo = &breathCombo;
    glideCcCombo = &glideCombo;
    vibratoCcCombo = &vibratoCombo;
    receiveProgramChangeToggle = &programChangeToggle;
    remoteDeviceCombo = &remoteCombo;
    bluetoothMidiButton = &bluetoothButton;
    pitchBendVibratoToggle = &pitchBendToggle;
    vibratoDepthSlider = &depthSlider;
    remoteSectionLabel = &remoteLabel;

    // A callback rather than a component, because the page has no parent yet while it is being
    // built. Capturing this is sound as the slider is a member and cannot outlive the page.
    depthSlider.setKeyboardParentProvider([this] { return vlm::settings::menuHolder(*this); });

    initialiseSettingsControls();
    setSize(pageSize, pageSize);
    // Comes last so that a notification finds the controls built and bound.
    processor.getEngine().addListener(this);
}

ZefMobileMidiSettingsComponent::~ZefMobileMidiSettingsComponent()
{
    // Comes first so that no engine change reaches the page while it is being taken apart.
    processor.getEngine().removeListener(this);
    for (auto* combo : {&breathCombo, &glideCombo, &vibratoCombo, &remoteCombo})
        combo->removeListener(this);
    // The casts give the list one element type, as toggle and text buttons have different pointer
    // types.
    for (juce::Button* button : {static_cast<juce::Button*>(&programChangeToggle), static_cast<juce::Button*>(&bluetoothButton),
                                 static_cast<juce::Button*>(&pitchBendToggle)})
        button->removeListener(this);
    depthSlider.removeListener(this);
}

void ZefMobileMidiSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileMidiSettingsComponent::resized()
{
}

void ZefMobileMidiSettingsComponent::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}

void ZefMobileMidiSettingsComponent::buttonClicked(juce::Button* button)
{
    handleButton(button);
}

void ZefMobileMidiSettingsComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
