/*
 * Answers a host's questions about the one instrument and makes instances of it in this process. A
 * request handled by createPluginInstance is failed, queued in heldCreations or passed to
 * complete, which finds the installed entry and then the registered factory, and gives the
 * callback an instance or an error text. One mutex guards both the list of live formats and their
 * queues, so the static hooks can reach requests held by any format. The factory has to be
 * registered before complete runs, or the callback gets no instance.
 */
#include "platform/audiounit/AudioUnitStandInFormat.h"

#include "platform/AudioComponentRegistry.h"
#include "platform/audiounit/AudioUnitStandInInstance.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace
{
// The instrument's component codes, as its entry names them.
constexpr const char* componentType = "aumu";
constexpr const char* componentSubtype = "Vlm2";
constexpr const char* componentManufacturer = "Qsn7";

// One mode for the whole process, read when a request's message is handled, so a change also
// applies to requests already posted.
std::atomic<AudioUnitStandInFormat::CreationMode> creationMode{AudioUnitStandInFormat::CreationMode::complete};

/** Every format alive, so that the hooks reach the formats hosts made for
    themselves. */
std::mutex& formatsLock()
{
    static std::mutex lock;
    return lock;
}

// Pointers only, not owned: the constructor adds a format and the destructor removes it. Hold
// formatsLock for every use of the list and of any format's heldCreations.
std::vector<AudioUnitStandInFormat*>& liveFormats()
{
    static std::vector<AudioUnitStandInFormat*> formats;
    return formats;
}

bool isInstrumentInstalled()
{
    // The error text is dropped here; complete does its own lookup and passes the text on to the
    // host.
    juce::String error;
    return vlm::AudioComponentRegistry::findInstalled(componentType, componentSubtype, componentManufacturer, error)
        .has_value();
}
} // namespace

AudioUnitStandInFormat::AudioUnitStandInFormat()
{
    const std::lock_guard<std::mutex> lock(formatsLock());
    liveFormats().push_back(this);
}

AudioUnitStandInFormat::~AudioUnitStandInFormat()
{
    // This body runs before the members are destroyed, so the format is off the list before its
    // queue goes, and no hook can meet a half-destroyed format.
    const std::lock_guard<std::mutex> lock(formatsLock());
    auto& formats = liveFormats();
    formats.erase(std::remove(formats.begin(), formats.end(), this), formats.end());
    // Held completions go with heldCreations, uncalled.
}

vlm::AudioComponentIdentity AudioUnitStandInFormat::instrumentComponent()
{
    return {componentType, componentSubtype, componentManufacturer};
}

// An instance starts from this description too, then puts in the instrument's own name and its
// version, which stays empty here.
juce::PluginDescription AudioUnitStandInFormat::describeInstrument()
{
    juce::PluginDescription description;
    description.name = description.descriptiveName = "VELMORA";
    description.pluginFormatName = formatName;
    description.category = "Synths";
    description.manufacturerName = "ORIVANTE";
    description.fileOrIdentifier = instrumentIdentifier;
    description.isInstrument = true;
    description.numInputChannels = 2;
    description.numOutputChannels = 2;
    return description;
}

void AudioUnitStandInFormat::findAllTypesForFile(juce::OwnedArray<juce::PluginDescription>& results,
                                                 const juce::String& fileOrIdentifier)
{
    // The identifier is compared first, so a foreign one costs no registry lookup. In either
    // failing case the results stay as they were.
    if (fileMightContainThisPluginType(fileOrIdentifier) && isInstrumentInstalled())
        results.add(new juce::PluginDescription(describeInstrument()));
}

bool AudioUnitStandInFormat::fileMightContainThisPluginType(const juce::String& fileOrIdentifier)
{
    return fileOrIdentifier == instrumentIdentifier;
}

juce::String AudioUnitStandInFormat::getNameOfPluginFromIdentifier(const juce::String& fileOrIdentifier)
{
    return fileMightContainThisPluginType(fileOrIdentifier) ? describeInstrument().name : fileOrIdentifier;
}

bool AudioUnitStandInFormat::doesPluginStillExist(const juce::PluginDescription& description)
{
    return fileMightContainThisPluginType(description.fileOrIdentifier) && isInstrumentInstalled();
}

void AudioUnitStandInFormat::setCreationMode(CreationMode mode) noexcept { creationMode = mode; }

int AudioUnitStandInFormat::countHeldCreations()
{
    const std::lock_guard<std::mutex> lock(formatsLock());
    size_t count = 0;
    for (const auto* format : liveFormats())
        count += format->heldCreations.size();
    return static_cast<int>(count);
}

// Only moves the request out under the lock; the caller runs it after the lock is released. A
// completion may destroy a format, whose destructor takes this same non-recursive mutex and would
// deadlock if it were still held.
bool AudioUnitStandInFormat::takeHeldCreation(Creation& creation)
{
    const std::lock_guard<std::mutex> lock(formatsLock());
    for (auto* format : liveFormats())
    {
        if (!format->heldCreations.empty())
        {
            creation = std::move(format->heldCreations.front());
            format->heldCreations.pop_front();
            return true;
        }
    }
    return false;
}

// With two requests held by one format and one by a second, three completions run and 3 is
// returned. If the first completion destroys the second format, its request goes uncalled and the
// result is 2. The mode is not consulted, so this works while it is still set to hold.
int AudioUnitStandInFormat::releaseHeldCreations()
{
    JUCE_ASSERT_MESSAGE_THREAD
    int released = 0;
    // One at a time: a completion may destroy formats, and with them their
    // other held creations.
    for (Creation creation; takeHeldCreation(creation); ++released)
        complete(std::move(creation));
    return released;
}

void AudioUnitStandInFormat::createPluginInstance(const juce::PluginDescription& description,
                                                  double initialSampleRate, int initialBufferSize,
                                                  PluginCreationCallback callback)
{
    // Runs when the posted request is handled, on the message thread.
    Creation creation{description, initialSampleRate, initialBufferSize, std::move(callback)};
    switch (creationMode.load())
    {
    case CreationMode::fail:
        creation.callback(nullptr, "The Audio Unit could not be created");
        return;
    case CreationMode::hold:
    {
        const std::lock_guard<std::mutex> lock(formatsLock());
        // Queued unchecked: a request with an unknown identifier gets its error only on release.
        heldCreations.push_back(std::move(creation));
        return;
    }
    case CreationMode::complete:
        break;
    }
    complete(std::move(creation));
}

// Static and given the request by value, so it uses no format and the callback may destroy the one
// that held it. Each path calls the callback exactly once.
void AudioUnitStandInFormat::complete(Creation creation)
{
    if (creation.description.fileOrIdentifier != instrumentIdentifier)
    {
        creation.callback(nullptr, "No Audio Unit is known as " + creation.description.fileOrIdentifier);
        return;
    }

    juce::String error;
    const auto entry =
        vlm::AudioComponentRegistry::findInstalled(componentType, componentSubtype, componentManufacturer, error);
    if (!entry)
    {
        creation.callback(nullptr, error);
        return;
    }

    // An empty factory tests false and is never called, which would throw. No factory and a
    // factory that makes nothing end in the same error below.
    const auto factory = vlm::InProcessAudioComponents::findFactory(instrumentComponent());
    auto instance = factory ? AudioUnitStandInInstance::create(*entry, factory) : nullptr;
    if (instance == nullptr)
    {
        creation.callback(nullptr, "The Audio Unit " + entry->name + " cannot be made in this process");
        return;
    }
    // Only records the two values. The host still has to call prepareToPlay, where the instance
    // sizes its scratch buffer.
    instance->setRateAndBufferSizeDetails(creation.sampleRate, creation.blockSize);
    creation.callback(std::move(instance), {});
}
