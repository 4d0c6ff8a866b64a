#pragma once

#include <juce_core/juce_core.h>

/** One SoundFont preset named by the file it lives in and its index in that
    file's preset list: a program's assignment or a favourite. */
struct ZefSoundFontPresetRef
{
    juce::String file; // name inside the SoundFont folder, no folder; empty: none
    int preset = 0;    // index in the file's preset list, not bank or program

    bool operator==(const ZefSoundFontPresetRef& other) const
    {
        return preset == other.preset && file == other.file;
    }
    bool operator!=(const ZefSoundFontPresetRef& other) const { return !operator==(other); }

    /** The JSON object {"file": text, "preset": integer}. */
    juce::var toVar() const;

    /** Reads "file" as text and "preset" as an integer; missing members (or a
        value that is no object) read as empty text and 0. */
    static ZefSoundFontPresetRef fromVar(const juce::var& value);
};
