// The parameter relay: the 124 parameters travel both ways between the host
// and the hosted instrument, with gestures, echo suppression and the replay
// of changes made while loading.
#include "wrapper/YSK3_WrapperAudioProcessor.h"

void YSK3_WrapperAudioProcessor::registerParameters()
{
    const auto& descriptions = engine.getParameterDescriptions();
    for (int i = 0; i < ZefManager::numParameters; ++i)
    {
        const auto& description = descriptions[static_cast<size_t>(i)];
        const juce::ParameterID id(juce::String(i), 1);
        const auto name = juce::String::fromUTF8(description.name);

        std::unique_ptr<juce::RangedAudioParameter> parameter;
        if (description.valueNames != nullptr && description.numValueNames > 0)
        {
            juce::StringArray choices;
            for (int v = 0; v < description.numValueNames; ++v)
                choices.add(juce::String::fromUTF8(description.valueNames[v]));
            parameter = std::make_unique<juce::AudioParameterChoice>(id, name, choices, description.defaultValue);
        }
        else
        {
            // Plain decimal whatever length the host asks for.
            parameter = std::make_unique<juce::AudioParameterInt>(
                id, name, description.minimum, description.maximum, description.defaultValue,
                juce::AudioParameterIntAttributes().withStringFromValueFunction(
                    [](int value, int) { return juce::String(value); }));
        }
        auto* added = parameter.release();
        addParameter(added);
        added->addListener(this);
    }
}

void YSK3_WrapperAudioProcessor::parameterValueChanged(int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || parameterIndex >= ZefManager::numParameters)
        return;
    // The instrument's own values, told to the host: nothing to send back.
    if (tellingHostOfInstrumentValues.load() && juce::MessageManager::existsAndIsCurrentThread())
        return;
    if (getLoadState() == ready)
    {
        hostToInstrumentFifo.push({parameterIndex, newValue});
        return;
    }

    parametersChangedWhileLoading[parameterIndex] = true;
    // Loading may have ended since the test above, after the completion
    // looked at this flag: whoever takes the flag first relays it.
    if (getLoadState() == ready && parametersChangedWhileLoading[parameterIndex].exchange(false))
        hostToInstrumentFifo.push({parameterIndex, getParameters()[parameterIndex]->getValue()});
}

void YSK3_WrapperAudioProcessor::parameterGestureChanged(int, bool)
{
    // The host's gestures are the host's business; the instrument has none.
}

void YSK3_WrapperAudioProcessor::relayLateLoadingChanges() noexcept
{
    const auto& parameters = getParameters();
    for (int i = 0; i < ZefManager::numParameters; ++i)
        if (parametersChangedWhileLoading[i].exchange(false))
            hostToInstrumentFifo.push({i, parameters[i]->getValue()});
}

void YSK3_WrapperAudioProcessor::relayHostChanges() noexcept
{
    const auto& hostedParameters = hostedInstance->getParameters();
    hostToInstrumentFifo.drain(
        [&](const ParameterUpdate& update)
        {
            // The instrument's report of this set is its echo.
            echoFlags[update.index].exchange(true);
            if (auto* hosted = hostedParameters[update.index])
                hosted->setValue(update.value);
        });
}

void YSK3_WrapperAudioProcessor::AUParameterObserver::parameterValueChanged(int parameterIndex, float newValue)
{
    if (processor.getLoadState() != ready || parameterIndex < 0 || parameterIndex >= ZefManager::numParameters)
        return;
    if (processor.echoFlags[parameterIndex].exchange(false))
        return;
    processor.instrumentToHostFifo.push({parameterIndex, newValue});
    processor.triggerAsyncUpdate();
}

void YSK3_WrapperAudioProcessor::AUParameterObserver::parameterGestureChanged(int parameterIndex,
                                                                              bool gestureIsStarting)
{
    processor.AUParameterGestureChanged(parameterIndex, gestureIsStarting);
}

void YSK3_WrapperAudioProcessor::handleAsyncUpdate()
{
    const std::lock_guard<std::mutex> lock(lifeToken->lock);
    if (!lifeToken->alive)
        return;
    deliverInstrumentChanges();
}

void YSK3_WrapperAudioProcessor::deliverInstrumentChanges()
{
    const auto& parameters = getParameters();
    instrumentToHostFifo.drain(
        [&](const ParameterUpdate& update)
        {
            if (auto* parameter = parameters[update.index])
                parameter->setValueNotifyingHost(update.value);
        });
}

void YSK3_WrapperAudioProcessor::tellHostOfInstrumentValues()
{
    const auto& parameters = getParameters();
    const auto& hostedParameters = hostedInstance->getParameters();
    tellingHostOfInstrumentValues = true;
    for (int i = 0; i < ZefManager::numParameters && i < hostedParameters.size(); ++i)
    {
        // A change the host made late in loading is replayed to the
        // instrument instead; the host already holds it.
        if (parametersChangedWhileLoading[i].load())
            continue;
        if (auto* parameter = parameters[i])
            parameter->setValueNotifyingHost(hostedParameters[i]->getValue());
    }
    tellingHostOfInstrumentValues = false;
}

void YSK3_WrapperAudioProcessor::AUParameterGestureChanged(int parameterIndex, bool gestureIsStarting)
{
    if (getLoadState() != ready)
        return;
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync(
            [this, token = lifeToken, parameterIndex, gestureIsStarting]
            {
                const std::lock_guard<std::mutex> lock(token->lock);
                if (token->alive)
                    AUParameterGestureChanged(parameterIndex, gestureIsStarting);
            });
        return;
    }
    // Values wait in the queue for the next asynchronous update: the ones
    // made so far reach the host inside the gesture, never after its end.
    if (auto* parameter = getParameters()[parameterIndex])
    {
        if (gestureIsStarting)
        {
            parameter->beginChangeGesture();
            deliverInstrumentChanges();
        }
        else
        {
            deliverInstrumentChanges();
            parameter->endChangeGesture();
        }
    }
}
