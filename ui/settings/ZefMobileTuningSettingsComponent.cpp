/*
 * Builds the tuning, breath smoothing and effect bypass controls at fixed positions, then binds
 * them to the base, which gives them meaning. Once initialised, the page joins the engine's
 * listener list and stays there until its destructor starts. Slider and button events are passed
 * on unchanged to the base's handlers. The calls follow a creation order that is not the order on
 * screen, so positions must be read from the rectangles.
 */
#include "ui/settings/ZefMobileTuningSettingsComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/settings/SettingsPageControls.h"

ZefMobileTuningSettingsComponent::ZefMobileTuningSettingsComponent(ZEFAudioProcessor& p)
    : ZefSettingsComponentBase(p)
{
    using namespace vlm::settings;
    addLabel(*this, tuningLabel, "TUNING", 15.0f, {16, 8, 64, 24});
    // Runs from 435 to 445 in steps of 0.1, between the "A4 =" caption ending at x = 112 and the
    // "Hz" caption starting at 272.
    addValueSlider(*this, a4, *this, {112, 8, 160, 24}, 435.0, 445.0, 0.1, 60);
    addLabel(*this, hzLabel, "Hz", 15.0f, {272, 8, 32, 24});
    addLabel(*this, a4Label, "A4 =", 15.0f, {72, 8, 40, 24});
    addValueSlider(*this, time, *this, {64, 192, 240, 24}, 0.0, 100.0, 1.0, 64);
    addLabel(*this, timeLabel, "TIME", 15.0f, {16, 192, 40, 24});
    // The smoothing types share the row at y = 160: rer at x = 72, lpf at 152 and linear at 224.
    // No radio group is set here, so JUCE itself does not make them exclude one another.
    addButton(*this, lpf, *this, {152, 160, 64, 24});
    addButton(*this, linear, *this, {224, 160, 80, 24});
    addLabel(*this, smoothingLabel, "BREATH SMOOTHING", 15.0f, {16, 136, 288, 24});
    addLabel(*this, typeLabel, "TYPE", 15.0f, {16, 160, 40, 24});
    // The sliders of this column start clear of TRANSPOSE, the longest caption.
    addLabel(*this, transposeLabel, "TRANSPOSE", 15.0f, {16, 40, 88, 24});
    // Whole steps from -24 to 24, which gives 49 settings with 0 in the middle.
    addValueSlider(*this, transpose, *this, {100, 40, 204, 24}, -24.0, 24.0, 1.0, 60);
    addLabel(*this, bypassLabel, "BYPASS FX", 15.0f, {16, 224, 288, 24});
    addButton(*this, exciter, *this, {16, 248, 136, 24});
    addButton(*this, doubling, *this, {168, 248, 136, 24});
    addButton(*this, delay, *this, {16, 280, 136, 24});
    addButton(*this, reverb, *this, {168, 280, 136, 24});
    addLabel(*this, analogLabel, "ANALOG", 15.0f, {16, 72, 64, 24});
    addValueSlider(*this, analog, *this, {100, 72, 204, 24}, 0.0, 100.0, 1.0, 60);
    addButton(*this, rer, *this, {72, 160, 64, 24});
    addLabel(*this, noiseLabel, "NOISE", 15.0f, {16, 104, 64, 24});
    addValueSlider(*this, noise, *this, {100, 104, 204, 24}, 0.0, 100.0, 1.0, 60);

    // The base finds each control by these pointers, so a new control needs its pointer set here,
    // before initialiseSettingsControls.
    a4Slider = &a4;
    transposeSlider = &transpose;
    analogSlider = &analog;
    noiseSlider = &noise;
    rerSmoothingButton = &rer;
    lpfSmoothingButton = &lpf;
    linearSmoothingButton = &linear;
    smoothingTimeSlider = &time;
    bypassExciterToggle = &exciter;
    bypassDoublingToggle = &doubling;
    bypassDelayToggle = &delay;
    bypassReverbToggle = &reverb;

    // The value boxes a user types into most get their on-screen keyboard
    // beside the menu; ANALOG and NOISE keep the slider's own.
    for (auto* slider : {&a4, &transpose, &time})
        slider->setKeyboardParentProvider([this] { return vlm::settings::menuHolder(*this); });

    initialiseSettingsControls();
    setSize(pageSize, pageSize);
    // Comes after binding and initialising, so that an engine change never meets a half-built
    // page.
    processor.getEngine().addListener(this);
}

ZefMobileTuningSettingsComponent::~ZefMobileTuningSettingsComponent()
{
    // Undone first, before the controls lose their listeners and are destroyed.
    processor.getEngine().removeListener(this);
    // Covers all five sliders, including ANALOG and NOISE, which were left out of the keyboard
    // loop.
    for (auto* slider : {&a4, &time, &transpose, &analog, &noise})
        slider->removeListener(this);
    // The three smoothing buttons and the four bypass buttons; one added to the constructor
    // belongs here too.
    for (auto* toggle : {&lpf, &linear, &exciter, &doubling, &delay, &reverb, &rer})
        toggle->removeListener(this);
}

void ZefMobileTuningSettingsComponent::paint(juce::Graphics& g)
{
    g.fillAll(vlm::settings::pageFill);
}

void ZefMobileTuningSettingsComponent::resized()
{
}

void ZefMobileTuningSettingsComponent::sliderValueChanged(juce::Slider* slider)
{
    handleSlider(slider);
}

void ZefMobileTuningSettingsComponent::buttonClicked(juce::Button* button)
{
    // Smoothing and bypass buttons take the same path; the base works out which one it was given.
    handleButton(button);
}
