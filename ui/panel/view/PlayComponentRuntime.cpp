/*
 * Links sliders to host parameters in both directions. bind() gives a slider its range and value
 * and installs callbacks; a turn runs through knobChanged() to the host parameter, the device and
 * the LCD. timerCallback() goes the other way, copying engine values into the sliders without
 * notification, so a poll cannot start another edit. The recorded bindings serve both the poll and
 * the destructor, so a bound slider must outlive this object.
 */
#include "ui/panel/view/PlayComponentRuntime.h"

#include "engine/ZefManager.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/panel/view/RerComponentRuntime.h"

PlayComponent::Runtime::Runtime(ZEFAudioProcessor& processorToUse, RerComponent* panelToUse, juce::Component& view)
    : FrameTimer(view), processor(processorToUse), manager(processorToUse.getEngine()), panel(panelToUse)
{
    processor.pendingWorkRunByView();
}

PlayComponent::Runtime::~Runtime()
{
    // Stopped before the processor is told that the view has given up the pending work, so no poll
    // can run that work afterwards.
    stopTimer();
    processor.pendingWorkNoLongerRunByView();
    for (const auto& binding : bindings)
    {
        binding.knob->onValueChange = nullptr;
        binding.knob->onDragStart = nullptr;
        binding.knob->onDragEnd = nullptr;
    }
}

void PlayComponent::Runtime::bind(juce::Slider& knob, int parameterIndex, const juce::String& label)
{
    if (parameterIndex < 0 || parameterIndex >= ZefManager::numParameters)
    {
        jassertfalse; // knob table and engine disagree
        return;
    }
    const auto& description = manager.getParameterDescriptions()[(size_t)parameterIndex];
    knob.setRange(description.minimum, description.maximum, 1.0);
    knob.setDoubleClickReturnValue(true, description.defaultValue);
    // Set silently and before the callbacks exist, so that binding a knob does not count as an
    // edit.
    knob.setValue(manager.getParameter(parameterIndex), juce::dontSendNotification);
    knob.onDragStart = [this, parameterIndex, label] { showKnobValue(parameterIndex, label, true); };
    knob.onDragEnd = [this, parameterIndex, label] { showKnobValue(parameterIndex, label, false); };
    knob.onValueChange = [this, &knob, parameterIndex, label] { knobChanged(knob, parameterIndex, label); };
    bindings.push_back({&knob, parameterIndex});
}

void PlayComponent::Runtime::showKnobValue(int parameterIndex, const juce::String& label, bool hold)
{
    if (panel == nullptr || panel->getRuntime() == nullptr)
        return;
    panel->getRuntime()->showLcdMessage(
        label, juce::String::fromUTF8(manager.getParameterValueText(parameterIndex).c_str()), hold);
}

void PlayComponent::Runtime::knobChanged(juce::Slider& knob, int parameterIndex, const juce::String& label)
{
    const auto& parameters = processor.getParameters();
    // The cast turns a negative index into a huge number, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if ((unsigned)parameterIndex >= (unsigned)parameters.size())
        return;
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[parameterIndex]);
    if (parameter == nullptr)
        return;
    // The begin and end calls let the host record the change as one complete gesture.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1((float)knob.getValue()));
    parameter->endChangeGesture();
    processor.sendParameterToDevice(parameterIndex);
    manager.selectParameter(parameterIndex);
    showKnobValue(parameterIndex, label, isHeldByMouse(knob));
}

bool PlayComponent::Runtime::isHeldByMouse(const juce::Slider& knob)
{
    // With several pointers, a knob counts as held if one of them is dragging over it.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &knob)
            return true;
    return false;
}

void PlayComponent::Runtime::timerCallback()
{
    processor.runPendingWork();
    for (const auto& binding : bindings)
        if (!isHeldByMouse(*binding.knob))
            binding.knob->setValue(manager.getParameter(binding.parameterIndex), juce::dontSendNotification);
}
