#pragma once

#include <juce_core/juce_core.h>

/** Adds a SoundFont 2 or DLS file to a SoundFont folder: checks its name and
    that it has presets, and stores a copy under a name that does not collide
    with a file already there ("Piano.sf2", then "Piano 2.sf2", "Piano 3.sf2").
    Runs on a worker thread; touches only the file system. */
class ZefSoundFontImporter
{
public:
    /** Copies (or moves) the source into the folder. A source that already is
        the file in the folder is left as it is. */
    static juce::Result importFile(const juce::File& folder, const juce::File& source, bool moveSource);

    /** Imports a URL's local file, copying it; a URL without one is first
        downloaded into the temporary import folder and then moved in. */
    static juce::Result importUrl(const juce::File& folder, const juce::URL& url);

    /** "ZefSoundFontImport" in the system's temporary folder. */
    static juce::File temporaryFolder();

    /** Whether the name ends in ".sf2" or ".dls", letter case ignored. */
    static bool hasSoundFontExtension(const juce::String& fileName);

    /** Whether two paths name one file, also through links or letter case
        on a file system that ignores it. */
    static bool isSameFile(const juce::File& a, const juce::File& b);
};
