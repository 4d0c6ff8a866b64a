#include "processor/ZEFAudioProcessor.h"

/** The framework's clients (the standalone holder, the VST3 wrapper) create
    the instrument here. Every format target compiles this file for itself, so
    that the VST3 build can choose its output bus. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
#if VLM_OUTPUT_ACTIVE_BY_DEFAULT
    return new ZEFAudioProcessor(ZEFAudioProcessor::OutputBus::activeByDefault);
#else
    return new ZEFAudioProcessor();
#endif
}
