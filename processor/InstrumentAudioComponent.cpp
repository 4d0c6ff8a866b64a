#include "processor/InstrumentAudioComponent.h"

#include "platform/audiounit/AudioUnitStandInFormat.h"
#include "processor/ZEFAudioProcessor.h"

namespace vlm
{
void registerInstrumentAudioComponent()
{
    // No processor is made here. The lambda captures nothing, so it can run repeatedly, each time
    // giving the caller a new processor to own.
    InProcessAudioComponents::registerFactory(AudioUnitStandInFormat::instrumentComponent(),
                                              []() -> std::unique_ptr<juce::AudioProcessor>
                                              {
                                                  // Its output active from the start, as an Audio
                                                  // Unit's is.
                                                  return std::make_unique<ZEFAudioProcessor>(
                                                      ZEFAudioProcessor::OutputBus::activeByDefault);
                                              });
}
} // namespace vlm
