#pragma once

#include "engine/ZefManagerListener.h"
#include "platform/PresetSaveLocation.h"
#include "ui/editors/ZefSettingsOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class ZEFAudioProcessor;
class ZefCore;
class ZefProgramSendReceiveProgressComponent;
class ZefRaspiAudioSettingsLSComponent;

/** The base of every settings page. A page creates and lays out its own
    controls, points the control roles below at them, and calls
    initialiseSettingsControls; from then on this class gives the controls
    their meaning: it fills the combo lists, turns every edit into a change of
    a global parameter or a command, moves the controls when a global changes
    (as an engine listener, for pages that register), keeps the remote-device
    list in step with the MIDI outputs, hides the controls no page offers, and
    saves the settings when the page goes.

    A page that follows the engine adds itself to the engine's listeners as
    the last step of its constructor and removes itself first thing in its
    destructor; the base never does.

    Owners: construct the page with the processor, add it over the view and
    either set onClose (a page outside any editing view) or let the enclosing
    ZefSettingsHost close it. Destroying the page saves the settings.

    Message thread only. */
class ZefSettingsComponentBase : public ZefSettingsOverlay, public ZefManagerListener
{
public:
    explicit ZefSettingsComponentBase(ZEFAudioProcessor& processor);
    ~ZefSettingsComponentBase() override;

    /** Run by a page once it has filled its control roles. */
    void initialiseSettingsControls();

    //==============================================================================
    // Engine listener
    void globalParameterChanged(int index, float value) override;
    void remoteDeviceConnectionFailed() override;
    void remoteDeviceConnected() override;
    void remoteDeviceDisconnected() override;
    void midiDevicesChanged() override;

    void refreshRemoteDeviceCombo();
    void refreshControllerCombos();

    //==============================================================================
    // Handlers the pages forward their listener calls to; controls that play
    // no role are ignored.
    void handleButton(juce::Button* button);
    void handleComboBox(juce::ComboBox* combo);
    void handleSlider(juce::Slider* slider);
    /** 0 MEDIUM, 1 HIGH, 2 MAX. */
    void setAccuracy(int accuracy);
    /** For a click on an accuracy role: sets the accuracy of the toggle when
        it is lit, the lit one clicked again too. The toggle that the radio
        group turns off reports a click as well; it sets nothing, so the
        device hears one value per click. */
    void handleAccuracyButton(juce::Button* button);

    /** Moves the preset save location to target (Local or iCloud) after
        copying the SoundFont library there, behind a progress alert with a
        Cancel button. The location changes only when the copy succeeds;
        otherwise the location combo returns to previousIndex. Returns at
        once. Destroying the page stops the copy. */
    void startSoundFontStorageMigration(vlm::PresetSaveLocation target, int previousIndex);
    /** True from the start of this page's copy until its completion. */
    bool isStorageMigrationRunning() const noexcept { return storageMigrationCancelFlag != nullptr; }

    /** Opens (true) or closes (false) the audio device panel over the host
        view; the tutorial host calls it for its places "audio" and "main". */
    void showAudioSettingsComponent(bool show) override;

    //==============================================================================
    // Pages of a settings menu (a page that fills the tab roles)
    /** Shows the MIDI page in the page area, titled "MIDI", and records the
        place "midi" without telling the tutorial. Nothing without a MIDI tab. */
    void showMidiPage();
    /** Shows the test page, titled "TEST"; the recorded place and the
        tutorial are left alone. Nothing without a TEST tab. */
    void showTestPage();
    /** The page the menu shows, or null. */
    ZefSettingsComponentBase* getCurrentPage() const noexcept { return currentPage.get(); }

    /** The panel over the host view while all programs travel to or from
        the device, else null. */
    ZefProgramSendReceiveProgressComponent* getTransferProgressPanel() const noexcept
    {
        return transferProgressPanel.get();
    }

    //==============================================================================
    // What the editing view that shows the page gates while a tutorial runs
    juce::Button* getCloseButton() override { return closeButton; }
    juce::Button* getAudioTabButton() override { return audioTabButton; }
    juce::Button* getAudioDeviceButton() override { return audioDeviceButton; }
    std::vector<juce::Button*> getOtherTabButtons() override;
    /** The page's UI MODE combo, or that of the page the menu shows. */
    juce::Component* getLayoutControl() override;
    juce::Component* getAudioDevicePanel() override;
    juce::Button* getAudioDevicePanelCloseButton() override;
    juce::Component* getBufferSizeControl() override;
    /** Records the open place and tells a running tutorial. */
    void setCurrentPageName(const juce::String& name);
    void clearCurrentPageName();
    const juce::String& getCurrentPageName() const noexcept { return currentPageName; }

    /** The audio device panel while it is open, else null. */
    ZefRaspiAudioSettingsLSComponent* getAudioSettingsPanel() const noexcept { return audioSettingsPanel.get(); }

    /** The outermost enclosing settings page: alerts cover it. */
    juce::Component& getAlertHost();
    /** The nearest enclosing editing view; else the view the processor's
        active editor shows; else null. */
    juce::Component* findHostView();

    /** When set, the close button calls it instead of asking the enclosing
        view to close the settings. */
    std::function<void()> onClose;

    /** The controller names of the controller combos, index = controller
        value (96 is channel pressure). */
    static const juce::StringArray& getControllerNames();

    //==============================================================================
    // Control roles: not owned, each may stay null. The editing views' tutorial
    // gating enables and disables some of them.
    juce::ComboBox* breathCcCombo = nullptr;
    juce::ComboBox* glideCcCombo = nullptr;
    juce::ComboBox* vibratoCcCombo = nullptr;
    juce::Label* remoteSectionLabel = nullptr;
    juce::Label* remoteNoteLabel = nullptr;
    juce::Label* remoteDeviceLabel = nullptr;
    juce::ComboBox* remoteDeviceCombo = nullptr;
    juce::Button* sendAllProgramsButton = nullptr;
    juce::Button* receiveAllProgramsButton = nullptr;
    juce::Button* pitchBendVibratoToggle = nullptr;
    juce::Button* receiveProgramChangeToggle = nullptr;
    juce::Button* bluetoothMidiButton = nullptr;
    juce::Button* audioDeviceButton = nullptr;
    juce::Slider* a4Slider = nullptr;
    juce::Slider* transposeSlider = nullptr;
    juce::Slider* vibratoDepthSlider = nullptr;
    juce::Slider* analogSlider = nullptr;
    juce::Slider* noiseSlider = nullptr;
    juce::Button* resetProgramsButton = nullptr;
    juce::Button* resetMidiSettingsButton = nullptr;
    juce::Button* resetAllSettingsButton = nullptr;
    juce::Button* rotaryKnobModeButton = nullptr;
    juce::Button* linearKnobModeButton = nullptr;
    juce::Button* accuracyMediumButton = nullptr;
    juce::Button* accuracyHighButton = nullptr;
    juce::Button* accuracyMaxButton = nullptr;
    juce::Button* rerSmoothingButton = nullptr;
    juce::Button* lpfSmoothingButton = nullptr;
    juce::Button* linearSmoothingButton = nullptr;
    juce::Slider* smoothingTimeSlider = nullptr;
    juce::ComboBox* presetSaveLocationCombo = nullptr;
    juce::Button* signOutButton = nullptr;
    juce::Label* testSectionLabel = nullptr;
    juce::Slider* apfFrequencySlider = nullptr;
    juce::Label* apfFrequencyLabel = nullptr;
    juce::Slider* apfResonanceSlider = nullptr;
    juce::Label* apfResonanceLabel = nullptr;
    juce::Slider* apfGainSlider = nullptr;
    juce::Label* apfGainLabel = nullptr;
    juce::Slider* bpfFrequencySlider = nullptr;
    juce::Label* bpfFrequencyLabel = nullptr;
    juce::Slider* bpfBandwidthSlider = nullptr;
    juce::Label* bpfBandwidthLabel = nullptr;
    juce::Slider* bpfGainSlider = nullptr;
    juce::Label* bpfGainLabel = nullptr;
    juce::Slider* vibratoReturnSpeedSlider = nullptr;
    juce::Label* vibratoReturnSpeedLabel = nullptr;
    juce::Slider* vibratoSmoothingSlider = nullptr;
    juce::Label* vibratoSmoothingLabel = nullptr;
    juce::Button* bypassExciterToggle = nullptr;
    juce::Button* bypassDoublingToggle = nullptr;
    juce::Button* bypassDelayToggle = nullptr;
    juce::Button* bypassReverbToggle = nullptr;
    juce::Label* uiModeLabel = nullptr;
    juce::ComboBox* uiModeCombo = nullptr;
    juce::Label* uiSizeLabel = nullptr;
    juce::ComboBox* uiSizeCombo = nullptr;
    juce::Component* pageArea = nullptr;
    juce::Label* titleLabel = nullptr;
    juce::Button* closeButton = nullptr;
    juce::Button* midiTabButton = nullptr;
    juce::Button* audioTabButton = nullptr;
    juce::Button* tuningTabButton = nullptr;
    juce::Button* uiTabButton = nullptr;
    juce::Button* resetTabButton = nullptr;
    juce::Button* cloudTabButton = nullptr;
    juce::Button* testTabButton = nullptr;
    juce::Button* miscTabButton = nullptr;

protected:
    bool isStandalone() const;
    /** Sets a global and echoes it to the device. */
    void editGlobal(int index, float value);

    ZEFAudioProcessor& processor;
    ZefCore* core = nullptr;

private:
    /** The global a slider role edits, or -1. */
    int globalOfSlider(const juce::Slider* slider) const;
    /** The global a setting toggle edits and the value a click stores, or -1. */
    int globalOfToggle(const juce::Button* button, float& value) const;
    void fillUiModeCombo();
    void fillUiSizeCombo();
    void fillPresetSaveLocationCombo();
    /** Shows the editor in the layout (0 desktop, 1 landscape, 2 portrait)
        at its preferred size, after the current message returns. */
    void switchLayoutLater(int layout);
    void handleRemoteDeviceCombo();
    void handlePresetSaveLocationCombo();
    void askICloudQuestion(int previous);
    void answerICloudQuestion(int result, int previous);
    void saveUserBankOrWarn();
    void disableSignOut();
    void finishSoundFontStorageMigration(const juce::Result& result, vlm::PresetSaveLocation target,
                                         int previousIndex, const std::shared_ptr<std::atomic<bool>>& flag,
                                         bool cancelled);
    void handleUiSizeCombo();
    void refreshAllGlobals();
    void postTutorialEvent(const juce::String& event);
    void confirmFactoryRestore();
    void restoreFactoryPrograms();
    void resetMidiSettings();
    void resetAllSettings();
    /** Shows a tab's page; true when the button is one of the tabs. */
    bool handleTabButton(juce::Button* button);
    /** Unless the shown page is already a Page: a new one replaces it, at the
        page area's corner and in front, and the title takes the text. */
    template <typename Page> void showPageOfClass(const juce::String& title);
    void setTitleText(const juce::String& title);
    /** Sends (true) or receives all programs behind the progress panel. */
    void startAllProgramsTransfer(bool send);
    /** Removes the panel when it is still the one a transfer put up. */
    void closeTransferPanel(const ZefProgramSendReceiveProgressComponent* panel);

    juce::StringArray remoteDeviceIdentifiers;
    juce::String currentPageName;
    std::unique_ptr<ZefRaspiAudioSettingsLSComponent> audioSettingsPanel;
    std::unique_ptr<ZefSettingsComponentBase> currentPage;
    std::unique_ptr<ZefProgramSendReceiveProgressComponent> transferProgressPanel;
    std::shared_ptr<std::atomic<bool>> storageMigrationCancelFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefSettingsComponentBase)
};
