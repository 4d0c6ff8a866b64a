#include "soundfont/library/ZefSoundFontFileFilter.h"

#include "parsing/UntrustedText.h"
#include "platform/ICloudFiles.h"
#include "soundfont/JuceSoundFontSource.h"
#include "soundfont/library/ZefReplacingFileWriter.h"
#include "soundfont/library/ZefSoundFontPresetRef.h"

#include <cstring>

ZefSoundFontFileFilter::ZefSoundFontFileFilter() : juce::FileFilter("SoundFonts") {}

bool ZefSoundFontFileFilter::isFileSuitable(const juce::File& file) const
{
    return matches(readableName(file.getFileName())) && vlm::JuceSoundFontSource::isRegularFile(file);
}

bool ZefSoundFontFileFilter::matches(const juce::String& fileName)
{
    if (ZefReplacingFileWriter::isTemporaryName(fileName))
        return false;

    // A name that could not be assigned (ZefSoundFontPresetRef::isPlainFileName)
    // is no SoundFont of the library either: the folder's path joined with
    // "~x.sf2" would lead to a home folder.
    for (const auto* pattern : {".*.sf2.icloud", ".*.dls.icloud"})
        if (fileName.matchesWildcard(pattern, true))
            return ZefSoundFontPresetRef::isPlainFileName(vlm::iCloudItemNameOfPlaceholder(fileName));

    if (fileName.startsWithChar('.') || !ZefSoundFontPresetRef::isPlainFileName(fileName))
        return false;

    for (const auto* pattern : {"*.sf2", "*.dls"})
        if (fileName.matchesWildcard(pattern, true))
            return true;

    return false;
}

juce::String ZefSoundFontFileFilter::readableName(const juce::String& fileName)
{
    // A name read from the file system keeps its bytes as they are, valid
    // UTF-8 or not; the framework's text functions take only valid UTF-8.
    const char* bytes = fileName.toRawUTF8();
    return vlm::textFromUntrustedBytes(bytes, std::strlen(bytes));
}
