#include "wrapper/YSK3_WrapperAudioProcessor.h"

/** The framework's plug-in client creates the wrapper here; the client it is
    chooses the buses. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new YSK3_WrapperAudioProcessor(juce::PluginHostType::getPluginLoadedAs());
}
