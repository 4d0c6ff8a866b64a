#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vlm
{
/** One installed Audio Unit component: its four-character codes, its name and
    the application it was installed with. */
struct AudioComponentEntry
{
    juce::String type, subtype, manufacturer, name;
    juce::File application;
};

/** The system's list of installed Audio Unit components, as this platform
    keeps it: one small entry file (".audiocomponent") per component in the
    component folders. An entry counts only while the application it names
    exists, so removing the application uninstalls its components, as on the
    system the instrument was designed for.

    The folders are those listed in $VLM_AUDIO_COMPONENT_PATH (separated by
    ':'), else "audio-components" in the user's data folder and in each of
    $XDG_DATA_DIRS (default /usr/local/share and /usr/share). */
class AudioComponentRegistry
{
public:
    static constexpr const char* foldersVariable = "VLM_AUDIO_COMPONENT_PATH";
    static constexpr const char* folderName = "audio-components";
    static constexpr const char* entryExtension = ".audiocomponent";

    static juce::Array<juce::File> componentFolders();

    /** The first entry for the codes whose application exists; otherwise
        none, with the reason in error. Any thread. */
    static std::optional<AudioComponentEntry> findInstalled(const juce::String& type, const juce::String& subtype,
                                                            const juce::String& manufacturer, juce::String& error);

    /** Reads one entry file; none when it is not a complete entry. */
    static std::optional<AudioComponentEntry> readEntry(const juce::File& file);

    /** Writes an entry through a temporary file, so that a reader never sees
        half of one. */
    static bool writeEntry(const juce::File& file, const AudioComponentEntry& entry);
};
} // namespace vlm
