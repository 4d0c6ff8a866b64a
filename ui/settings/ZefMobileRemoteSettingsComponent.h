#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

/** The small-screen menus' MISC page: the voice's accuracy (MEDIUM, HIGH or
    MAX) and the remote-device group (the device's MIDI output and the
    transfer of all programs). The base keeps the remote-device group
    hidden, so the page shows the accuracy choice alone; the group is still
    built and bound so that the base's handlers work on it.

    Owners: the settings menu creates it for its MISC tab, places it at the
    top-left corner of its page area and owns it. It follows no engine
    notification: the toggles show the accuracy read when it was built and
    change only by clicks.
    Message thread only. */
class ZefMobileRemoteSettingsComponent : public ZefSettingsComponentBase,
                                         public juce::ComboBox::Listener,
                                         public juce::Button::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileRemoteSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileRemoteSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;

private:
    /** The accuracy toggles' radio group. */
    static constexpr int accuracyGroup = 2;

    juce::ComboBox deviceCombo;
    juce::Label deviceLabel;
    juce::Label sectionLabel;
    juce::TextButton sendAll;
    juce::TextButton receiveAll;
    juce::Label accuracyLabel;
    juce::ToggleButton medium;
    juce::ToggleButton high;
    juce::ToggleButton max;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileRemoteSettingsComponent)
};
