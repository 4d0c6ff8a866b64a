#pragma once

#include "ui/settings/ZefSettingsComponentBase.h"

/** The small-screen menus' audio page in a plug-in. The host owns the audio
    device there, so the page has nothing to offer: an empty viewport on the
    dark background, titled "AUDIO" by the menu.

    Owners: the settings menu creates it for its AUDIO tab when the
    instrument is not the standalone application, places it in its page
    area and owns it. It is on the engine's listener list from the end of
    its constructor until the start of its destructor.
    Message thread only. */
class ZefMobileAudioSettingsComponent : public ZefSettingsComponentBase
{
public:
    static constexpr int pageSize = 320;

    explicit ZefMobileAudioSettingsComponent(ZEFAudioProcessor& processor);
    ~ZefMobileAudioSettingsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Viewport& getViewport() const noexcept { return viewport; }

private:
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefMobileAudioSettingsComponent)
};
