#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

/** The audio device panel: a close button "X" at the top left and, below
    it, the framework's device selector for the standalone application's
    device manager.
    Without a device manager (a plug-in) it shows only the button. The
    settings page that opens it owns it and shows it over the editing view.
    Message thread only. */
class ZefRaspiAudioSettingsLSComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int defaultWidth = 568, defaultHeight = 320;

    explicit ZefRaspiAudioSettingsLSComponent(juce::AudioDeviceManager* deviceManager);
    ~ZefRaspiAudioSettingsLSComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** "X" posts the close request, so the panel goes after the click. */
    void buttonClicked(juce::Button* button) override;

    /** Set by the opener; runs on the message thread after "X". */
    std::function<void()> onCloseRequested;

    /** Null without a device manager. */
    juce::AudioDeviceSelectorComponent* getDeviceSelector() const noexcept { return deviceSelector.get(); }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

private:
    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
    juce::TextButton closeButton{"X"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefRaspiAudioSettingsLSComponent)
};

/** The control that a label mentioning "buffer" (any case) is attached to,
    searched depth first from the root; null when there is none. The tutorial
    highlights the device selector's buffer-size control with it. */
juce::Component* findBufferSizeControl(juce::Component* root);
