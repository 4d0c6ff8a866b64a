#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"
#include "ui/toolkit/Q7Slider.h"

/** The small-screen menus' MIDI page, 320 x 320: the breath, glide and
    vibrato controllers, the vibrato depth, pitch bend as vibrato, program
    change reception and Bluetooth MIDI pairing. The remote-device label and
    combo are built but hidden by the base.

    Owners: a settings menu creates it for its MIDI tab (and when it is
    built), places it at its page area and owns it. It follows the engine's
    globals from the end of its constructor until the start of its
    destructor. Message thread only. */
class ZefMobileMidiSettingsComponent : public ZefSettingsComponentBase,
                                       public juce::ComboBox::Listener,
                                       public juce::Button::Listener,
                                       public juce::Slider::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileMidiSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileMidiSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    juce::Label breathLabel;
    juce::ComboBox breathCombo;
    juce::Label glideLabel;
    juce::ComboBox glideCombo;
    juce::Label vibratoLabel;
    juce::ComboBox vibratoCombo;
    juce::ToggleButton programChangeToggle{"RECEIVE PROGRAM CHANGE"};
    juce::ComboBox remoteCombo;
    juce::TextButton bluetoothButton{"OPEN BLUETOOTH MIDI SETTINGS..."};
    juce::ToggleButton pitchBendToggle{"USE PITCH BEND AS VIBRATO"};
    q7juce::Q7Slider depthSlider{{}};
    juce::Label depthLabel;
    juce::Label remoteLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileMidiSettingsComponent)
};
