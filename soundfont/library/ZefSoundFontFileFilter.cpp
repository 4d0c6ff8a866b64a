#include "soundfont/library/ZefSoundFontFileFilter.h"

ZefSoundFontFileFilter::ZefSoundFontFileFilter() : juce::FileFilter("SoundFonts") {}

bool ZefSoundFontFileFilter::isFileSuitable(const juce::File& file) const
{
    return matches(file.getFileName());
}

bool ZefSoundFontFileFilter::matches(const juce::String& fileName)
{
    for (const auto* pattern : {"*.sf2", "*.dls", ".*.sf2.icloud", ".*.dls.icloud"})
        if (fileName.matchesWildcard(pattern, true))
            return true;

    return false;
}
