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
        value that is no object) read as empty text and 0. A file that is no
        plain name inside the SoundFont folder, or a negative preset, gives
        the empty reference (no assignment); a number beyond an int's range
        saturates. */
    static ZefSoundFontPresetRef fromVar(const juce::var& value);

    /** Whether the text names a file directly inside the SoundFont folder:
        not empty, no folder separator, not "." or "..", no leading "~" (which
        the framework's paths take for a home folder: "~" or "~user"), no
        control character (U+0001..U+001F, U+007F), nothing that is no
        Unicode character (a surrogate or a value beyond U+10FFFF) and no
        U+FFFD, which stands for one that could not be read (the JSON reader
        reads a lone surrogate so). An absolute path or one that climbs out is
        never one. */
    static bool isPlainFileName(const juce::String& name)
    {
        if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar('~') ||
            name.containsAnyOf("/\\"))
            return false;

        for (auto t = name.getCharPointer(); !t.isEmpty();)
        {
            // The C1 controls (U+0080..U+009F) stay: the readable form of a
            // name that is not UTF-8 holds them for its bytes, and they read back.
            const auto c = t.getAndAdvance();
            if (c < 0x20 || c == 0x7f || (c >= 0xd800 && c <= 0xdfff) || c == 0xfffd || c > 0x10ffff)
                return false;
        }

        return true;
    }

    /** Whether the reference may be stored: a plain file name and a preset
        index that is not negative. */
    bool isAcceptable() const { return isPlainFileName(file) && preset >= 0; }

    /** Itself when it names no file or may be stored, else the empty
        reference: a refused file is no assignment, as a missing one. */
    ZefSoundFontPresetRef storable() const
    {
        return file.isEmpty() || isAcceptable() ? *this : ZefSoundFontPresetRef{};
    }
};
