#include "soundfont/JuceSoundFontSource.h"

#include "soundfont/JuceSoundFontStream.h"

namespace vlm
{
JuceSoundFontSource::JuceSoundFontSource(const juce::File& fileToRead) : file(fileToRead) {}

std::unique_ptr<SoundFontStream> JuceSoundFontSource::createStream() const
{
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (stream->failedToOpen())
        return nullptr;
    return std::make_unique<JuceSoundFontStream>(std::move(stream));
}

std::string JuceSoundFontSource::getCacheKey() const
{
    // JUCE answers 0 for a size or time the file system cannot supply.
    const auto size = file.getSize();
    const auto modified = file.getLastModificationTime().toMilliseconds();
    return (file.getFullPathName() + "\n" + juce::String(size) + "\n" + juce::String(modified)).toStdString();
}

std::string JuceSoundFontSource::getDisplayName() const
{
    return file.getFullPathName().toStdString();
}

std::unique_ptr<SoundFontSource> JuceSoundFontSource::clone() const
{
    return std::make_unique<JuceSoundFontSource>(file);
}
} // namespace vlm
