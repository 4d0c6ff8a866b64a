/*
 * Turns a preset reference into a var object and back, passing whatever it reads through
 * storable().
 */
#include "soundfont/library/ZefSoundFontPresetRef.h"

#include "parsing/SaturatingInt.h"

juce::var ZefSoundFontPresetRef::toVar() const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty("file", file);
    object->setProperty("preset", preset);
    // The var keeps the object by reference count, so the unique_ptr must let go or it would be
    // deleted twice.
    return juce::var(object.release());
}

ZefSoundFontPresetRef ZefSoundFontPresetRef::fromVar(const juce::var& value)
{
    ZefSoundFontPresetRef ref;

    if (auto* object = value.getDynamicObject())
    {
        ref.file = object->getProperty("file").toString();
        ref.preset = vlm::saturateToInt(object->getProperty("preset"));
    }

    // A value that is not an object gets here as the default reference.
    return ref.storable();
}
