/*
 * Passes each call on to one parameter of the instrument and stores no value of its own, so the
 * host and the instrument read the same state.
 */
#include "platform/audiounit/AudioUnitStandInParameter.h"

// The reference is not owned: the instrument must still exist whenever a method here is called.
AudioUnitStandInParameter::AudioUnitStandInParameter(juce::RangedAudioParameter& parameter)
    : instrumentParameter(parameter)
{
}

juce::String AudioUnitStandInParameter::getParameterID() const { return instrumentParameter.getParameterID(); }
// After a set this may differ from the number passed in, because the instrument's parameter can
// snap it to a step.
float AudioUnitStandInParameter::getValue() const { return instrumentParameter.getValue(); }

void AudioUnitStandInParameter::setValue(float newValue)
{
    // With notification: the instrument's listener applies the value to its
    // engine, and its report comes back through the instance's listener.
    instrumentParameter.setValueNotifyingHost(newValue);
}

float AudioUnitStandInParameter::getDefaultValue() const { return instrumentParameter.getDefaultValue(); }

juce::String AudioUnitStandInParameter::getName(int maximumStringLength) const
{
    return instrumentParameter.getName(maximumStringLength);
}

juce::String AudioUnitStandInParameter::getLabel() const { return instrumentParameter.getLabel(); }
int AudioUnitStandInParameter::getNumSteps() const { return instrumentParameter.getNumSteps(); }
bool AudioUnitStandInParameter::isDiscrete() const { return instrumentParameter.isDiscrete(); }
bool AudioUnitStandInParameter::isBoolean() const { return instrumentParameter.isBoolean(); }

// Gives the text for the value passed in, from 0 to 1, whatever the parameter holds now.
juce::String AudioUnitStandInParameter::getText(float normalisedValue, int maximumStringLength) const
{
    return instrumentParameter.getText(normalisedValue, maximumStringLength);
}

// The result is normalised as well, so it can go straight to setValue.
float AudioUnitStandInParameter::getValueForText(const juce::String& text) const
{
    return instrumentParameter.getValueForText(text);
}

juce::StringArray AudioUnitStandInParameter::getAllValueStrings() const
{
    return instrumentParameter.getAllValueStrings();
}
