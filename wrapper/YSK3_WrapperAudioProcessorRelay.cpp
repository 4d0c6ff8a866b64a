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
    // The instrument's own value, told to the host: nothing to send back.
    if (isInstrumentValueBeingTold(parameterIndex, newValue))
        return;
    if (relayingHostChanges.load())
    {
        hostToInstrumentFifo.push({parameterIndex, newValue});
        return;
    }

    parametersChangedWhileLoading[parameterIndex] = true;
    // The hand-over may have ended since the test above, after it looked at
    // this flag: whoever takes the flag first relays it.
    if (relayingHostChanges.load() && parametersChangedWhileLoading[parameterIndex].exchange(false))
        hostToInstrumentFifo.push({parameterIndex, 0.0f, true});
}

bool YSK3_WrapperAudioProcessor::isInstrumentValueBeingTold(int parameterIndex, float value) const noexcept
{
    // A host that sets the parameter again while it hears of it is reported
    // with its own value, and relayed.
    return parameterBeingTold.load() == parameterIndex && juce::MessageManager::existsAndIsCurrentThread() &&
           value == valueBeingTold;
}

void YSK3_WrapperAudioProcessor::parameterGestureChanged(int, bool)
{
    // The host's gestures are the host's business; the instrument has none.
}

void YSK3_WrapperAudioProcessor::relayLateLoadingChanges() noexcept
{
    for (int i = 0; i < ZefManager::numParameters; ++i)
        if (parametersChangedWhileLoading[i].exchange(false))
            hostToInstrumentFifo.push({i, 0.0f, true});
}

void YSK3_WrapperAudioProcessor::relayHostChanges() noexcept
{
    const auto& ownParameters = getParameters();
    const auto& hostedParameters = hostedInstance->getParameters();
    hostToInstrumentFifo.drain(
        [&](const ParameterUpdate& update)
        {
            // The instrument's report of this set is its echo.
            echoFlags[update.index].exchange(true);
            if (auto* hosted = hostedParameters[update.index])
                hosted->setValue(update.valueWhenRelayed ? ownParameters[update.index]->getValue() : update.value);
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
    for (int i = 0; i < ZefManager::numParameters && i < hostedParameters.size(); ++i)
    {
        // A change the host made late in loading or during the hand-over is
        // relayed to the instrument instead; the host already holds it. (One
        // the host makes on another thread just as its parameter is set here
        // is relayed too, with whichever value came last.)
        if (parametersChangedWhileLoading[i].load())
            continue;
        if (auto* parameter = parameters[i])
        {
            valueBeingTold = hostedParameters[i]->getValue();
            parameterBeingTold.store(i);
            parameter->setValueNotifyingHost(valueBeingTold);
        }
    }
    parameterBeingTold.store(-1);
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
