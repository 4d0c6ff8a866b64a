/*
 * Keeps a view's controls and its display line in step with the synthesizer engine. Change
 * notifications mostly just set dirty flags; timerCallback, the pump, delivers changes made on
 * other threads, then refreshes the flagged controls, the display line, the indicators and the
 * load meter. Controls are found by the parameter index in their name or by parallel lists, and
 * those a view does not have are null and skipped. Values are written to controls without
 * notification, so a refresh does not come back as an edit. The class also runs the program
 * transfer panel and passes tutorial requests on to the processor.
 */
#include "ui/editors/ZefMobileEditorBase.h"

#include "engine/voice/ZefCoreParameters.h"
#include "engine/ZefManager.h"
#include "platform/PreferredLanguage.h"
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "processor/ZEFAudioProcessor.h"
#include "soundfont/library/ZefSoundFontLibrary.h"
#include "ui/editors/ZefDisplayText.h"
#include "ui/editors/ZefSectionPageCloser.h"
#include "ui/toolkit/tutorial/Q7TutorialPlayer.h"

#include <algorithm>

namespace
{
constexpr int breathSmoothingIndex = 82;
constexpr int breathSmoothingModeIndex = 83;
// Position matters: parameter 25 drives sourceActiveLeds[0] and parameter 51 sourceActiveLeds[1].
constexpr std::array<int, 2> sourceOutputLevels = {25, 51};
/** Globals above this one have no control of the views' own. */
constexpr int lastViewGlobal = ZefGlobals::glideAmount;
/** First repeat of a held stepping button, then every repeatIntervalMs. */
constexpr int repeatDelayMs = 500, repeatIntervalMs = 100;

void setIndicator(q7juce::Q7Led* led, float value)
{
    if (led != nullptr)
        led->setValue(value); // repaints only when the value changed
}
} // namespace

// Registers for changes but starts no timer. Until a pass runs, notifications only collect in the
// flags.
ZefMobileEditorBase::ZefMobileEditorBase(ZEFAudioProcessor& owner, int source)
    : FrameTimer(static_cast<juce::Component&>(*this)), processor(owner), sourceIndex(source)
{
    lcdComboLookAndFeel = std::make_unique<ZefLookAndFeelLcdCombo>();
    horizontalSliderLookAndFeel = std::make_unique<ZefHorizontalSlierLookAndFeel>();
    threeStateSwitchLookAndFeel = std::make_unique<ZefThreeStateSwitchLookAndFeel>();

    manager = &processor.getEngine();
    manager->addListener(this);

    // The first pass refreshes every control.
    parameterDirty.fill(true);
    globalDirty.fill(true);
    anyParameterDirty = true;
}

ZefMobileEditorBase::~ZefMobileEditorBase()
{
    // The tutorial stopped below must not bring a page back into a view
    // that is going.
    tutorialPage = nullptr;
    sectionPageCloser.reset();
    // Every entry: a section page adds itself once more in its own
    // constructor. A removal during a notification walk is safe; the walk
    // skips this view from then on.
    manager->removeListener(this);
    stopTimer();
    // Gives back the counts taken in startRegisteredChangePump; a view whose pump never started
    // has none to return.
    if (pumpCounted)
    {
        processor.changePumpStopped();
        processor.pendingWorkNoLongerRunByView();
    }
    // A host must not be left inside a gesture that can no longer end.
    endOpenGestures();

    // An existing picker implies a selector. Its callback is cut and the pointer cleared before
    // the picker goes, so nothing can call back into a half-destroyed view.
    if (extSrcPicker != nullptr)
    {
        extSrcSelector->onCloseRequested = nullptr;
        extSrcSelector = nullptr;
        extSrcPicker.reset();
    }
    lcdComboLookAndFeel.reset();
    horizontalSliderLookAndFeel.reset();
    threeStateSwitchLookAndFeel.reset();
    background.reset();
    knobs.clear();
    globalKnobs.clear();
    globalKnobIndices.clear();
    combos.clear();
    valueLabels.clear();
    leds.clear();
    parameterButtons.clear();
    pageLeds.clear();
    pageName.clear();
    // A list that moved programs saves the bank as it goes, while the
    // processor still exists.
    programList.reset();
    // Stopping a running tutorial gives the user's program back.
    tutorialPlayer.reset();
    settingsPage.reset();
    sectionEditor.reset();
    progressPanel.reset();
}

// Expects the view's controls to be assigned already: look and feels, button behaviour and
// visibility are set here once, and a control assigned later misses them.
void ZefMobileEditorBase::finishInitialisation()
{
    if (versionLabel != nullptr)
        versionLabel->setText(processor.getVersionText(), juce::dontSendNotification);

    if (valueSlider != nullptr)
        valueSlider->setLookAndFeel(horizontalSliderLookAndFeel.get());
    if (threeStateSwitch != nullptr)
        threeStateSwitch->setLookAndFeel(threeStateSwitchLookAndFeel.get());

    for (int i = 0; i < ZefGlobals::count; ++i)
        updateGlobalValueText(i);
    programLineDirty = true;

    if (onScreenKeyboard != nullptr)
        onScreenKeyboard->setVisible(false);
    for (auto* indicator : optionalIndicators)
        if (indicator != nullptr)
            indicator->setVisible(false);

    // The view's buttons leave the keyboard focus where it is (a knob's arrow
    // keys keep working after a click on them).
    juce::Button* const focusless[] = {
        headerButton,     programWriteButton,    keyboardButton,    settingsButton,  sourceButtons[0],
        sourceButtons[1], previousProgramButton, nextProgramButton, valueDownButton, valueUpButton};
    for (auto* button : focusless)
        if (button != nullptr)
        {
            button->setWantsKeyboardFocus(false);
            button->setMouseClickGrabsKeyboardFocus(false);
        }
    for (auto* stepper : {previousProgramButton, nextProgramButton, valueDownButton, valueUpButton})
        if (stepper != nullptr)
        {
            // Steps on the press instead of the release, then repeats while held: a button held
            // for 800 ms acts at about 0, 500, 600, 700 and 800 ms.
            stepper->setTriggeredOnMouseDown(true);
            stepper->setRepeatSpeed(repeatDelayMs, repeatIntervalMs);
        }

    updateTransferButtons();

    background = getBackgroundImage();

    updateKnobStyle();
    // One pass is run by hand so that the controls show real values before the first timer tick.
    // All flags are still set from construction unless a pass has already run.
    timerCallback();
}

// Adds the view to the listeners before starting the pump; a view whose registration already
// stands can use startRegisteredChangePump directly.
void ZefMobileEditorBase::startChangePump()
{
    manager->addListener(this);
    startRegisteredChangePump();
}

void ZefMobileEditorBase::startRegisteredChangePump()
{
    // Repeated starts count once, matching the single release in the destructor. The timer itself
    // is restarted each time.
    if (!pumpCounted)
    {
        processor.changePumpStarted();
        processor.pendingWorkRunByView();
        pumpCounted = true;
    }
    startTimer(changePumpIntervalMs);
}

//==============================================================================
void ZefMobileEditorBase::parameterChanged(int index)
{
    // The index addresses the flag array, so anything outside it is dropped. Several changes to
    // one parameter between two passes cost a single refresh.
    if (index < 0 || index >= ProgramRecord::numParameters)
        return;
    parameterDirty[static_cast<size_t>(index)] = true;
    anyParameterDirty = true;
    // The edited mark may have changed; host automation and MIDI edits select
    // nothing, so no VALUE display would bring the line back for them.
    editMarkStale = true;
}

void ZefMobileEditorBase::selectedParameterChanged(int index)
{
    if (index < 0 || index >= ProgramRecord::numParameters)
        return;
    // Mode 1 shows a program parameter on the display line, 2 a global one and 0 the program line.
    // It must be set before updateParameterControls below, which writes the line only in mode 1.
    // Selecting again restarts the hold time.
    valueDisplayMode = 1;
    valueDisplayRemainingMs = valueDisplayHoldMs;
    if (valueSlider != nullptr)
    {
        const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(index)];
        // The range comes before the value, because a slider clips its value to the range it has
        // at that moment.
        valueSlider->setRange(description.minimum, description.maximum, 1.0);
        valueSlider->setValue(manager->getParameter(index), juce::dontSendNotification);
    }
    updateParameterControls(index);
}

void ZefMobileEditorBase::programChanged()
{
    programLineDirty = true;
}

void ZefMobileEditorBase::globalParameterChanged(int index, float)
{
    if (index < 0 || index >= ZefGlobals::count)
        return;
    globalDirty[static_cast<size_t>(index)] = true;
    // Every knob follows the drag mode at once, not on the next pass.
    if (index == ZefGlobals::knobDragMode)
        updateKnobStyle();
}

void ZefMobileEditorBase::selectedGlobalParameterChanged(int index)
{
    if (index < 0 || index >= ZefGlobals::count)
        return;
    // Set before updateGlobalValueText, which leaves the line alone in any mode but 2.
    valueDisplayMode = 2;
    valueDisplayRemainingMs = valueDisplayHoldMs;
    updateGlobalValueText(index);
    if (valueSlider != nullptr)
    {
        const auto& info = ZefManager::globalParameterInfo[index];
        // The step is the reciprocal of the scale: a scale of 10 gives steps of 0.1, a scale of 1
        // whole numbers.
        valueSlider->setRange(info.min, info.max, 1.0 / info.scale);
        valueSlider->setValue(manager->getGlobalParameter(index), juce::dontSendNotification);
    }
}

void ZefMobileEditorBase::remoteDeviceConnected()
{
    updateTransferButtons();
}

void ZefMobileEditorBase::remoteDeviceDisconnected()
{
    updateTransferButtons();
}

//==============================================================================
void ZefMobileEditorBase::timerCallback()
{
    // Changes made off the message thread reach every listener, this view
    // and the others, from whichever pump runs first.
    manager->deliverPendingChanges();
    // Only a view counted as a running pump does the processor's pending work; the pass made by
    // finishInitialisation before the pump starts skips it.
    if (pumpCounted)
        processor.runPendingWork();

    if (tutorialPlayer != nullptr && tutorialPlayer->isRunning())
    {
        tutorialPlayer->refreshHostAreas();
        // Brought forward on every pass, so components added since the last one do not stay above
        // the tutorial. Passing false leaves the keyboard focus where it is.
        if (auto* overlay = tutorialPlayer->getOverlay())
            overlay->toFront(false);
    }

    if (anyParameterDirty)
    {
        // Both this flag and each parameter's own are cleared before the controls are updated. A
        // change reported during an update sets them again and is picked up later instead of being
        // wiped out.
        anyParameterDirty = false;
        for (int i = 0; i < ProgramRecord::numParameters; ++i)
        {
            if (!parameterDirty[static_cast<size_t>(i)])
                continue;
            parameterDirty[static_cast<size_t>(i)] = false;
            updateParameterControls(i);
            for (size_t s = 0; s < sourceOutputLevels.size(); ++s)
                if (i == sourceOutputLevels[s])
                    setIndicator(sourceActiveLeds[s], manager->getParameter(i) != 0 ? 1.0f : 0.0f);
        }
    }

    for (int j = 0; j < ZefGlobals::count; ++j)
    {
        if (!globalDirty[static_cast<size_t>(j)])
            continue;
        // Cleared before the limit is tested, so globals without a control here do not stay
        // flagged.
        globalDirty[static_cast<size_t>(j)] = false;
        if (j > lastViewGlobal)
            continue;
        juce::Slider* slider = nullptr;
        switch (j)
        {
            case ZefGlobals::outputLevel:
                slider = outputLevelSlider;
                break;
            case ZefGlobals::globalTranspose:
                slider = transposeSlider;
                break;
            case ZefGlobals::vibratoDepth:
                slider = vibDepthSlider;
                break;
            case ZefGlobals::glideAmount:
                slider = glideDepthSlider;
                break;
            case ZefGlobals::breathSmoothingType:
                // No slider is set for this one; it decides which breath smoothing control is
                // visible.
                updateBreathSmoothingControls();
                break;
            default:
                break;
        }
        if (slider != nullptr)
            slider->setValue(manager->getGlobalParameter(j), juce::dontSendNotification);
    }

    if (valueDisplayMode == 1 || valueDisplayMode == 2)
    {
        // Tested before the subtraction. With an interval of 50 and a hold of 100, say, the passes
        // see 100, 50 and 0, and the third one ends the display.
        const bool expired = valueDisplayRemainingMs < changePumpIntervalMs;
        valueDisplayRemainingMs -= changePumpIntervalMs;
        if (expired)
        {
            valueDisplayMode = 0;
            programLineDirty = true;
        }
    }

    // A shown VALUE display keeps the line until its hold ends, which rebuilds
    // it anyway.
    if (programLineDirty || (editMarkStale && valueDisplayMode == 0))
    {
        programLineDirty = false;
        rebuildProgramLine();
    }
    editMarkStale = false;

    const auto live = manager->getLiveValues();
    setIndicator(controllerIndicators[0], live.breath);
    setIndicator(controllerIndicators[1], live.glideController);
    // Pitch bend and vibrato run from -1 to 1 and are mapped to the 0 to 1 of the indicators: -1
    // gives 0, rest gives 0.5 and 1 gives 1.
    setIndicator(controllerIndicators[2], (live.pitchBend + 1.0f) / 2.0f);
    setIndicator(controllerIndicators[3], (live.vibratoSmoothed + 1.0f) / 2.0f);

    const auto load = currentProcessingLoad();
    setIndicator(cpuMeter, static_cast<float>(load));
    // The label changes less often than the meter so that the number can be read. Adding the
    // interval to what is left, instead of assigning it, keeps the rhythm: with 10 left, a pump
    // interval of 30 and a label interval of 500, the next countdown starts at 480.
    const bool labelDue = cpuLabelCountdownMs < changePumpIntervalMs;
    cpuLabelCountdownMs -= changePumpIntervalMs;
    if (labelDue)
    {
        // The cast cuts off the fraction, so a load of 0.999 reads 99%.
        if (cpuLabel != nullptr)
            cpuLabel->setText(juce::String(static_cast<int>(load * 100.0)) + "%", juce::dontSendNotification);
        cpuLabelCountdownMs += cpuLabelIntervalMs;
    }

    if (auto* library = processor.getSoundFontLibrary())
    {
        const int status = library->getStatusCounter(), installed = library->getLibraryChangeCounter();
        // Compared with the last values seen, so several library changes between passes lead to
        // one refresh. The source's displayed name is refreshed although the parameter itself has
        // not changed.
        if (status != lastLibraryStatusCount || installed != lastLibraryChangeCount)
        {
            lastLibraryStatusCount = status;
            lastLibraryChangeCount = installed;
            updateParameterControls(ZefCoreParameters::extSource);
        }
    }

    if (extSrcSelector != nullptr)
        extSrcSelector->syncWithCurrentProgram(false);
}

double ZefMobileEditorBase::currentProcessingLoad() const
{
    // Bounds the label to 0% to 100% and the meter to its full scale.
    return std::clamp(processor.getDisplayedProcessingLoad(), 0.0, 1.0);
}

bool ZefMobileEditorBase::isDeviceOutputOpen() const
{
    return processor.getRemoteMidiOutput() != nullptr;
}

void ZefMobileEditorBase::updateTransferButtons()
{
    const bool open = isDeviceOutputOpen();
    for (auto* button : {sendProgramsButton, receiveProgramsButton})
        if (button != nullptr)
            button->setVisible(open);
}

bool ZefMobileEditorBase::handleTransferButton(juce::Button* button)
{
    // The null test comes first because a view without these buttons holds null for them, and a
    // null argument would otherwise match and start a transfer. The result tells the caller
    // whether the click was used up here.
    if (button == nullptr || (button != sendProgramsButton && button != receiveProgramsButton))
        return false;
    startProgramTransfer(button == sendProgramsButton);
    return true;
}

void ZefMobileEditorBase::startProgramTransfer(bool send)
{
    // Without the device's output no transfer starts and no report would
    // ever take the panel away again.
    if (!isDeviceOutputOpen())
        return;
    auto& host = transferHost();
    // The old panel goes before the new one is made. Reports still queued for it then find their
    // weak panel reference null and cannot write into the new panel.
    progressPanel.reset();
    progressPanel = std::make_unique<ZefProgramSendReceiveProgressComponent>();
    progressPanel->setBounds(host.getLocalBounds());
    host.addAndMakeVisible(*progressPanel);

    // The reports and the Cancel click only post; what they post checks
    // that the view and this very panel still exist.
    const juce::Component::SafePointer<ZefMobileEditorBase> self(this);
    const juce::Component::SafePointer<ZefProgramSendReceiveProgressComponent> panel(progressPanel.get());
    // Closing the panel deletes the button that was clicked, so it has to wait until the click
    // handler has returned.
    progressPanel->cancelButton.onClick = [self, panel]
    {
        juce::MessageManager::callAsync(
            [self, panel]
            {
                if (self == nullptr)
                    return;
                // The processor is told to stop even if the panel has already gone;
                // closeProgressPanel ignores a null panel.
                self->processor.stopSendingPrograms();
                self->closeProgressPanel(panel);
            });
    };
    auto report = [self, panel](double progress, bool done, const juce::String& text)
    {
        juce::MessageManager::callAsync(
            [self, panel, progress, done, text]
            {
                if (self == nullptr || panel == nullptr)
                    return;
                // The final report only closes the panel; its progress and text are not shown.
                if (done)
                {
                    self->closeProgressPanel(panel);
                    return;
                }
                panel->progress = progress;
                panel->statusLabel.setText(text, juce::dontSendNotification);
            });
    };

    if (send)
        processor.sendProgramsToDevice(ZEFAudioProcessor::ProgramSendMode::CurrentProgram, std::move(report));
    else
        processor.receiveProgramsFromDevice(ZEFAudioProcessor::ProgramReceiveMode::CurrentProgram,
                                            std::move(report));
}

// The panel covers the view the editor is showing, which may be another than this one. It still
// belongs to this view's progressPanel, and deleting a component also takes it out of its parent.
juce::Component& ZefMobileEditorBase::transferHost()
{
    if (auto* editor = dynamic_cast<ZEFAudioProcessorEditor*>(processor.getActiveEditor()))
        if (auto* view = editor->getCurrentView())
            return *view;
    return *this;
}

void ZefMobileEditorBase::closeProgressPanel(const juce::Component* panel)
{
    // Compares identity, so a late answer meant for an earlier panel cannot close its successor.
    if (panel != nullptr && progressPanel.get() == panel)
        progressPanel.reset();
}

//==============================================================================
void ZefMobileEditorBase::rebuildProgramLine()
{
    // Rebuilding the line also ends a VALUE display, whoever asked for it.
    valueDisplayMode = 0;
    if (displayLabel != nullptr)
        displayLabel->setText(vlm::displaytext::currentProgramLine(processor), juce::dontSendNotification);
}

void ZefMobileEditorBase::updateGlobalValueText(int index)
{
    if (valueDisplayMode != 2 || index != manager->getSelectedGlobalParameter())
        return;
    if (displayLabel != nullptr)
        displayLabel->setText(vlm::displaytext::globalLine(index, manager->getGlobalParameter(index)),
                              juce::dontSendNotification);
}

void ZefMobileEditorBase::setSourceIndex(int index)
{
    sourceIndex = index;
}

// Refreshes whatever controls the view has for one parameter. It is called both by the pump and
// directly on selection or library changes, so it must stay free of side effects on the program.
void ZefMobileEditorBase::updateParameterControls(int index)
{
    if (index == breathSmoothingModeIndex)
        updateBreathSmoothingControls();

    const int value = manager->getParameter(index);
    const bool isExtSource = index == ZefCoreParameters::extSource;

    if (auto* knob = findByIndex(knobs, index))
        knob->setValue(value, juce::dontSendNotification);

    if (auto* led = findByIndex(leds, index))
        led->setValue(static_cast<float>(value));

    if (auto* combo = findByIndex(combos, index))
    {
        // Items were added in value order, so the value is the item's position;
        // a value without an item leaves nothing selected.
        combo->setSelectedItemIndex(value, juce::dontSendNotification);
        // Must follow the selection, which puts the item's own text into the box; the processor's
        // name for the source is to be what remains visible.
        if (isExtSource)
            combo->setText(processor.getExtSourceName(), juce::dontSendNotification);
    }

    const juce::String valueText =
        isExtSource ? processor.getExtSourceName() : juce::String(manager->getParameterValueText(index));
    if (auto* label = findByIndex(valueLabels, index))
        label->setText(valueText, juce::dontSendNotification);

    // The line is rewritten only for the selected parameter while its VALUE display is up. An
    // update keeps the shown value current but does not extend the hold.
    if (index >= 0 && valueDisplayMode == 1 && index == manager->getSelectedParameter() &&
        displayLabel != nullptr)
        displayLabel->setText(juce::String(manager->getParameterName(index)) + ":" + valueText,
                              juce::dontSendNotification);
}

// Shows either the knob of parameter 82 or the placeholder in its place, depending on the mode in
// parameter 83. Modes 1 and 2 show the knob; any other value, such as 0, hides and disables it.
void ZefMobileEditorBase::updateBreathSmoothingControls()
{
    const int mode = manager->getParameter(breathSmoothingModeIndex);
    const bool knobApplies = mode == 1 || mode == 2; // LPF or LINEAR
    const juce::String name(breathSmoothingIndex);
    for (auto* knob : knobs)
        if (knob != nullptr && knob->getName() == name)
        {
            knob->setEnabled(knobApplies);
            knob->setVisible(knobApplies);
            knob->setAlpha(1.0f);
        }
    if (breathSmoothPlaceholder != nullptr)
    {
        // The placeholder is only a picture here: clicks pass through it and its children.
        breathSmoothPlaceholder->setInterceptsMouseClicks(false, false);
        breathSmoothPlaceholder->setVisible(!knobApplies);
    }
}

void ZefMobileEditorBase::updateKnobStyle()
{
    // A global value of exactly 0 selects dragging around the centre; every other value selects
    // straight horizontal or vertical dragging.
    const bool dragAroundCentre = manager->getGlobalParameter(ZefGlobals::knobDragMode) == 0.0f;
    const auto style = dragAroundCentre ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag;
    // Direct children only: a section page is an editor of its own and
    // restyles its knobs when it hears the same change.
    for (auto* child : getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
            if (slider->isRotary())
                slider->setSliderStyle(style); // repaints and relays only on a change
    // The selector's knobs are not direct children of this view, so the loop above does not reach
    // them.
    if (extSrcSelector != nullptr)
        extSrcSelector->updateKnobStyle();
}

void ZefMobileEditorBase::knobPressed(ZefKnob* knob)
{
    if (knob == nullptr)
        return;
    // Global knobs are recognised by their place in globalKnobs, and globalKnobIndices holds the
    // parameter at the same place, so the two lists must be filled in the same order. A knob found
    // here is never read as a program parameter, even if its name is a number.
    const auto position = std::find(globalKnobs.begin(), globalKnobs.end(), knob);
    if (position != globalKnobs.end())
    {
        const auto slot = static_cast<size_t>(position - globalKnobs.begin());
        if (slot < globalKnobIndices.size())
            manager->selectGlobalParameter(globalKnobIndices[slot]);
        return;
    }
    const int index = indexFromName(*knob);
    if (index >= 0)
        manager->selectParameter(index);
}

int ZefMobileEditorBase::indexFromName(const juce::Component& control)
{
    const auto name = control.getName();
    // Nine digits always fit a 32-bit int, ten might not. "82" gives 82, while an empty name, "-1"
    // or "knob" gives -1, which callers take as no parameter.
    if (name.isEmpty() || !name.containsOnly("0123456789") || name.length() > 9)
        return -1;
    return name.getIntValue();
}

//==============================================================================
void ZefMobileEditorBase::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    if (background == nullptr)
        return;
    const auto bounds = background->getDrawableBounds();
    // Written as a negated test so that a NaN size is refused along with zero and negative ones
    // before the divisions below.
    if (!(bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f))
        return;
    // The drawing's corner is moved to the origin first, then width and height are stretched
    // separately to fill the view. Bounds of 100 by 50 in a view of 200 by 150 are scaled by 2
    // across and 3 down, so proportions are not kept.
    background->draw(g, 1.0f,
                     juce::AffineTransform::translation(-bounds.getX(), -bounds.getY())
                         .scaled(static_cast<float>(getWidth()) / bounds.getWidth(),
                                 static_cast<float>(getHeight()) / bounds.getHeight()));
}

std::unique_ptr<juce::Drawable> ZefMobileEditorBase::getBackgroundImage()
{
    // With no drawing, paint leaves the view plain black.
    return nullptr;
}

//==============================================================================
juce::Rectangle<int> ZefMobileEditorBase::getDesignBounds(const juce::String& layoutName)
{
    // The two phone layouts are each other turned by a quarter; any other name, including an empty
    // one, gets 1024 by 768.
    if (layoutName == "portrait")
        return {0, 0, 320, 568};
    if (layoutName == "landscape")
        return {0, 0, 568, 320};
    return {0, 0, 1024, 768};
}

juce::String ZefMobileEditorBase::getLanguage()
{
    return vlm::isJapanese(vlm::preferredLanguage()) ? "ja" : "en";
}

bool ZefMobileEditorBase::isStandalone()
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

// The processor holds the tutorial's program state, and the view keeps none of its own: loading,
// restoring and the query are passed straight on.
void ZefMobileEditorBase::loadTutorialProgram(int factoryIndex, const juce::MemoryBlock& programDump)
{
    processor.loadTutorialProgram(factoryIndex, programDump);
}

void ZefMobileEditorBase::restoreProgramAfterTutorial()
{
    processor.restoreProgramAfterTutorial();
}

bool ZefMobileEditorBase::isTutorialProgramLoaded()
{
    return processor.isTutorialProgramLoaded();
}
