/*
 * Links whichever controls a settings page has with the engine's numbered globals, in both
 * directions. A page sets its role pointers and then calls initialiseSettingsControls; roles it
 * lacks stay null and are skipped. User edits pass through the handle functions to editGlobal,
 * while engine changes enter at globalParameterChanged, which updates controls without
 * notification so that a change does not echo back as an edit. The same class runs the layout and
 * size combos, the remote MIDI device choice and the page events for the tutorial.
 */
#include "ui/settings/ZefSettingsComponentBase.h"

#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "ui/editors/ZefMobileEditorBase.h"
#include "ui/editors/ZefProgramSendReceiveProgressComponent.h"
#include "ui/editors/ZefSettingsHost.h"
#include "ui/settings/ZefRaspiAudioSettingsLSComponent.h"
#include "ui/toolkit/Q7AlertComponent.h"
#include "ui/toolkit/Q7CloudManager.h"

#include <array>
#include <iostream>

namespace
{
// The order is the layout number itself: fillUiModeCombo selects by the shell's layout value, and
// the chosen index goes unchanged to setUIType.
const std::array<const char*, 3> uiModeNames{"DESKTOP", "LANDSCAPE", "PORTRAIT"};
const std::array<const char*, 5> uiSizeNames{"TINY", "SMALL", "MEDIUM", "LARGE", "HUGE"};
// Parallel to uiSizeNames, so index 2 is both "MEDIUM" and a factor of 1.0. The thresholds in
// fillUiSizeCombo depend on these factors too.
const std::array<double, 5> uiSizeScales{0.5, 0.75, 1.0, 1.25, 1.5};

void setVisibleIfSet(juce::Component* control, bool visible)
{
    if (control != nullptr)
        control->setVisible(visible);
}

void setSliderValue(juce::Slider* slider, float value)
{
    // Set without notification, because a slider callback would reach handleSlider and write the
    // same value to the engine and the remote device again.
    if (slider != nullptr && slider->getValue() != static_cast<double>(value))
        slider->setValue(static_cast<double>(value), juce::dontSendNotification);
}

void setToggle(juce::Button* button, bool on)
{
    // Quiet for the same reason as the sliders: a state copied from the engine must not look like
    // a click.
    if (button != nullptr && button->getToggleState() != on)
        button->setToggleState(on, juce::dontSendNotification);
}

/** Clears the combo (its selection change arrives later, once) and lists
    the names with the ids 1 to n. */
template <size_t n> void refill(juce::ComboBox& combo, const std::array<const char*, n>& names)
{
    combo.clear(juce::sendNotificationAsync);
    for (size_t i = 0; i < n; ++i)
        combo.addItem(names[i], static_cast<int>(i) + 1);
}

void selectControllerItem(juce::ComboBox* combo, int controller)
{
    // Works because a controller's number is also its item index, as getControllerNames lays out
    // the list. A number outside the list leaves the combo with nothing selected.
    if (combo != nullptr && combo->getSelectedItemIndex() != controller)
        combo->setSelectedItemIndex(controller, juce::dontSendNotification);
}

/** The editor shell around the component's window, if the processor has one. */
ZEFAudioProcessorEditor* activeShell(ZEFAudioProcessor& processor)
{
    // The cast also turns a null active editor into null, so callers need a single check for "no
    // editor" and "an editor of another type".
    return dynamic_cast<ZEFAudioProcessorEditor*>(processor.getActiveEditor());
}

bool isEditingView(juce::Component* component)
{
    return dynamic_cast<ZefMobileEditorBase*>(component) != nullptr
           || dynamic_cast<ZefSettingsHost*>(component) != nullptr;
}
} // namespace

//==============================================================================
ZefSettingsComponentBase::ZefSettingsComponentBase(ZEFAudioProcessor& p)
    : processor(p), core(&p.getEngine().getCore())
{
}

ZefSettingsComponentBase::~ZefSettingsComponentBase()
{
    // The flag is raised while this page still holds it; the reset further down just lets go of
    // the pointer, which by itself would cancel nothing.
    if (storageMigrationCancelFlag != nullptr)
        storageMigrationCancelFlag->store(true);
    processor.saveSystemSettings();
    // A plug-in's state is stored by its host, so the processor is asked to keep its own state
    // just in the standalone application.
    if (isStandalone())
        processor.saveStandaloneState();
    storageMigrationCancelFlag.reset();
    // Cleared directly and not through clearCurrentPageName, so destroying a page posts no
    // ".closed" event from here.
    currentPageName.clear();
    remoteDeviceIdentifiers.clear();
    // A transfer still running reports into the void: its posted work finds
    // neither this page nor its panel.
    transferProgressPanel.reset();
    currentPage.reset();
    audioSettingsPanel.reset();
    onClose = nullptr;
}

bool ZefSettingsComponentBase::isStandalone() const
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

const juce::StringArray& ZefSettingsComponentBase::getControllerNames()
{
    // Built once, on the first call, and shared by every page. The position in the list is the
    // controller number, so inserting or removing an entry would shift the meaning of stored
    // globals.
    static const juce::StringArray names = [] {
        const std::array<const char*, 96> named{
            "BANK",     "MODULATION", "BREATH",    "",        "FOOT CTRL", "PORTA TIME", "DATA ENTRY", "VOLUME",
            "BAL CTRL", "",           "PAN",       "EXPRESSION", "",     "",          "",          "",
            "GENERAL 1", "GENERAL 2", "GENERAL 3", "GENERAL 4", "",      "",          "",          "",
            "",         "",           "",          "",        "",        "",          "",          "",
            "BANK LSB", "MOD LSB",    "BREATH LSB", "",       "FOOT LSB", "PORTA T LSB", "DATA LSB", "VOLUME LSB",
            "BAL LSB",  "",           "PAN LSB",   "EXP LSB", "",        "",          "",          "",
            "GEN 1 LSB", "GEN 2 LSB", "GEN 3 LSB", "GEN 4 LSB", "",      "",          "",          "",
            "",         "",           "",          "",        "",        "",          "",          "",
            "HOLD 1",   "PORTA SW",   "SOSTENUTO", "SOFT",    "",        "HOLD 2",    "PATCH SEL", "RESONANCE",
            "REL TIME", "ATK TIME",   "FC",        "DECAY TIME", "VIB RATE", "VIB DEPTH", "VIB DELAY", "",
            "GEN 5",    "GEN 6",      "GEN 7",     "GEN 8",   "",        "",          "",          "",
            "",         "",           "",          "REVERB",  "TREMOLO", "CHORUS",    "CELESTE",   "PHASER"};
        juce::StringArray list;
        for (int n = 0; n < static_cast<int>(named.size()); ++n)
        {
            // The number is padded to two digits: 1 becomes "01:MODULATION", and 3, which has no
            // name, becomes plain "03". Unnamed controllers must still be listed to keep later
            // positions right.
            const juce::String number = juce::String(n).paddedLeft('0', 2);
            const juce::String name(named[static_cast<size_t>(n)]);
            list.add(name.isEmpty() ? number : number + ":" + name);
        }
        // The table fills 0 to 95, so this entry lands at index 96, and a global holding 96
        // selects it.
        list.add("AFT TOUCH");
        return list;
    }();
    return names;
}

//==============================================================================
void ZefSettingsComponentBase::initialiseSettingsControls()
{
    // Hidden but still bound: globalParameterChanged goes on updating their values, and the
    // handlers still recognise them. Roles this page lacks are null and are passed over.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             uiSizeLabel, uiSizeCombo, testSectionLabel, apfFrequencySlider,
             apfFrequencyLabel, apfResonanceSlider, apfResonanceLabel, apfGainSlider, apfGainLabel,
             bpfFrequencySlider, bpfFrequencyLabel, bpfBandwidthSlider, bpfBandwidthLabel, bpfGainSlider,
             bpfGainLabel, vibratoReturnSpeedSlider, vibratoReturnSpeedLabel, vibratoSmoothingSlider,
             vibratoSmoothingLabel})
        setVisibleIfSet(c, false);

    // The one way to the other layouts, on every page that has the role.
    setVisibleIfSet(uiModeLabel, true);
    setVisibleIfSet(uiModeCombo, true);

    if (audioDeviceButton != nullptr)
    {
        audioDeviceButton->setVisible(true);
        // The button shows in a plug-in too, but greyed, since there the host owns the audio
        // device.
        audioDeviceButton->setEnabled(isStandalone());
    }

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             remoteSectionLabel, remoteNoteLabel, remoteDeviceLabel, remoteDeviceCombo, sendAllProgramsButton,
             receiveAllProgramsButton, miscTabButton})
        setVisibleIfSet(c, false);

    // A settings menu opens on its MIDI page.
    showMidiPage();

    // The lists are filled before refreshAllGlobals, which selects controllers by item index; on
    // an empty combo that selection would find no item.
    refreshControllerCombos();
    fillUiModeCombo();
    fillUiSizeCombo();
    refreshAllGlobals();

    if (isStandalone())
    {
        refreshRemoteDeviceCombo();
    }
    else
    {
        if (remoteNoteLabel != nullptr)
            remoteNoteLabel->setText("This is only available in standalone app.", juce::dontSendNotification);
        if (remoteDeviceCombo != nullptr)
            remoteDeviceCombo->setEnabled(false);
    }

    fillPresetSaveLocationCombo();

    if (signOutButton != nullptr)
    {
        signOutButton->setVisible(false);
        // The button is hidden in either case. Locations 0 and 1 also disable it, while 2 and
        // above leave its enabled state as it was.
        if (static_cast<int>(processor.getPresetSaveLocation()) < 2)
            signOutButton->setEnabled(false);
    }
}

void ZefSettingsComponentBase::refreshAllGlobals()
{
    // Replays the current values through the same function that handles later changes, so the
    // first display and the updates share one mapping. Indexes without a control fall through its
    // switch harmlessly.
    auto& engine = processor.getEngine();
    for (int i = 0; i < ZefManager::numGlobals; ++i)
        globalParameterChanged(i, engine.getGlobalParameter(i));
}

void ZefSettingsComponentBase::refreshControllerCombos()
{
    // The engine's globals 2 to 4 are the controller numbers the voice uses;
    // reading them rather than the voice's own copies keeps the audio
    // thread's state to the audio thread.
    const std::array<std::pair<juce::ComboBox*, int>, 3> combos{
        {{breathCcCombo, ZefGlobals::breathController},
         {glideCcCombo, ZefGlobals::glideController},
         {vibratoCcCombo, ZefGlobals::vibratoController}}};
    const auto& names = getControllerNames();
    for (const auto& [combo, global] : combos)
    {
        if (combo == nullptr)
            continue;
        // If an item was selected, the change notice from this clear arrives after the refill.
        // handleComboBox then sees the index selected below and writes the same controller number
        // again, instead of meeting an empty combo.
        combo->clear(juce::sendNotificationAsync);
        for (int i = 0; i < names.size(); ++i)
            combo->addItem(names[i], i + 1);
        const int controller = static_cast<int>(processor.getEngine().getGlobalParameter(global));
        // Valid numbers run from 0 to 96. For others the combo stays unselected and the engine
        // keeps its value, because handleComboBox ignores an index of -1.
        if (controller >= 0 && controller < names.size())
            combo->setSelectedItemIndex(controller, juce::dontSendNotification);
    }
}

void ZefSettingsComponentBase::fillUiModeCombo()
{
    if (uiModeCombo == nullptr)
        return;
    refill(*uiModeCombo, uiModeNames);
    // Without an active editor shell there is no layout to show, and the combo is left filled but
    // unselected.
    if (auto* shell = activeShell(processor))
        uiModeCombo->setSelectedItemIndex(static_cast<int>(shell->getLayout()), juce::dontSendNotification);
}

void ZefSettingsComponentBase::fillUiSizeCombo()
{
    if (uiSizeCombo == nullptr)
        return;
    refill(*uiSizeCombo, uiSizeNames);
    // The size is not stored but worked out backwards: the first child keeps its unscaled width,
    // so the shell's width divided by it gives the factor in use. handleUiSizeCombo relies on the
    // same child when it sets the size.
    auto* shell = activeShell(processor);
    auto* content = shell != nullptr ? shell->getChildComponent(0) : nullptr;
    if (content != nullptr && content->getWidth() > 0)
    {
        const double r = static_cast<double>(shell->getWidth()) / content->getWidth();
        // The upper bounds are inclusive. With content 800 wide in a shell 1000 wide, r is 1.25,
        // which passes 1.125 but not 1.375 and gives index 3, "LARGE".
        const int index = r <= 0.625 ? 0 : r <= 0.75 ? 1 : r <= 1.125 ? 2 : r <= 1.375 ? 3 : 4;
        uiSizeCombo->setSelectedItemIndex(index, juce::dontSendNotification);
    }
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3)
        uiSizeCombo->setEnabled(false);
}

void ZefSettingsComponentBase::fillPresetSaveLocationCombo()
{
    if (presetSaveLocationCombo == nullptr)
        return;
    // An empty name gets no item, yet the ids still follow the array position plus one, so
    // skipping a name does not renumber those after it.
    for (size_t i = 0; i < q7juce::storageLocationNames.size(); ++i)
        if (juce::String(q7juce::storageLocationNames[i]).isNotEmpty())
            presetSaveLocationCombo->addItem(q7juce::storageLocationNames[i], static_cast<int>(i) + 1);
    presetSaveLocationCombo->setSelectedItemIndex(static_cast<int>(processor.getPresetSaveLocation()),
                                                  juce::dontSendNotification);
    // setItemEnabled takes item ids, not indexes: 3 and 4 mean the names at array positions 2 and
    // 3. Disabled items stay listed but cannot be picked.
    presetSaveLocationCombo->setItemEnabled(3, false);
    presetSaveLocationCombo->setItemEnabled(4, false);
}

//==============================================================================
void ZefSettingsComponentBase::globalParameterChanged(int index, float value)
{
    // Lets the engine call this from a thread other than the message thread, which otherwise must
    // not touch components. The caller waits until the lock is granted, so it must not hold
    // anything the message thread is itself waiting for. On the message thread the lock is granted
    // at once.
    const juce::MessageManagerLock lock;
    // Truncated for the globals that are choices or controller numbers; the sliders take the
    // unrounded value.
    const int whole = static_cast<int>(value);
    switch (index)
    {
        case 1: setSliderValue(a4Slider, value); break;
        case 2: selectControllerItem(breathCcCombo, whole); break;
        case 3: selectControllerItem(glideCcCombo, whole); break;
        case 4: selectControllerItem(vibratoCcCombo, whole); break;
        case 5: setToggle(receiveProgramChangeToggle, value != 0.0f); break;
        // The pair moves together, and just when both buttons exist: 0 lights the rotary button,
        // and any other whole number the linear one.
        case 6:
            if (rotaryKnobModeButton != nullptr && linearKnobModeButton != nullptr)
            {
                setToggle(rotaryKnobModeButton, whole == 0);
                setToggle(linearKnobModeButton, whole != 0);
            }
            break;
        // The value picks one of three types: 0 LPF, 1 LINEAR, 2 RER. With 2 the time slider is
        // disabled and dimmed, and switching to 0 or 1 must undo both, hence the explicit values
        // for either case.
        case 7:
            setToggle(rerSmoothingButton, whole == 2);
            setToggle(lpfSmoothingButton, whole == 0);
            setToggle(linearSmoothingButton, whole == 1);
            if (smoothingTimeSlider != nullptr)
            {
                smoothingTimeSlider->setEnabled(whole != 2);
                smoothingTimeSlider->setAlpha(whole == 2 ? 0.4f : 1.0f);
            }
            break;
        case 8: setSliderValue(smoothingTimeSlider, value); break;
        case 9: setSliderValue(apfFrequencySlider, value); break;
        case 10: setSliderValue(apfResonanceSlider, value); break;
        case 11: setSliderValue(apfGainSlider, value); break;
        case 12: setSliderValue(bpfFrequencySlider, value); break;
        case 13: setSliderValue(bpfBandwidthSlider, value); break;
        case 14: setSliderValue(bpfGainSlider, value); break;
        case 16: setSliderValue(transposeSlider, value); break;
        case 17: setToggle(bypassExciterToggle, value != 0.0f); break;
        case 18: setToggle(bypassDoublingToggle, value != 0.0f); break;
        case 19: setToggle(bypassDelayToggle, value != 0.0f); break;
        case 20: setToggle(bypassReverbToggle, value != 0.0f); break;
        case 21: setSliderValue(vibratoReturnSpeedSlider, value); break;
        case 22: setSliderValue(vibratoSmoothingSlider, value); break;
        case 23: setToggle(pitchBendVibratoToggle, value != 0.0f); break;
        case 24: setSliderValue(vibratoDepthSlider, value); break;
        // The outer tests are open-ended, so an unexpected value still lights exactly one button:
        // -1 shows medium and 5 shows max. setAccuracy is given 0, 1 or 2 by the buttons.
        case 27:
            if (accuracyMediumButton != nullptr && accuracyHighButton != nullptr && accuracyMaxButton != nullptr)
            {
                setToggle(accuracyMediumButton, whole < 1);
                setToggle(accuracyHighButton, whole == 1);
                setToggle(accuracyMaxButton, whole > 1);
            }
            break;
        case 28: setSliderValue(analogSlider, value); break;
        case 29: setSliderValue(noiseSlider, value); break;
        // Indexes such as 0, 15, 25 and 26 have no control here. refreshAllGlobals counts on their
        // being ignored.
        default: break;
    }
}

void ZefSettingsComponentBase::remoteDeviceConnectionFailed()
{
    // The alert is placed on the outermost settings component, so it covers the whole menu and not
    // just the page that holds the combo.
    q7juce::Q7AlertComponent::showMessage(&getAlertHost(), "Error", "The selected MIDI device is not VELMORAM.");
    // Id 1 is "Do not use remote device". The quiet selection changes the display alone;
    // handleRemoteDeviceCombo does not run because of it.
    if (remoteDeviceCombo != nullptr)
        remoteDeviceCombo->setSelectedId(1, juce::dontSendNotification);
}

void ZefSettingsComponentBase::remoteDeviceConnected()
{
    refreshRemoteDeviceCombo();
}

void ZefSettingsComponentBase::remoteDeviceDisconnected()
{
    refreshRemoteDeviceCombo();
}

void ZefSettingsComponentBase::midiDevicesChanged()
{
    refreshRemoteDeviceCombo();
}

void ZefSettingsComponentBase::refreshRemoteDeviceCombo()
{
    if (!isStandalone())
        return;
    // The identifier "None" is the marker for no link; handleRemoteDeviceCombo passes the same
    // text back to end one.
    const juce::String current = processor.getRemoteOutputIdentifier();
    const bool linked = current != "None";
    if (sendAllProgramsButton != nullptr)
        sendAllProgramsButton->setEnabled(linked);
    if (receiveAllProgramsButton != nullptr)
        receiveAllProgramsButton->setEnabled(linked);
    if (remoteDeviceCombo == nullptr)
        return;

    const auto outputs = processor.getMidiPorts().getOutputs();
    // Must be read before the clear below, which resets the selected id to 0.
    const bool hadSelection = remoteDeviceCombo->getSelectedId() != 0;
    remoteDeviceIdentifiers.clear();
    // When an item was selected, the notice from this clear comes after the refill and runs
    // handleRemoteDeviceCombo. That confirms the device if it is still listed and ends the link if
    // it has gone.
    remoteDeviceCombo->clear(juce::sendNotificationAsync);
    remoteDeviceCombo->addItem("Do not use remote device", 1);
    if (!linked)
        remoteDeviceCombo->setSelectedId(1, juce::dontSendNotification);
    for (int i = 0; i < outputs.size(); ++i)
    {
        // Added even for an output without a name, so that an item's id minus 2 stays the index
        // into this list. With outputs A, unnamed and C, the items have ids 2 and 4, and id 4
        // leads to entry 2, which is C.
        remoteDeviceIdentifiers.add(outputs[i].identifier);
        if (outputs[i].name.isNotEmpty())
        {
            remoteDeviceCombo->addItem(outputs[i].name, i + 2);
            if (outputs[i].identifier == current)
                remoteDeviceCombo->setSelectedId(i + 2, juce::dontSendNotification);
        }
    }

    // A combo that showed no item (the device's output has no name) sends no
    // change when it is filled again; the device having gone since must
    // still end the link.
    if (!hadSelection && linked && !remoteDeviceIdentifiers.contains(current))
        juce::MessageManager::callAsync([page = SafePointer<ZefSettingsComponentBase>(this)] {
            // Checked again on arrival: the page may have been deleted meanwhile, or another
            // refresh may have selected an item, in which case there is nothing to settle.
            if (page != nullptr && page->remoteDeviceCombo != nullptr && page->remoteDeviceCombo->getSelectedId() == 0)
                page->handleRemoteDeviceCombo();
        });
}

//==============================================================================
void ZefSettingsComponentBase::editGlobal(int index, float value)
{
    // The engine comes first because the send is given just the index, so the new value must
    // already be in place when the device is told.
    processor.getEngine().setGlobalParameter(index, value);
    processor.sendGlobalParameterToDevice(index);
}

void ZefSettingsComponentBase::setAccuracy(int accuracy)
{
    editGlobal(ZefGlobals::accuracy, static_cast<float>(accuracy));
}

void ZefSettingsComponentBase::handleAccuracyButton(juce::Button* button)
{
    // A button that went off is ignored. When choosing one accuracy turns another off, the newly
    // lit button alone writes the global.
    if (button == nullptr || !button->getToggleState())
        return;
    if (button == accuracyMediumButton)
        setAccuracy(0);
    else if (button == accuracyHighButton)
        setAccuracy(1);
    else if (button == accuracyMaxButton)
        setAccuracy(2);
}

int ZefSettingsComponentBase::globalOfSlider(const juce::Slider* slider) const
{
    // The reverse of the slider cases in globalParameterChanged. A new slider needs an entry in
    // both: missing here, its moves are dropped; missing there, it does not follow the engine.
    const std::array<std::pair<const juce::Slider*, int>, 14> roles{{{a4Slider, 1},
                                                                      {smoothingTimeSlider, 8},
                                                                      {apfFrequencySlider, 9},
                                                                      {apfResonanceSlider, 10},
                                                                      {apfGainSlider, 11},
                                                                      {bpfFrequencySlider, 12},
                                                                      {bpfBandwidthSlider, 13},
                                                                      {bpfGainSlider, 14},
                                                                      {transposeSlider, 16},
                                                                      {vibratoReturnSpeedSlider, 21},
                                                                      {vibratoSmoothingSlider, 22},
                                                                      {vibratoDepthSlider, 24},
                                                                      {analogSlider, 28},
                                                                      {noiseSlider, 29}}};
    // Unset roles are skipped explicitly, so a null slider gives -1 and does not match the first
    // role that happens to be null.
    for (const auto& [role, global] : roles)
        if (role != nullptr && role == slider)
            return global;
    return -1;
}

void ZefSettingsComponentBase::handleSlider(juce::Slider* slider)
{
    if (slider == nullptr)
        return;
    const int global = globalOfSlider(slider);
    if (global >= 0)
        editGlobal(global, static_cast<float>(slider->getValue()));
}

void ZefSettingsComponentBase::handleComboBox(juce::ComboBox* combo)
{
    // With null ruled out here, the later comparisons with roles that may be unset cannot match by
    // accident.
    if (combo == nullptr)
        return;
    const std::array<std::pair<juce::ComboBox*, int>, 3> controllerCombos{
        {{breathCcCombo, ZefGlobals::breathController},
         {glideCcCombo, ZefGlobals::glideController},
         {vibratoCcCombo, ZefGlobals::vibratoController}}};
    for (const auto& [role, global] : controllerCombos)
    {
        if (role == nullptr || role != combo)
            continue;
        // The item index is the controller number, so picking "07:VOLUME" writes 7. An index of
        // -1, left by a refill that found no match, must not be written as a controller.
        const int index = combo->getSelectedItemIndex();
        if (index >= 0)
            editGlobal(global, static_cast<float>(index));
        return;
    }

    if (combo == remoteDeviceCombo)
    {
        if (isStandalone())
            handleRemoteDeviceCombo();
        return;
    }

    if (combo == uiModeCombo)
    {
        const int index = combo->getSelectedItemIndex();
        if (index >= 0)
            switchLayoutLater(index);
        return;
    }

    if (combo == uiSizeCombo)
    {
        handleUiSizeCombo();
        return;
    }

    if (combo == presetSaveLocationCombo)
        handlePresetSaveLocationCombo();
}

void ZefSettingsComponentBase::switchLayoutLater(int layout)
{
    // The switch deletes the view that shows this page, and the page with
    // it: it runs on a later pass of the message loop, once the combo's
    // notification has returned, and only while the editor still exists.
    juce::Component::SafePointer<ZEFAudioProcessorEditor> shell(activeShell(processor));
    // The layout cannot change without an editor, so the request is dropped and not kept for
    // later.
    if (shell == nullptr)
        return;
    juce::MessageManager::callAsync(
        [shell, layout]
        {
            if (auto* editor = shell.getComponent())
                editor->setUIType(layout, true);
        });
}

void ZefSettingsComponentBase::handleRemoteDeviceCombo()
{
    // Callers make sure the combo exists. Id 1 falls through both branches below and leaves the
    // choice at "None", while id 3 means the second listed output, entry 1 of the identifiers.
    const int selectedId = remoteDeviceCombo->getSelectedId();
    const juce::String current = processor.getRemoteOutputIdentifier();
    juce::String chosen = "None";
    if (selectedId == 0)
    {
        // No item selected: a refresh found no item for the device in use.
        // That happens when the device has gone, but also when its output
        // has no name to show; only a vanished device lets the link go.
        if (remoteDeviceIdentifiers.contains(current))
            chosen = current;
    }
    else if (selectedId >= 2 && selectedId - 2 < remoteDeviceIdentifiers.size())
    {
        chosen = remoteDeviceIdentifiers[selectedId - 2];
    }
    std::cout << "Selected device = " << chosen << std::endl;
    processor.setRemoteMidiOut(chosen);
}

void ZefSettingsComponentBase::handleUiSizeCombo()
{
    const int index = uiSizeCombo->getSelectedItemIndex();
    auto* shell = activeShell(processor);
    auto* content = shell != nullptr ? shell->getChildComponent(0) : nullptr;
    // The index is checked against the table before the lookup; a combo without a selection gives
    // -1 and leaves the editor's size alone.
    if (content == nullptr || index < 0 || index >= static_cast<int>(uiSizeScales.size()))
        return;
    const double scale = uiSizeScales[static_cast<size_t>(index)];
    // Scales from the content's own size, not the shell's present one, so repeated choices do not
    // add up. Content of 800 x 600 at "LARGE" gives 1000 x 750; fractions are cut off.
    shell->setSize(static_cast<int>(content->getWidth() * scale), static_cast<int>(content->getHeight() * scale));
}

//==============================================================================
juce::Component& ZefSettingsComponentBase::getAlertHost()
{
    juce::Component* host = this;
    // Climbs while the direct parent is also a settings component. An ordinary component in
    // between ends the climb, so a page must sit directly in its menu for the menu to be found.
    while (auto* parent = dynamic_cast<ZefSettingsComponentBase*>(host->getParentComponent()))
        host = parent;
    return *host;
}

std::vector<juce::Button*> ZefSettingsComponentBase::getOtherTabButtons()
{
    // Entries are null for tabs the page does not have, so a caller must check them before use.
    return {midiTabButton, tuningTabButton, uiTabButton, resetTabButton, cloudTabButton, testTabButton, miscTabButton};
}

juce::Component* ZefSettingsComponentBase::getLayoutControl()
{
    // A menu without its own combo answers with that of the page it shows, so the result can
    // change when the page does, and is null if neither has one.
    if (uiModeCombo == nullptr && currentPage != nullptr)
        return currentPage->uiModeCombo;
    return uiModeCombo;
}

juce::Component* ZefSettingsComponentBase::getAudioDevicePanel()
{
    return audioSettingsPanel.get();
}

juce::Button* ZefSettingsComponentBase::getAudioDevicePanelCloseButton()
{
    return audioSettingsPanel != nullptr ? &audioSettingsPanel->getCloseButton() : nullptr;
}

juce::Component* ZefSettingsComponentBase::getBufferSizeControl()
{
    // Searched afresh at each call and not remembered, since the control belongs to the device
    // selector. Without a device manager the selector is null, which the search accepts and
    // answers with null.
    return audioSettingsPanel != nullptr ? findBufferSizeControl(audioSettingsPanel->getDeviceSelector()) : nullptr;
}

juce::Component* ZefSettingsComponentBase::findHostView()
{
    // The nearest enclosing view wins, which matters when one view is nested in another.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (isEditingView(parent))
            return parent;
    // Outside an editing view (the front panel's overlay): the view the
    // editor shows, its only visible child.
    if (auto* editor = processor.getActiveEditor())
        for (auto* child : editor->getChildren())
            if (child->isVisible())
                return child;
    return nullptr;
}

void ZefSettingsComponentBase::postTutorialEvent(const juce::String& event)
{
    // The nearest host takes the event and the climb stops there, so it is delivered once. With no
    // host above, it is dropped silently.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* host = dynamic_cast<ZefSettingsHost*>(parent))
        {
            host->postTutorialEvent(event);
            return;
        }
}

void ZefSettingsComponentBase::setCurrentPageName(const juce::String& name)
{
    if (name.isEmpty())
        return;
    bool inView = false;
    // A page can be named before it has been placed in a host. The name is then stored without
    // events, and setting the same name again once it is hosted posts the ".opened" that was held
    // back.
    for (auto* parent = getParentComponent(); parent != nullptr && !inView; parent = parent->getParentComponent())
        inView = dynamic_cast<ZefSettingsHost*>(parent) != nullptr;
    if (name != currentPageName)
    {
        // The old page is reported closed before the name is replaced, and the new one opened
        // afterwards. Going from "a" to "b" posts "a.closed" and then "b.opened"; setting "b"
        // again posts just "b.opened".
        if (inView && currentPageName.isNotEmpty())
            postTutorialEvent(currentPageName + ".closed");
        currentPageName = name;
    }
    if (inView)
        postTutorialEvent(name + ".opened");
}

void ZefSettingsComponentBase::clearCurrentPageName()
{
    // Posted before the name is cleared, since the event is built from it. A second call finds the
    // name empty and posts nothing.
    if (currentPageName.isNotEmpty())
        postTutorialEvent(currentPageName + ".closed");
    currentPageName.clear();
}
