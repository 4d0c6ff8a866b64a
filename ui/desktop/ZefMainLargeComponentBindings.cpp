// The desktop view's one meeting point with the editor base's registration
// and handlers: every binding of a control to a parameter and every forwarded
// slider, button and combo event passes through here, so the rest of the
// view never depends on how the base keeps its lists.

#include "ui/desktop/ZefMainLargeComponent.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"

// Ties a knob to a program parameter by storing the flat index as the component's name;
// parameterOfSlider later gets the index back through indexFromName. A negative index marks a knob
// without a parameter: it gets its name but no listener, no default value and no place in knobs.
void ZefMainLargeComponent::registerParameterKnob(ZefKnob& knob, int flatIndex)
{
    knob.setName(juce::String(flatIndex));
    // This must come before the table lookup below, where a negative index cast to size_t would
    // become a huge subscript.
    if (flatIndex < 0)
        return;
    knob.listeners.push_back(this);
    const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(flatIndex)];
    // A double-click, or a click with Alt held, returns to the engine default.
    knob.setDoubleClickReturnValue(true, description.defaultValue, juce::ModifierKeys::altModifier);
    knobs.push_back(&knob);
    updateBreathSmoothingControls();
}

void ZefMainLargeComponent::registerParameterButton(juce::Button& button, int flatIndex)
{
    // The click fires on press, not on release, so forwardButton toggles the parameter as soon as
    // the button goes down.
    button.setTriggeredOnMouseDown(true);
    button.setName(juce::String(flatIndex));
    parameterButtons.push_back(&button);
}

void ZefMainLargeComponent::registerParameterLed(q7juce::Q7Led& led, int flatIndex)
{
    led.setName(juce::String(flatIndex));
    leds.push_back(&led);
}

void ZefMainLargeComponent::registerParameterCombo(juce::ComboBox& combo, int flatIndex)
{
    combo.setName(juce::String(flatIndex));
    combo.setLookAndFeel(lcdComboLookAndFeel.get());
    // An alpha of 0 makes the combo's own text invisible.
    combo.setColour(juce::ComboBox::textColourId, juce::Colour(0x00000000));
    const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(flatIndex)];
    // Item IDs start at 1 because a ComboBox reserves ID 0 for "nothing selected"; value 0
    // therefore gets ID 1.
    for (int value = 0; value < description.numValueNames; ++value)
        if (const juce::String name(description.valueNames[value]); name.isNotEmpty())
            combo.addItem(name, value + 1);
    // Sent without notification, so showing the present value does not come back through
    // forwardComboBox as a user change.
    combo.setSelectedItemIndex(manager->getParameter(flatIndex), juce::dontSendNotification);
    combos.push_back(&combo);
}

void ZefMainLargeComponent::registerParameterLabel(juce::Label& label, int flatIndex)
{
    label.setName(juce::String(flatIndex));
    valueLabels.push_back(&label);
}

//==============================================================================
int ZefMainLargeComponent::parameterOfSlider(const juce::Slider& slider) const
{
    // The value slider has no parameter of its own; it stands for whichever one is selected, and
    // the result is negative when none is.
    if (&slider == valueSlider)
        return manager->getSelectedParameter();
    return indexFromName(slider);
}

// The one path for a program parameter changed in this view: host first, then device, then
// selection. The host takes values from 0 to 1, so for a linear range of 0 to 127 a value of 64
// goes out as about 0.504. The index is not checked here; callers settle it first.
void ZefMainLargeComponent::setHostParameter(int flatIndex, int value)
{
    auto& parameter = processor.getHostParameter(flatIndex);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(value)));
    processor.sendParameterToDevice(flatIndex);
    manager->selectParameter(flatIndex);
}

void ZefMainLargeComponent::forwardSlider(juce::Slider& slider)
{
    // With no program parameter selected, the value slider edits the selected global. Globals
    // bypass the host parameters and go through the manager and the device only.
    if (&slider == valueSlider && manager->getSelectedParameter() < 0)
    {
        const int global = manager->getSelectedGlobalParameter();
        if (global < 0)
            return;
        manager->setGlobalParameter(global, static_cast<float>(slider.getValue()));
        processor.sendGlobalParameterToDevice(global);
        return;
    }
    const int index = parameterOfSlider(slider);
    if (index < 0 || index >= ProgramRecord::numParameters)
        return;
    // The cast truncates toward zero, so a slider at 63.9 sends 63.
    setHostParameter(index, static_cast<int>(slider.getValue()));
}

// Opens the change gesture that lets the host record a drag as one edit; forwardSliderDragEnded
// closes it. A value slider showing a global yields a negative index and opens none.
void ZefMainLargeComponent::forwardSliderDragStarted(juce::Slider& slider)
{
    const int index = parameterOfSlider(slider);
    if (index < 0 || index >= ProgramRecord::numParameters)
        return;
    processor.getHostParameter(index).beginChangeGesture();
    manager->selectParameter(index);
}

void ZefMainLargeComponent::forwardSliderDragEnded(juce::Slider& slider)
{
    const int index = parameterOfSlider(slider);
    if (index >= 0 && index < ProgramRecord::numParameters)
        processor.getHostParameter(index).endChangeGesture();
}

void ZefMainLargeComponent::forwardComboBox(juce::ComboBox& combo)
{
    const int position = combo.getSelectedItemIndex();
    const int index = indexFromName(combo);
    // A position of -1 means nothing is selected. Parameter 8 is left out, so its combo sends
    // nothing from here.
    if (position < 0 || index < 0 || index >= ProgramRecord::numParameters || index == 8)
        return;
    setHostParameter(index, position);
}

// Buttons with a fixed role are recognised by address and return early; only the rest are looked
// up by name as parameter switches.
void ZefMainLargeComponent::forwardButton(juce::Button& button)
{
    if (&button == previousProgramButton || &button == nextProgramButton)
    {
        const int step = &button == nextProgramButton ? 1 : -1;
        const int next = processor.getCurrentProgram() + step;
        // Stepping stops at both ends and does not wrap: "previous" on program 0 gives -1 and is
        // ignored.
        if (next >= 0 && next < ZefManager::numPrograms)
            processor.setCurrentProgram(next);
        return;
    }
    if (&button == valueDownButton || &button == valueUpButton)
    {
        const int step = &button == valueUpButton ? 1 : -1;
        if (const int index = manager->getSelectedParameter(); index >= 0)
        {
            const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(index)];
            const int value = juce::jlimit(description.minimum, description.maximum,
                                           manager->getParameter(index) + step);
            // At a limit the clamped value equals the present one, so a further press sends
            // nothing to host or device.
            if (value != manager->getParameter(index))
                setHostParameter(index, value);
        }
        else if (const int global = manager->getSelectedGlobalParameter(); global >= 0)
        {
            // One press moves a global by 1 / scale: a scale of 10 steps by 0.1.
            const auto& info = ZefManager::globalParameterInfo[global];
            const float value =
                juce::jlimit(info.min, info.max, manager->getGlobalParameter(global) + (float)step / info.scale);
            manager->setGlobalParameter(global, value);
            processor.sendGlobalParameterToDevice(global);
        }
        return;
    }
    if (&button == programListButton || &button == programWriteButton)
        return; // the program list opens here once it exists
    const int index = indexFromName(button);
    // The subtraction turns 0 into 1 and 1 into 0, so it suits two-state parameters only.
    if (index >= 0 && index < ProgramRecord::numParameters)
        setHostParameter(index, 1 - manager->getParameter(index));
}
