#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One parameter of the stand-in Audio Unit: the instrument's own host
    parameter seen from outside, as the system's Audio Unit service shows a
    component's parameters to its host.

    A set from the host reaches the instrument's parameter with notification,
    so that the instrument's listener updates its engine; the report that
    comes back from it is the one report the host sees (the instance forwards
    it). Reads are the instrument's parameter's. */
class AudioUnitStandInParameter : public juce::HostedAudioProcessorParameter
{
public:
    explicit AudioUnitStandInParameter(juce::RangedAudioParameter& instrumentParameter);

    juce::String getParameterID() const override;
    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;

    juce::RangedAudioParameter& getInstrumentParameter() const noexcept { return instrumentParameter; }

private:
    juce::RangedAudioParameter& instrumentParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioUnitStandInParameter)
};
