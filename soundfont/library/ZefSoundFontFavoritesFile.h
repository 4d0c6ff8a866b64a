#pragma once

#include "soundfont/library/ZefSoundFontPresetRef.h"

#include <optional>

/** The favourites file, {"version": 1, "favorites": [{"file", "preset"}, ...]}. */
class ZefSoundFontFavoritesFile
{
public:
    /** The favourites the file holds: an empty list when the file does not
        exist or its "favorites" member is not an array; nothing when the file
        is empty or not valid JSON, so the caller keeps what it has. Entries
        with an empty file are left out. */
    static std::optional<juce::Array<ZefSoundFontPresetRef>> read(const juce::File& file);

    /** Whether the file exists but cannot be read: its permissions forbid
        it, or it is no regular file (a named pipe would never be read). */
    static bool isUnreadable(const juce::File& file);

    /** Writes the list as multi-line JSON with CR LF line breaks through a
        hidden temporary file that then replaces the target, so a failed write
        leaves the old file. */
    static bool write(const juce::File& file, const juce::Array<ZefSoundFontPresetRef>& favorites);
};
