// ZefMobileEditorBase: control registration and the control handlers.

#include "ui/editors/ZefMobileEditorBase.h"

#include "engine/ZefManager.h"
#include "processor/editor/ZEFAudioProcessorEditor.h"
#include "processor/ZEFAudioProcessor.h"
#include "ui/editors/ZefExtSrcCombo.h"

#include <algorithm>

namespace
{
// Guards each use of an index into the parameter descriptions. -1, the value for "no parameter",
// fails here, so callers need no separate test for it.
bool isParameterIndex(int index) noexcept
{
    return index >= 0 && index < ZefManager::numParameters;
}

bool isGlobalIndex(int index) noexcept
{
    return index >= 0 && index < ZefGlobals::count;
}

// An empty rectangle is how a view says it has no room for the source picker. A zero width or
// height alone is enough to count as none.
bool hasArea(juce::Rectangle<int> r) noexcept
{
    return r.getWidth() > 0 && r.getHeight() > 0;
}
} // namespace

//==============================================================================
void ZefMobileEditorBase::addParameterKnob(ZefKnob* knob, int index)
{
    // The name is set before the range test, so a knob with an index out of range still carries
    // its number but gets no listener, no return value and no place in knobs.
    if (knob == nullptr)
        return;
    knob->setName(juce::String(index));
    if (!isParameterIndex(index))
        return;
    knob->listeners.push_back(this);
    const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(index)];
    // A double click or an Alt-click puts the knob back to the parameter's default.
    knob->setDoubleClickReturnValue(true, description.defaultValue, juce::ModifierKeys::altModifier);
    knobs.push_back(knob);
    // A BR SMOOTH knob takes its visibility at once.
    updateBreathSmoothingControls();
}

void ZefMobileEditorBase::addGlobalKnob(ZefKnob* knob, int globalIndex)
{
    // Unlike a parameter knob, this one is not named after its index, because
    // parameterIndexFromName would then take the number for a parameter. The link to the global is
    // kept in globalKnobIndices instead.
    if (knob == nullptr || !isGlobalIndex(globalIndex))
        return;
    knob->listeners.push_back(this);
    double returnValue = ZefManager::globalParameterInfo[globalIndex].defaultValue;
    // Transpose gets its own range of whole steps from -24 to 24 and returns to 0, the middle,
    // instead of the default in globalParameterInfo.
    if (globalIndex == ZefGlobals::globalTranspose)
    {
        knob->setRange(-24.0, 24.0, 1.0);
        returnValue = 0.0;
    }
    knob->setDoubleClickReturnValue(true, returnValue, juce::ModifierKeys::altModifier);
    // Both vectors grow together: entry n of globalKnobIndices belongs to entry n of globalKnobs.
    // Adding or removing in one alone would tie knobs to the wrong globals.
    globalKnobs.push_back(knob);
    globalKnobIndices.push_back(globalIndex);
}

void ZefMobileEditorBase::addParameterCombo(juce::ComboBox* combo, int index)
{
    if (combo == nullptr)
        return;
    combo->setName(juce::String(index));
    // The combo does not own its look, so lcdComboLookAndFeel has to outlive every combo that uses
    // it.
    combo->setLookAndFeel(lcdComboLookAndFeel.get());
    // The LCD look draws the text itself.
    combo->setColour(juce::ComboBox::textColourId, juce::Colours::transparentBlack);

    // Filling the list and choosing the first selection send no notification, so registering a
    // combo does not write a parameter.
    combo->clear(juce::dontSendNotification);
    if (isParameterIndex(index))
    {
        const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(index)];
        for (int k = 0; k < description.numValueNames; ++k)
        {
            const juce::String name(juce::CharPointer_UTF8(description.valueNames[k]));
            // Ids start at 1 because the framework keeps 0 for "nothing selected". Values with an
            // empty name get no item.
            if (name.isNotEmpty())
                combo->addItem(name, k + 1);
        }
        // Counting items only: a position without an item selects nothing.
        combo->setSelectedItemIndex(manager->getParameter(index), juce::dontSendNotification);
    }

    if (auto* extSource = dynamic_cast<ZefExtSrcCombo*>(combo))
    {
        extSource->processor = &processor;
        // The host is looked up once, at registration, so the active editor and the parents of
        // that moment decide it. It is null when no view has room for the picker.
        extSource->ownerEditor = findPickerHost();
        // The combo stays out of keyboard focus and ignores the wheel, so scrolling over it does
        // not change the item shown.
        extSource->setWantsKeyboardFocus(false);
        extSource->setMouseClickGrabsKeyboardFocus(false);
        extSource->setScrollWheelEnabled(false);
        extSource->setText(processor.getExtSourceName(), juce::dontSendNotification);
    }

    // A combo with an index out of range is kept as well, only without items from a description.
    combos.push_back(combo);
}

void ZefMobileEditorBase::addParameterLabel(juce::Label* label, int index)
{
    if (label == nullptr)
        return;
    label->setName(juce::String(index));
    valueLabels.push_back(label);
}

void ZefMobileEditorBase::addParameterLed(q7juce::Q7Led* led, int index)
{
    if (led == nullptr)
        return;
    led->setName(juce::String(index));
    leds.push_back(led);
}

void ZefMobileEditorBase::addParameterButton(juce::Button* button, int index)
{
    if (button == nullptr)
        return;
    // The button fires on the press, not on the release.
    button->setTriggeredOnMouseDown(true);
    button->setName(juce::String(index));
    parameterButtons.push_back(button);
}

ZefMobileEditorBase* ZefMobileEditorBase::findPickerHost()
{
    // Three candidates are tried in order: the view shown by the active editor, the outermost view
    // around this one, then this view itself. Each counts only when its picker area is not empty.
    if (auto* shell = dynamic_cast<ZEFAudioProcessorEditor*>(processor.getActiveEditor()))
        if (auto* view = dynamic_cast<ZefMobileEditorBase*>(shell->getCurrentView()))
            if (hasArea(view->getExtSrcPickerBounds()))
                return view;

    ZefMobileEditorBase* outermost = nullptr;
    // The walk does not stop at the first match. Each further view overwrites the last, so the one
    // nearest the root remains.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* view = dynamic_cast<ZefMobileEditorBase*>(parent))
            outermost = view;
    if (outermost != nullptr && hasArea(outermost->getExtSrcPickerBounds()))
        return outermost;

    if (hasArea(getExtSrcPickerBounds()))
        return this;
    return nullptr;
}

//==============================================================================
int ZefMobileEditorBase::parameterIndexFromName(const juce::Component& control)
{
    const int index = indexFromName(control);
    return isParameterIndex(index) ? index : -1;
}

int ZefMobileEditorBase::globalOfSlider(const juce::Slider* slider) const noexcept
{
    // The null test comes first because the slider members may be null too, and a null argument
    // would otherwise match the first unset one.
    if (slider == nullptr)
        return -1;
    if (slider == outputLevelSlider)
        return ZefGlobals::outputLevel;
    if (slider == transposeSlider)
        return ZefGlobals::globalTranspose;
    if (slider == vibDepthSlider)
        return ZefGlobals::vibratoDepth;
    if (slider == glideDepthSlider)
        return ZefGlobals::glideAmount;
    return -1;
}

// The host works with values from 0 to 1. On a linear range of 0 to 4, for example, a value of 3
// goes out as 0.75. The index is not tested here; setParameterValue does that.
void ZefMobileEditorBase::setHostParameterValue(int index, int value)
{
    auto& parameter = processor.getHostParameter(index);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(value)));
}

// The common path for sliders, combos, toggle buttons and single steps. The host parameter is set
// first, then the device is sent the parameter, and the selection moves last, so that valueSlider
// and the up and down buttons act on the control just used.
void ZefMobileEditorBase::setParameterValue(int index, int value)
{
    if (!isParameterIndex(index))
        return;
    setHostParameterValue(index, value);
    processor.sendParameterToDevice(index);
    manager->selectParameter(index);
}

// There is no range test here: callers pass a ZefGlobals constant or an index that passed
// isGlobalIndex.
void ZefMobileEditorBase::setGlobalValue(int globalIndex, float value)
{
    manager->setGlobalParameter(globalIndex, value);
    processor.sendGlobalParameterToDevice(globalIndex);
    manager->selectGlobalParameter(globalIndex);
}

void ZefMobileEditorBase::handleSlider(juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    // The order of the tests matters. Sliders tied to one global come first, then valueSlider,
    // whose target is the current selection, and only then sliders known by their name.
    if (const int global = globalOfSlider(slider); global >= 0)
    {
        setGlobalValue(global, static_cast<float>(slider->getValue()));
        return;
    }

    if (slider == valueSlider)
    {
        const int selected = manager->getSelectedParameter();
        // A selected parameter wins over a selected global. With neither, the movement is ignored.
        if (isParameterIndex(selected))
        {
            // The cast cuts towards zero, so 12.7 becomes 12.
            setParameterValue(selected, static_cast<int>(slider->getValue()));
            return;
        }
        const int global = manager->getSelectedGlobalParameter();
        if (isGlobalIndex(global))
        {
            // A global of scale 1 takes whole numbers; a finer one (tuning in
            // tenths of a hertz) keeps the slider's step of 1 / scale.
            const auto& info = ZefManager::globalParameterInfo[global];
            const double value = slider->getValue();
            setGlobalValue(global, info.scale == 1.0f ? static_cast<float>(static_cast<int>(value))
                                                      : static_cast<float>(value));
        }
        return;
    }

    const int index = parameterIndexFromName(*slider);
    if (index < 0)
        return;
    setParameterValue(index, static_cast<int>(slider->getValue()));
}

// Expects a slider that is not null. The result is -1 while valueSlider stands for a global, so
// such a drag opens no host gesture.
int ZefMobileEditorBase::gestureIndexOf(const juce::Slider* slider) const
{
    const int index = slider == valueSlider ? manager->getSelectedParameter() : parameterIndexFromName(*slider);
    return isParameterIndex(index) ? index : -1;
}

void ZefMobileEditorBase::handleSliderDragStarted(juce::Slider* slider)
{
    if (slider == nullptr || globalOfSlider(slider) >= 0)
        return;

    // The framework nests a double-click's drag notifications inside the
    // press's; the host sees one gesture for both.
    const auto open = std::find_if(openGestures.begin(), openGestures.end(),
                                   [slider](const OpenGesture& g) { return g.slider == slider; });
    if (open != openGestures.end())
    {
        ++open->depth;
        return;
    }

    const int index = gestureIndexOf(slider);
    if (index < 0)
        return;
    // Worked out before the new entry is added, which would otherwise count itself. Two sliders
    // can hold the same parameter, such as its knob and valueSlider, and the host then gets one
    // begin for the first and one end for the last.
    const bool parameterBusy = std::any_of(openGestures.begin(), openGestures.end(),
                                           [index](const OpenGesture& g) { return g.index == index; });
    openGestures.push_back({slider, index, 1});
    if (!parameterBusy)
        processor.getHostParameter(index).beginChangeGesture();
    manager->selectParameter(index);
}

void ZefMobileEditorBase::handleSliderDragEnded(juce::Slider* slider)
{
    // The gesture ends on the parameter it began on, even when the selection
    // (valueSlider's parameter) changed meanwhile.
    const auto open = std::find_if(openGestures.begin(), openGestures.end(),
                                   [slider](const OpenGesture& g) { return g.slider == slider; });
    // A press followed by a nested double click counts 1, 2, 1, 0, and only the 0 goes on to close
    // the gesture. An end without a recorded start is ignored.
    if (open == openGestures.end() || --open->depth > 0)
        return;
    // The index is copied first because erasing makes the iterator invalid. Erasing comes before
    // the busy test so that this gesture does not count as another one on the parameter.
    const int index = open->index;
    openGestures.erase(open);
    const bool parameterBusy = std::any_of(openGestures.begin(), openGestures.end(),
                                           [index](const OpenGesture& g) { return g.index == index; });
    if (!parameterBusy)
        processor.getHostParameter(index).endChangeGesture();
}

void ZefMobileEditorBase::endOpenGestures()
{
    while (!openGestures.empty())
    {
        auto& last = openGestures.back();
        // Setting the depth to 1 makes the next call reach 0 and erase the entry, whatever its
        // nesting was. Without it a nested gesture would need several rounds.
        last.depth = 1;
        handleSliderDragEnded(last.slider);
    }
}

void ZefMobileEditorBase::handleComboBox(juce::ComboBox* combo)
{
    // The EXT SRC combo opens the source picker instead; its items never set
    // the parameter.
    if (combo == nullptr || dynamic_cast<ZefExtSrcCombo*>(combo) != nullptr)
        return;
    const int item = combo->getSelectedItemIndex();
    // A negative position means that no item is selected, for instance when the combo only shows a
    // text, so there is no value to set.
    if (item < 0)
        return;
    const int index = parameterIndexFromName(*combo);
    if (index < 0)
        return;
    setParameterValue(index, item);
}

//==============================================================================
void ZefMobileEditorBase::incrementSelectedValue()
{
    stepSelectedValue(1);
}

void ZefMobileEditorBase::decrementSelectedValue()
{
    stepSelectedValue(-1);
}

void ZefMobileEditorBase::stepSelectedValue(int direction)
{
    const int selected = manager->getSelectedParameter();
    if (isParameterIndex(selected))
    {
        const auto& description = manager->getParameterDescriptions()[static_cast<size_t>(selected)];
        const int value = manager->getParameter(selected);
        // At the limit nothing is sent: with a maximum of 4, stepping up from 4 neither notifies
        // the host nor writes to the device.
        if (direction > 0 ? value < description.maximum : value > description.minimum)
            setParameterValue(selected, value + direction);
        return;
    }
    const int global = manager->getSelectedGlobalParameter();
    if (!isGlobalIndex(global))
        return;
    const auto& info = ZefManager::globalParameterInfo[global];
    const float value = manager->getGlobalParameter(global);
    // A global moves by 1 / scale: a scale of 10 gives steps of 0.1. The result is clamped, so a
    // value 0.05 below the maximum lands on the maximum, not beyond it.
    const float step = static_cast<float>(direction) / info.scale;
    if (direction > 0 && value < info.max)
        setGlobalValue(global, std::min(info.max, value + step));
    else if (direction < 0 && value > info.min)
        setGlobalValue(global, std::max(info.min, value + step));
}
