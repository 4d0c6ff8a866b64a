#include "processor/ZEFAudioProcessor.h"

/** The framework's clients (the standalone holder, the VST3 wrapper) create
    the instrument here. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZEFAudioProcessor();
}
