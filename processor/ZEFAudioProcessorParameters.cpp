/*
 * Publishes the engine's parameters to the host and carries host changes back to the engine.
 * addParameters builds one host parameter per engine description in index order, so the same index
 * addresses both sides. Changes arrive in parameterValueChanged, which passes the plain value to
 * the engine and asks for a reload when the external source was set.
 */
#include "processor/ZEFAudioProcessor.h"

#include "engine/voice/ZefCoreParameters.h"
#include "soundfont/library/ZefSoundFontLibrary.h"

namespace
{
/** START, LEGATO START and LEGATO XFADE show milliseconds: ten per step. */
bool showsMilliseconds(int index)
{
    return index == ZefCoreParameters::soundFontStart || index == ZefCoreParameters::soundFontLegatoStart ||
           index == ZefCoreParameters::soundFontLegatoXfade;
}
} // namespace

void ZEFAudioProcessor::addParameters()
{
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        const auto& description = engine.getParameterDescriptions()[static_cast<size_t>(i)];
        // The id is the index as text, so parameter 7 has the id "7"; another order would tie
        // saved host automation to the wrong parameters.
        const juce::ParameterID id(juce::String(i), 1);
        const auto name = juce::String::fromUTF8(description.name);

        std::unique_ptr<juce::RangedAudioParameter> parameter;
        if (description.valueNames != nullptr)
        {
            juce::StringArray choices;
            for (int v = 0; v < description.numValueNames; ++v)
                choices.add(juce::String::fromUTF8(description.valueNames[v]));
            parameter = std::make_unique<juce::AudioParameterChoice>(id, name, choices, description.defaultValue);
        }
        else
        {
            const bool milliseconds = showsMilliseconds(i);
            // Only the shown text is scaled: a stored 12 reads "120 ms", while host and engine
            // keep 12.
            auto attributes = juce::AudioParameterIntAttributes().withStringFromValueFunction(
                [milliseconds](int value, int)
                { return milliseconds ? juce::String(value * 10) + " ms" : juce::String(value); });
            parameter = std::make_unique<juce::AudioParameterInt>(id, name, description.minimum, description.maximum,
                                                                  description.defaultValue, attributes);
        }
        // addParameter takes ownership, so the pointer is released first and kept only to register
        // the listener.
        auto* added = parameter.release();
        addParameter(added);
        added->addListener(this);
    }
}

juce::RangedAudioParameter& ZEFAudioProcessor::getHostParameter(int index) const
{
    // The cast is unchecked: the index must be from 0 to numParameters - 1.
    return *static_cast<juce::RangedAudioParameter*>(getParameters()[index]);
}

void ZEFAudioProcessor::parameterValueChanged(int parameterIndex, float)
{
    if (parameterIndex < 0 || parameterIndex >= ZefManager::numParameters)
        return;
    // Read back from the parameter: it holds the snapped, clamped value.
    const auto& parameter = getHostParameter(parameterIndex);
    const int value = static_cast<int>(parameter.convertFrom0to1(parameter.getValue()));
    engine.setParameter(parameterIndex, value);

    if (parameterIndex == ZefCoreParameters::extSource)
        requestExtSourceReload();
}
