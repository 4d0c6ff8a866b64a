#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

/** The small-screen menus' RESET page: three buttons that restore the
    factory programs, the MIDI control settings or all settings, each after
    the base asks for confirmation.

    Owners: the settings menu creates it for its RESET tab, places it at the
    top-left corner of its page area and owns it. It follows no engine
    notification. The base's questions outlive nothing: an answer arriving
    after the page is gone does nothing.
    Message thread only. */
class ZefMobileResetSettingsComponent : public ZefSettingsComponentBase, public juce::Button::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileResetSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileResetSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void buttonClicked(juce::Button* button) override;

private:
    juce::TextButton allPrograms;
    juce::TextButton midiControlSettings;
    juce::TextButton allSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileResetSettingsComponent)
};
