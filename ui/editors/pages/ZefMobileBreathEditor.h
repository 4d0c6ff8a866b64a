#pragma once

#include "ui/editors/pages/ZefEditorsAssets.h"
#include "ui/editors/pages/ZefSectionEditor.h"

/** The section page "breath": how the breath controller of SOURCE 1 or
    SOURCE 2 moves that source's pitch (VCO), pulse width (PW), filter
    cutoff (VCF), resonance (RESO) and level (VCA), each -100 to 100
    (SOURCE 1 parameters 26 to 30, SOURCE 2 52 to 56); and the program's
    breath smoothing, the same on both pages: its mode (83) and amount (82).

    The smoothing group in the bottom-right corner: the mode display is the
    mode's name in the LCD face with an invisible combo on top that opens the
    list of modes; the amount knob shows only while the mode is LPF or
    LINEAR, and otherwise a patch of plain panel (the base's placeholder,
    lower in z-order and larger) covers its printed scale. */
class ZefMobileBreathEditor : public ZefSectionEditor, public juce::ComboBox::Listener
{
public:
    ZefMobileBreathEditor(ZEFAudioProcessor& processor, int sourceIndex);

    std::unique_ptr<juce::Drawable> getBackgroundImage() override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    juce::ImageComponent* getSmoothPlaceholder() const noexcept { return placeholder; }
    ZefKnob* getSmoothAmountKnob() const noexcept { return smoothAmountKnob; }
    juce::Label* getSmoothModeLabel() const noexcept { return smoothModeLabel; }
    juce::ComboBox* getSmoothModeCombo() const noexcept { return smoothModeCombo; }

private:
    juce::SharedResourcePointer<ZefEditorsAssets::LcdFace> lcdFace;

    juce::ImageComponent* placeholder = nullptr;
    ZefKnob* smoothAmountKnob = nullptr;
    juce::Label* smoothModeLabel = nullptr;
    juce::ComboBox* smoothModeCombo = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileBreathEditor)
};
