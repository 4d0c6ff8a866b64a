/*
 * Opens a file of the file system as a SoundFontStream and describes it by name and cache key.
 * Each createStream call opens the file anew, so streams do not share a read position.
 */
#include "soundfont/JuceSoundFontSource.h"

#include "soundfont/JuceSoundFontStream.h"

#include <filesystem>

namespace vlm
{
JuceSoundFontSource::JuceSoundFontSource(const juce::File& fileToRead) : file(fileToRead) {}

std::unique_ptr<SoundFontStream> JuceSoundFontSource::createStream() const
{
    // Checked before opening, since the open itself can block on a named pipe.
    if (!isRegularFile(file))
        return nullptr;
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
    // The line breaks keep the numbers apart: 12 and 345 must not read like 123 and 45.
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

bool JuceSoundFontSource::isRegularFile(const juce::File& file)
{
    // The path's own bytes, which need not be valid UTF-8.
    std::error_code error;
    // The error_code overload returns false for a missing or unreachable path instead of throwing.
    return file != juce::File() &&
           std::filesystem::is_regular_file(std::filesystem::path(file.getFullPathName().toRawUTF8()), error);
}
} // namespace vlm
