#pragma once

#include <juce_core/juce_core.h>

/** Lets through SoundFont 2 and DLS files and their cloud placeholders
    (".*.sf2.icloud", ".*.dls.icloud"), whatever the letter case of the names,
    and no folders. (A wildcard filter follows the file system's case rules,
    so on a case-sensitive one it would hide a file named "Strings.SF2".) */
class ZefSoundFontFileFilter : public juce::FileFilter
{
public:
    ZefSoundFontFileFilter();

    bool isFileSuitable(const juce::File& file) const override;
    bool isDirectorySuitable(const juce::File&) const override { return false; }

    /** Whether the name matches one of the patterns, letter case ignored. */
    static bool matches(const juce::String& fileName);
};
