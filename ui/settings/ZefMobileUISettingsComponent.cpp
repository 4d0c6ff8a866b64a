/*
 * Lays out a page's controls at fixed positions and binds them to the base's role pointers, after
 * which the base does the work: it hides some of them, fills the combos, copies in the engine's
 * globals and decides what a user's change means. The listener callbacks here just forward to it.
 * Engine changes arrive through the base once the constructor has registered the page.
 */
#include "ui/settings/ZefMobileUISettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/SettingsPageControls.h"

ZefMobileUISettingsComponent::ZefMobileUISettingsComponent(ZEFAudioProcessor& p) : ZefSettingsComponentBase(p)
{
    using namespace vlm::settings;
    addButton(*this, linear, *this, {208, 16, 96, 24});
    addButton(*this, rotary, *this, {104, 16, 96, 24});
    addLabel(*this, knobModeLabel, "KNOB MODE", 15.0f, {16, 16, 88, 24});
    addLabel(*this, modeLabel, "UI MODE", 15.0f, {16, 48, 72, 24});
    addCombo(*this, sizeCombo, *this, {88, 80, 168, 24});
    addLabel(*this, sizeLabel, "UI SIZE", 15.0f, {16, 80, 72, 24});
    addCombo(*this, modeCombo, *this, {88, 48, 168, 24});
    addValueSlider(*this, smoothingSlider, *this, {16, 280, 288, 24}, 1.0, 200.0, 1.0, 80);
    addLabel(*this, smoothingLabel, "VIB SMOOTHING TIME", 15.0f, {16, 256, 288, 24});
    addValueSlider(*this, returnSpeedSlider, *this, {16, 224, 288, 24}, 0.1, 10.0, 0.1, 80);
    addLabel(*this, returnSpeedLabel, "VIB RETURN SPEED", 15.0f, {16, 200, 288, 24});
    addLabel(*this, testLabel, "TEST", 20.0f, {16, 168, 288, 32});

    // These must be set before initialiseSettingsControls, which skips null roles: a control left
    // unbound would be neither hidden nor filled, and the base's handlers would not recognise it.
    rotaryKnobModeButton = &rotary;
    linearKnobModeButton = &linear;
    uiModeLabel = &modeLabel;
    uiModeCombo = &modeCombo;
    uiSizeLabel = &sizeLabel;
    uiSizeCombo = &sizeCombo;
    testSectionLabel = &testLabel;
    vibratoReturnSpeedLabel = &returnSpeedLabel;
    vibratoReturnSpeedSlider = &returnSpeedSlider;
    vibratoSmoothingLabel = &smoothingLabel;
    vibratoSmoothingSlider = &smoothingSlider;

    initialiseSettingsControls();
    setSize(pageSize, pageSize);
    // Comes last, so that a change from the engine finds the roles bound and the combos filled.
    processor.getEngine().addListener(this);
}

ZefMobileUISettingsComponent::~ZefMobileUISettingsComponent()
{
    // Must happen here and not in the base's destructor, which runs after the member controls that
    // the role pointers refer to are gone.
    processor.getEngine().removeListener(this);
    linear.removeListener(this);
    rotary.removeListener(this);
    sizeCombo.removeListener(this);
    modeCombo.removeListener(this);
    smoothingSlider.removeListener(this);
    returnSpeedSlider.removeListener(this);
}

void ZefMobileUISettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileUISettingsComponent::resized()
{
}

void ZefMobileUISettingsComponent::buttonClicked(juce::Button* button)
{
    handleButton(button);
}

void ZefMobileUISettingsComponent::comboBoxChanged(juce::ComboBox* combo)
{
    handleComboBox(combo);
}

void ZefMobileUISettingsComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}
