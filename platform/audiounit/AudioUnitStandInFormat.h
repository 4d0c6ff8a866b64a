#pragma once

#include "platform/audiounit/InProcessAudioComponents.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>

/** The "AudioUnit" plug-in format of this platform, which has no Audio Unit
    service: it knows one component, the instrument
    ("AudioUnit:Synths/aumu,Vlm2,Qsn7"), scans nothing, and creates it in
    this process while it is installed (vlm::AudioComponentRegistry), with
    the factory the instrument registered for its component
    (vlm::InProcessAudioComponents).

    Creation is asynchronous as the framework makes it: the request posts a
    message, and the completion runs on the message thread when it is
    handled, never inside the request. Without an installed component the
    completion gets no instance and an error text. A format destroyed while
    a creation is posted or held completes nothing; the pending completion
    is destroyed with it.

    Tests can hold completions back until they release them, or make
    creations fail, to drive every path of a host that waits for loading. */
class AudioUnitStandInFormat : public juce::AudioPluginFormat
{
public:
    static constexpr const char* formatName = "AudioUnit";
    static constexpr const char* instrumentIdentifier = "AudioUnit:Synths/aumu,Vlm2,Qsn7";

    AudioUnitStandInFormat();
    ~AudioUnitStandInFormat() override;

    /** The instrument's description as the system's service gives it. */
    static juce::PluginDescription describeInstrument();
    /** The instrument's component codes, under which its entry is installed
        and its factory registered. */
    static vlm::AudioComponentIdentity instrumentComponent();

    juce::String getName() const override { return formatName; }
    void findAllTypesForFile(juce::OwnedArray<juce::PluginDescription>& results,
                             const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType(const juce::String& fileOrIdentifier) override;
    juce::String getNameOfPluginFromIdentifier(const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning(const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist(const juce::PluginDescription& description) override;
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins(const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    /** The instrument is built on the message thread. */
    bool requiresUnblockedMessageThreadDuringCreation(const juce::PluginDescription&) const override { return true; }

    //==============================================================================
    // Test hooks; process-wide, message thread.
    enum class CreationMode
    {
        complete, ///< as the service does
        hold,     ///< keep each completion until releaseHeldCreations
        fail      ///< complete with no instance
    };
    static void setCreationMode(CreationMode mode) noexcept;
    /** Completes every held creation of every format, oldest first; returns
        how many ran. */
    static int releaseHeldCreations();
    static int countHeldCreations();

protected:
    void createPluginInstance(const juce::PluginDescription& description, double initialSampleRate,
                              int initialBufferSize, PluginCreationCallback callback) override;

private:
    struct Creation
    {
        juce::PluginDescription description;
        double sampleRate;
        int blockSize;
        PluginCreationCallback callback;
    };

    /** Makes the instance, or gives the reason there is none. */
    static void complete(Creation creation);
    /** The oldest held creation of any format, taken out of it. */
    static bool takeHeldCreation(Creation& creation);

    std::deque<Creation> heldCreations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioUnitStandInFormat)
};
