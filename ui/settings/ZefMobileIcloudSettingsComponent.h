#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

/** The small-screen menus' cloud page: where the user bank and the
    SoundFont library are stored (local storage or iCloud). Choosing a
    location goes through the base's storage handling, which may copy the
    SoundFont library first.

    Owners: the settings menu creates it for its CLOUD tab, places it at the
    top-left corner of its page area and owns it. It follows no engine
    notification: the combo shows the location read when it was built.
    Destroying it stops a running copy and writes "SystemSettings.xml".
    Message thread only. */
class ZefMobileIcloudSettingsComponent : public ZefSettingsComponentBase,
                                         public juce::ComboBox::Listener,
                                         public juce::Button::Listener
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileIcloudSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileIcloudSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::Label locationLabel;
    juce::ComboBox locationCombo;
    juce::TextButton signOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileIcloudSettingsComponent)
};
