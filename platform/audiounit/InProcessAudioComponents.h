#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vlm
{
/** The codes that name an Audio Unit component. */
struct AudioComponentIdentity
{
    juce::String type, subtype, manufacturer;

    bool operator==(const AudioComponentIdentity& other) const
    {
        return type == other.type && subtype == other.subtype && manufacturer == other.manufacturer;
    }
};

/** The processors this process can make for installed Audio Unit
    components, by component identity. The code that knows a processor
    registers its factory here; the stand-in format creates through it, so
    that the hosting layer knows no processor of its own. Any thread. */
class InProcessAudioComponents
{
public:
    using Factory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    /** Registers the factory, replacing one registered before. */
    static void registerFactory(const AudioComponentIdentity& component, Factory factory);
    /** The factory registered for the component; empty when there is none. */
    static Factory findFactory(const AudioComponentIdentity& component);
};
} // namespace vlm
