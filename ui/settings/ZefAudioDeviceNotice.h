#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A bar that tells the player audio is not running: shown while the
    device manager has no device playing, with a button that opens the audio
    settings. It follows the manager's change broadcasts, so it comes back
    whenever a device stops (a JACK server that quits) or fails to open, and
    goes once one runs. An error from opening a device, when reported, stands
    in its text until a device runs. Its owner gives it a strip of its own,
    barHeight high, where it covers nothing of the view, and hears of it
    coming and going as a component listener. Message thread only. */
class ZefAudioDeviceNotice : public juce::Component, private juce::ChangeListener
{
public:
    static constexpr int barHeight = 32;

    explicit ZefAudioDeviceNotice(juce::AudioDeviceManager& deviceManager);
    ~ZefAudioDeviceNotice() override;

    /** The text of an attempt to open a device that failed (the device
        manager's error); an empty text changes nothing. */
    void reportOpenError(const juce::String& error);

    /** Whether any device type offers an output device. */
    bool anyOutputDeviceExists() const;

    /** Whether a device runs (and the notice is hidden). */
    bool isAudioRunning() const;

    juce::String getText() const { return message.getText(); }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }

    /** Set by the owner: opens the audio settings. */
    std::function<void()> onOpenSettings;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void refresh();

    juce::AudioDeviceManager& manager;
    juce::Label message;
    juce::TextButton settingsButton{"Audio Settings..."};
    juce::String openError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefAudioDeviceNotice)
};
