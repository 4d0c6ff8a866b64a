/*
 * Stores an ordered list of preset references as JSON. Reading tells a missing file, which gives
 * an empty list, from text that does not parse, which gives no value. Writing goes through a
 * temporary file, so a failed write leaves the previous list in place.
 */
#include "soundfont/library/ZefSoundFontFavoritesFile.h"

#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/library/ZefSoundFontAssignmentJson.h"

std::optional<juce::Array<ZefSoundFontPresetRef>> ZefSoundFontFavoritesFile::read(const juce::File& file)
{
    juce::Array<ZefSoundFontPresetRef> favorites;

    if (!file.existsAsFile())
        return favorites;

    const auto text = file.loadFileAsString();
    const auto root = ZefSoundFontAssignmentJson::parse(text);

    if (root.isVoid())
        return std::nullopt;

    // Parsed JSON of another shape, such as a number or an object without the array, gives an
    // empty list, not nullopt.
    if (auto* object = root.getDynamicObject())
    {
        if (auto* entries = object->getProperty("favorites").getArray())
        {
            for (const auto& entry : *entries)
            {
                const auto ref = ZefSoundFontPresetRef::fromVar(entry);

                if (ref.file.isNotEmpty())
                    favorites.add(ref);
            }
        }
    }

    return favorites;
}

bool ZefSoundFontFavoritesFile::isUnreadable(const juce::File& file)
{
    if (!file.exists())
        return false;

    // The order matters: a path that fails isRegularFile() is never opened.
    return !vlm::JuceSoundFontSource::isRegularFile(file) || !juce::FileInputStream(file).openedOk();
}

bool ZefSoundFontFavoritesFile::write(const juce::File& file,
                                      const juce::Array<ZefSoundFontPresetRef>& favorites)
{
    juce::Array<juce::var> entries;

    for (const auto& ref : favorites)
        entries.add(ref.toVar());

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty("version", 1);
    root->setProperty("favorites", entries);

    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);

    {
        // This scope closes the stream before the file is moved; on an early return the
        // TemporaryFile destructor deletes what was written.
        juce::FileOutputStream out(temporary.getFile(), 16384);

        if (!out.openedOk())
            return false;

        const auto text = juce::JSON::toString(juce::var(root.release()), false);
        // The text goes out as UTF-8, with each line feed written as "\r\n".
        out.writeText(text, false, false, "\r\n");
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
