#pragma once

#include "soundfont/library/ZefCancellableDownload.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Adds a SoundFont 2 or DLS file to a SoundFont folder: checks its name,
    that it is a regular file, that it has presets and that it parses as a
    load parses it (every preset, zone and sample header; not the sample
    data), and stores a copy under a name that does not collide with a file
    already there ("Piano.sf2", then "Piano 2.sf2", "Piano 3.sf2"). The copy
    is written through a hidden temporary file and renamed when complete, so
    the folder never holds a part of a file under a SoundFont's name. Runs on
    a worker thread; touches only the file system. */
class ZefSoundFontImporter
{
public:
    /** Copies (or moves) the source into the folder. A source that already is
        the file in the folder is left as it is. While cancelled answers true,
        a copy stops between blocks and stores nothing. */
    static juce::Result importFile(const juce::File& folder, const juce::File& source, bool moveSource,
                                   const std::function<bool()>& cancelled = {});

    /** Imports a URL's local file, copying it; a URL without one is first
        downloaded into the temporary import folder through download (which
        another thread may stop) and then moved in. */
    static juce::Result importUrl(const juce::File& folder, const juce::URL& url,
                                  ZefCancellableDownload& download,
                                  const std::function<bool()>& cancelled = {});

    /** The file an import of source into folder writes: source's name, or,
        when another file has that name, the name with " 2", " 3" ... before
        its extension; source itself when it already is that file. Pickers
        use it to find the bank an import is about to add. */
    static juce::File destinationFor(const juce::File& folder, const juce::File& source);

    /** "ZefSoundFontImport" in the system's temporary folder. */
    static juce::File temporaryFolder();

    /** Whether the name ends in ".sf2" or ".dls", letter case ignored. */
    static bool hasSoundFontExtension(const juce::String& fileName);

    /** Whether a file of that name may join the folder: it could be assigned
        (ZefSoundFontPresetRef::isPlainFileName, judged on the readable form
        of a name that is not UTF-8). */
    static bool hasUsableName(const juce::String& fileName);

    /** Whether two paths name one file, also through links or letter case
        on a file system that ignores it. */
    static bool isSameFile(const juce::File& a, const juce::File& b);

private:
    static juce::Result unusableNameResult(const juce::String& fileName);

    /** Moves the source to the destination in one step where the file system
        can, else copies it through a temporary file (and then deletes the
        source when moving). */
    static bool store(const juce::File& source, const juce::File& destination, bool moveSource,
                      const std::function<bool()>& cancelled);
};
