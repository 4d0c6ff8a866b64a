#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** What an editing view knows of its settings page overlay.

    The settings page base (ZefSettingsComponentBase, ui/settings/) derives
    from this in place of juce::Component, and the view is its
    ZefSettingsHost. A
    view builds its page through ZefMobileEditorBase::createSettingsComponent
    (processor), owns it, covers the whole view with it and deletes it when it
    closes (ZefMobileEditorBase::showSettings). While a tutorial runs, the
    view enables and disables the page's controls below so that the user can
    only go where the tutorial's step leads (updateTutorialGatedControls), and
    it reads the audio device panel for the tutorial's places and targets.
    Every accessor may return null for a control the page does not have.
    Message thread only. */
class ZefSettingsOverlay : public juce::Component
{
public:
    ZefSettingsOverlay() = default;
    ~ZefSettingsOverlay() override = default;

    /** The button that closes the settings. */
    virtual juce::Button* getCloseButton() = 0;

    /** The AUDIO page button. */
    virtual juce::Button* getAudioTabButton() = 0;

    /** The button that opens the audio device panel. */
    virtual juce::Button* getAudioDeviceButton() = 0;

    /** Every other page button (MIDI, TUNING, UI, RESET, CLOUD, MISC, TEST);
        nulls are skipped. */
    virtual std::vector<juce::Button*> getOtherTabButtons() = 0;

    /** The control that switches the editor's layout (the UI MODE combo),
        when the page shows one: the switch deletes the view a tutorial runs
        on. */
    virtual juce::Component* getLayoutControl() = 0;

    /** The audio device panel while it is open, else null. */
    virtual juce::Component* getAudioDevicePanel() = 0;

    /** The close button of the open audio device panel. */
    virtual juce::Button* getAudioDevicePanelCloseButton() = 0;

    /** The buffer-size control of the open panel's audio device selector,
        which the tutorial highlights; null while the panel is closed or has
        no such control. */
    virtual juce::Component* getBufferSizeControl() = 0;

    /** Shows or hides the audio device panel (standalone application only)
        and posts "audio.opened" or "audio.closed" through the view's
        ZefMobileEditorBase::postTutorialEvent. */
    virtual void showAudioSettingsComponent(bool show) = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSettingsOverlay)
};
