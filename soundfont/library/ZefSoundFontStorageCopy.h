#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** Copies a SoundFont library from one storage root to another: every
    ".sf2" and ".dls" file of the source's "SoundFonts" folder into the
    destination's, in 1 MiB blocks through temporary files, then the given
    program assignments as the destination's "UserPresets.soundfonts.json".
    Nothing in the source is changed; files of the destination that the
    source lacks stay. A destination file is replaced only once its copy is
    complete, so a failed or cancelled copy leaves no half-written file.

    Runs on a worker thread. Progress is the fraction of bytes copied: 0
    first, then steps of at least 0.01, 1 last. */
class ZefSoundFontStorageCopy
{
public:
    static constexpr int downloadTimeoutMs = 30000;

    /** With sourceIsICloud, files still in iCloud (placeholders, or files not
        downloaded) are downloaded first, waiting up to downloadTimeoutMs for each. */
    static juce::Result copy(const juce::File& sourceRoot, const juce::File& destinationRoot,
                             bool sourceIsICloud, const juce::String& assignmentsJson,
                             const std::atomic<bool>& cancel, const std::function<void(double)>& progress);

    /** The SoundFont files a copy takes from the folder, placeholders
        standing for their files when they are included. */
    static juce::Array<juce::File> filesToCopy(const juce::File& folder, bool includePlaceholders);
};
