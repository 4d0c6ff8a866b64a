#pragma once

#include "soundfont/library/ZefSoundFontPresetRef.h"

#include <map>
#include <optional>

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
        empty file, with a key outside 0..127 or with a reference that is
        refused (ZefSoundFontPresetRef::fromVar) are left out. Nothing else of
        the value is read. */
    static ProgramMap readPrograms(const juce::var& root);

    /** Reads a document of either form with the strict JSON reader (bounded
        nesting, numbers range-checked); void when it does not parse. */
    static juce::var parse(const juce::String& text);

    /** The program of an assignment: 0..127. */
    static bool isProgram(int program) noexcept { return program >= 0 && program < numPrograms; }

    static constexpr int numPrograms = 128;

    /** The version 1 object, with one member per entry that names a file. */
    static juce::var writePrograms(const ProgramMap& programs);

    /** The edit buffer's assignment and the program it was opened from. */
    struct EditEntry
    {
        int program = 0;
        ZefSoundFontPresetRef assignment;
    };

    /** The state form: the programs form with "version" 2 and, when there
        is one, the edit buffer's {"program", "file", "preset"} as "edit". */
    static juce::var writeState(const ProgramMap& programs, const std::optional<EditEntry>& edit);
};
