#pragma once

#include "soundfont/library/ZefSoundFontPresetRef.h"

#include <map>

/** The JSON that stores which SoundFont preset each program uses: the
    programs form {"version": 1, "programs": {"<program>": {"file", "preset"}}}
    and, for the saved state, the same with "version" 2 and an "edit" object. */
class ZefSoundFontAssignmentJson
{
public:
    using ProgramMap = std::map<int, ZefSoundFontPresetRef>;

    /** The entries of the "programs" member, when it is an object. A member's
        key is the leading decimal integer of its name (0 without one), a later
        member replaces an earlier one of the same key, and entries with an
        empty file are left out. Nothing else of the value is read. */
    static ProgramMap readPrograms(const juce::var& root);

    /** The version 1 object, with one member per entry that names a file. */
    static juce::var writePrograms(const ProgramMap& programs);

    /** The leading decimal integer of a text, 0 when it has none. */
    static int leadingInteger(const juce::String& text);
};
