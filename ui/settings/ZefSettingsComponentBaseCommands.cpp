// The settings pages' buttons: closing, the audio device panel, Bluetooth
// MIDI pairing, the setting toggles and the resets.

#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefProgramSendReceiveProgressComponent.h"
#include "ui/editors/ZefSettingsHost.h"
#include "ui/settings/BluetoothMidiPairing.h"
#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"
#include "ui/settings/ZefSettingsComponentBase.h"
#include "ui/toolkit/Q7AlertComponent.h"

#include <array>
#include <tuple>

// Walks a table of role, global and stored value, and the first role that is the given button
// decides. A plain toggle stores its own current state, 1 or 0. A choice out of a group stores a
// fixed value whatever its state: linearKnobModeButton gives knobDragMode with 1,
// rotaryKnobModeButton the same global with 0. Without a match the result is -1 and value stays as
// the caller set it.
int ZefSettingsComponentBase::globalOfToggle(const juce::Button* button, float& value) const
{
    // The button must not be null: its state is read before the table is searched. handleButton
    // turns null away first.
    const float state = button->getToggleState() ? 1.0f : 0.0f;
    const std::array<std::tuple<const juce::Button*, int, float>, 11> roles{
        {{pitchBendVibratoToggle, ZefGlobals::pitchBendAsVibrato, state},
         {receiveProgramChangeToggle, ZefGlobals::receiveProgramChange, state},
         {rotaryKnobModeButton, ZefGlobals::knobDragMode, 0.0f},
         {linearKnobModeButton, ZefGlobals::knobDragMode, 1.0f},
         {rerSmoothingButton, ZefGlobals::breathSmoothingType, 2.0f},
         {lpfSmoothingButton, ZefGlobals::breathSmoothingType, 0.0f},
         {linearSmoothingButton, ZefGlobals::breathSmoothingType, 1.0f},
         {bypassExciterToggle, ZefGlobals::bypassExciter, state},
         {bypassDoublingToggle, ZefGlobals::bypassDoubling, state},
         {bypassDelayToggle, ZefGlobals::bypassDelay, state},
         {bypassReverbToggle, ZefGlobals::bypassReverb, state}}};
    for (const auto& [role, global, stored] : roles)
        if (role != nullptr && role == button)
        {
            value = stored;
            return global;
        }
    return -1;
}

// Compares the button with one role after another and returns at the first match. What is left at
// the end goes to globalOfToggle and, if that names a global, to editGlobal. Roles that a page
// leaves null cannot match, because a null button has already returned.
void ZefSettingsComponentBase::handleButton(juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == closeButton)
    {
        // Has to precede the close calls: it writes to this page, which may be gone after them.
        clearCurrentPageName();
        // Either call may delete this page: nothing touches it afterwards.
        if (onClose)
        {
            // A copy is called because deleting the page inside the call destroys onClose too,
            // while the local function lives until the call returns.
            auto close = onClose;
            close();
        }
        else if (auto* host = dynamic_cast<ZefSettingsHost*>(getParentComponent()))
        {
            host->showSettings(false);
        }
        return;
    }

    if (handleTabButton(button))
        return;

    if (button == audioDeviceButton)
    {
        // In a plugin the click ends here and opens nothing.
        if (isStandalone())
            showAudioSettingsComponent(true);
        return;
    }

    if (button == bluetoothMidiButton)
    {
        openBluetoothMidiPairing(getAlertHost());
        return;
    }

    if (button == sendAllProgramsButton || button == receiveAllProgramsButton)
    {
        startAllProgramsTransfer(button == sendAllProgramsButton);
        return;
    }

    if (button == resetProgramsButton)
    {
        confirmFactoryRestore();
        return;
    }

    if (button == resetMidiSettingsButton || button == resetAllSettingsButton)
    {
        const bool allSettings = button == resetAllSettingsButton;
        q7juce::Q7AlertComponent::showYesNo(
            &getAlertHost(), "Confirmation",
            allSettings ? "Are you ok to reset all settings?" : "Are you ok to reset all MIDI control settings?",
            [page = SafePointer<ZefSettingsComponentBase>(this), allSettings](int result) {
                // Result 1 is Yes. Another answer, or a page destroyed while the question was
                // open, changes nothing.
                if (result != 1 || page == nullptr)
                    return;
                if (allSettings)
                    page->resetAllSettings();
                else
                    page->resetMidiSettings();
            });
        return;
    }

    float value = 0.0f;
    const int global = globalOfToggle(button, value);
    // Also the way out for the accuracy buttons, which the table does not list because
    // handleAccuracyButton serves them.
    if (global < 0)
        return;
    // The engine announces every store, the same value too, so a lit
    // choice that the click has just unticked is lit again by the listener
    // update.
    editGlobal(global, value);
}

//==============================================================================
void ZefSettingsComponentBase::confirmFactoryRestore()
{
    // Both callbacks hold a safe pointer, as the page can go while either alert is up. Only a Yes
    // to both questions reaches restoreFactoryPrograms.
    const SafePointer<ZefSettingsComponentBase> page(this);
    q7juce::Q7AlertComponent::showYesNo(
        &getAlertHost(), "Confirmation", "Are you ok to restore all factory preset programs?", [page](int first) {
            if (first != 1 || page == nullptr)
                return;
            q7juce::Q7AlertComponent::showYesNo(&page->getAlertHost(), "CONFIRMATION",
                                                "ARE YOU REALLY OK TO RESTORE ALL FACTORY PRESET PROGRAMS?",
                                                [page](int second) {
                                                    if (second == 1 && page != nullptr)
                                                        page->restoreFactoryPrograms();
                                                });
        });
}

void ZefSettingsComponentBase::restoreFactoryPrograms()
{
    // When loading fails, neither the user bank nor the standalone state is written.
    if (!processor.loadFactoryPresets())
        return;
    saveUserBankOrWarn();
    if (isStandalone())
        processor.saveStandaloneState();
}

void ZefSettingsComponentBase::resetMidiSettings()
{
    auto& engine = processor.getEngine();
    // Each index serves twice, as the engine's parameter number and as the position in
    // globalParameterInfo, so the two must keep the same order.
    for (int global : {ZefGlobals::breathController, ZefGlobals::glideController, ZefGlobals::vibratoController,
                       ZefGlobals::receiveProgramChange})
        engine.setGlobalParameter(global, ZefManager::globalParameterInfo[global].defaultValue);
    // Refreshes the page directly, since not every page is registered as an engine listener.
    refreshAllGlobals();
    if (isStandalone())
        processor.saveStandaloneState();
}

void ZefSettingsComponentBase::resetAllSettings()
{
    auto& engine = processor.getEngine();
    // Runs over the whole index range, so a global added to the table is reset here without
    // further code.
    for (int i = 0; i < ZefManager::numGlobals; ++i)
        engine.setGlobalParameter(i, ZefManager::globalParameterInfo[i].defaultValue);
    refreshAllGlobals();
    if (isStandalone())
        processor.saveStandaloneState();
}

//==============================================================================
void ZefSettingsComponentBase::startAllProgramsTransfer(bool send)
{
    auto* host = findHostView();
    if (host == nullptr)
        return;
    // Without the device's output the processor starts nothing and never
    // reports, so no report would ever take the panel away again.
    if (processor.getRemoteMidiOutput() == nullptr)
        return;

    // A panel left from an earlier transfer goes first. Reports of that transfer still waiting in
    // the message queue then fail the identity test below and cannot move the new panel's bar.
    transferProgressPanel.reset();
    transferProgressPanel = std::make_unique<ZefProgramSendReceiveProgressComponent>();
    transferProgressPanel->setSize(host->getWidth(), host->getHeight());

    // The reports and the Cancel click only post; what they post checks that
    // this page and this very panel still exist.
    const SafePointer<ZefSettingsComponentBase> page(this);
    const SafePointer<ZefProgramSendReceiveProgressComponent> panel(transferProgressPanel.get());
    transferProgressPanel->cancelButton.onClick = [page, panel] {
        juce::MessageManager::callAsync([page, panel] {
            if (page == nullptr)
                return;
            // Ends a send only: a receive runs on in the processor until it
            // completes or times out, and its reports find no panel.
            page->processor.stopSendingPrograms();
            page->closeTransferPanel(panel.getComponent());
        });
    };
    transferProgressPanel->setVisible(true);
    host->addAndMakeVisible(*transferProgressPanel);
    transferProgressPanel->toFront(false);

    // The posted call carries its own copies of the numbers and the text, so it does not depend on
    // the arguments outliving the report.
    auto report = [page, panel](double progress, bool done, const juce::String& text) {
        juce::MessageManager::callAsync([page, panel, progress, done, text] {
            if (page == nullptr || panel == nullptr || page->transferProgressPanel.get() != panel.getComponent())
                return;
            if (done)
            {
                // The final report only takes the panel down; its text and progress are not shown.
                page->closeTransferPanel(panel.getComponent());
                return;
            }
            panel->statusLabel.setText(text, juce::dontSendNotification);
            panel->progress = progress;
        });
    };
    if (send)
        processor.sendProgramsToDevice(ZEFAudioProcessor::ProgramSendMode::AllPrograms, std::move(report));
    else
        processor.receiveProgramsFromDevice(ZEFAudioProcessor::ProgramReceiveMode::AllPrograms, std::move(report));
}

// The pointer serves only to identify the panel. Two quick Cancel clicks post two calls: the first
// deletes the panel, the second gets null from its safe pointer and does nothing. A newer
// transfer's panel stays for the same reason.
void ZefSettingsComponentBase::closeTransferPanel(const ZefProgramSendReceiveProgressComponent* panel)
{
    if (panel != nullptr && transferProgressPanel.get() == panel)
        transferProgressPanel.reset();
}

//==============================================================================
void ZefSettingsComponentBase::showAudioSettingsComponent(bool show)
{
    // The tutorial is asked about opening only, so a panel that is already up can still be closed.
    if (show)
        if (auto* host = dynamic_cast<ZefSettingsHost*>(findHostView()))
            if (!host->isTutorialActionAllowed("audio.opened"))
                return;

    if (!show)
    {
        // The recorded place is cleared only if a panel was open; a superfluous close call leaves
        // the name of another open place alone.
        if (audioSettingsPanel != nullptr)
        {
            audioSettingsPanel.reset();
            clearCurrentPageName();
        }
        return;
    }

    if (audioSettingsPanel == nullptr)
    {
        auto* deviceManager = isStandalone() ? processor.getStandaloneDeviceManager() : nullptr;
        audioSettingsPanel = std::make_unique<ZefRaspiAudioSettingsLSComponent>(deviceManager);
        audioSettingsPanel->onCloseRequested = [page = SafePointer<ZefSettingsComponentBase>(this)] {
            if (page != nullptr)
                page->showAudioSettingsComponent(false);
        };
    }

    // The panel exists by now, so without a view to hold it it must be dropped again; otherwise
    // getAudioSettingsPanel would report an open panel that nobody sees.
    auto* host = findHostView();
    if (host == nullptr)
    {
        audioSettingsPanel.reset();
        return;
    }
    audioSettingsPanel->setVisible(true);
    host->addAndMakeVisible(*audioSettingsPanel);
    audioSettingsPanel->setBounds(host->getLocalBounds());
    audioSettingsPanel->toFront(true);
    // Comes last, so that a running tutorial hears of the place when the panel is already up.
    setCurrentPageName("audio");
}
