#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

/** The small-screen menus' user-interface page, 320 x 320. It shows the
    knob mode (ROTARY or LINEAR, global 6) and the UI MODE combo that
    switches the editor's layout; its size combo, test title and vibrato
    return and smoothing sliders are built, bound and kept in step but
    hidden by the base.

    Owners: a settings menu creates it for its UI tab, places it at its page
    area and owns it. It follows the engine's globals from the end of its
    constructor until the start of its destructor. Message thread only. */
class ZefMobileUISettingsComponent : public ZefSettingsComponentBase,
                                     public juce::Button::Listener,
                                     public juce::ComboBox::Listener,
                                     public juce::Slider::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileUISettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileUISettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    juce::ToggleButton linear{"LINEAR"};
    juce::ToggleButton rotary{"ROTARY"};
    juce::Label knobModeLabel;
    juce::Label modeLabel;
    juce::ComboBox sizeCombo;
    juce::Label sizeLabel;
    juce::ComboBox modeCombo;
    juce::Slider smoothingSlider;
    juce::Label smoothingLabel;
    juce::Slider returnSpeedSlider;
    juce::Label returnSpeedLabel;
    juce::Label testLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileUISettingsComponent)
};
