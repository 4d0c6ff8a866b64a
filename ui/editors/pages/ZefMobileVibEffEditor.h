#pragma once

#include "ui/editors/pages/ZefSectionEditor.h"

/** The section page "vib": the voice's vibrato depths on the oscillator
    pitch (VCO, 57), pulse width (PW, 58), filter cutoff (VCF, 59) and level
    (VCA, 60), the pitch-bend ranges UP (77) and DOWN (61), the envelope
    TRIGGER mode (62, SINGLE or MULTI: a key and its LED) and the FILTER
    type (63, 0 to 3). They belong to the whole voice, so the page binds the
    same parameters whatever source it is opened for, and its title names
    none. Every knob is drawn with the aqua strip.

    The TRIGGER key toggles on mouse-down and keeps its square image square
    in the middle of the key; its LED follows through the change pump. */
class ZefMobileVibEffEditor : public ZefSectionEditor, public juce::Button::Listener
{
public:
    ZefMobileVibEffEditor(ZEFAudioProcessor& processor, int sourceIndex);

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;
    void buttonClicked(juce::Button* button) override;

    juce::ImageButton* getTriggerButton() const noexcept { return triggerButton; }
    q7juce::Q7Led* getTriggerLed() const noexcept { return triggerLed; }

private:
    juce::ImageButton* triggerButton = nullptr;
    q7juce::Q7Led* triggerLed = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileVibEffEditor)
};
