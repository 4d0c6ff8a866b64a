#pragma once

#include <juce_core/juce_core.h>

/** Lets through SoundFont 2 and DLS files and their cloud placeholders
    (".*.sf2.icloud", ".*.dls.icloud"), whatever the letter case of the names,
    and no folders. (A wildcard filter follows the file system's case rules,
    so on a case-sensitive one it would hide a file named "Strings.SF2".)

    Hidden files other than placeholders, the temporary files of a copy or an
    import under way (ZefReplacingFileWriter) and files whose names could not
    be assigned (ZefSoundFontPresetRef::isPlainFileName) are not SoundFonts
    of the library, and nor is anything but a regular file. A name that is not
    valid UTF-8 is matched in its readable form (textFromUntrustedBytes). */
class ZefSoundFontFileFilter : public juce::FileFilter
{
public:
    ZefSoundFontFileFilter();

    bool isFileSuitable(const juce::File& file) const override;
    bool isDirectorySuitable(const juce::File&) const override { return false; }

    /** Whether the name matches one of the patterns, letter case ignored, and
        is neither hidden (but for a placeholder) nor a temporary file's, and
        names (or, for a placeholder, stands for) a file that may be assigned. */
    static bool matches(const juce::String& fileName);

    /** The name as it can be shown and stored: itself when it is valid UTF-8,
        else its bytes as Latin-1 characters. */
    static juce::String readableName(const juce::String& fileName);
};
