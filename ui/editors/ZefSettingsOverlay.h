#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** What an editing view knows of its settings page overlay.

    The settings page base derives from this in place of juce::Component. A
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

    /** The audio device panel while it is open, else null. */
    virtual juce::Component* getAudioDevicePanel() = 0;

    /** The close button of the open audio device panel. */
    virtual juce::Button* getAudioDevicePanelCloseButton() = 0;

    /** The framework's audio device selector inside the open panel, in which
        the tutorial finds the buffer-size control (findBufferSizeControl). */
    virtual juce::Component* getAudioDeviceSelector() = 0;

    /** Shows or hides the audio device panel (standalone application only)
        and posts "audio.opened" or "audio.closed" through the view's
        ZefMobileEditorBase::postTutorialEvent. */
    virtual void showAudioSettingsComponent(bool show) = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSettingsOverlay)
};

/** The control below root (depth first, root's own children in order) that a
    juce::Label whose text contains "buffer" is attached to: the
    buffer-size control of the framework's audio device selector. Null when
    there is none, or when root is null. */
juce::Component* findBufferSizeControl(juce::Component* root);
