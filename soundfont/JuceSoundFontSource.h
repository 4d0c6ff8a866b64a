#pragma once

#include "soundfont/SoundFontSource.h"

#include <juce_core/juce_core.h>

namespace vlm
{
/** A SoundFontSource on a file of the file system. Its cache key holds the
    path, the size and the modification time, so a rewritten file is parsed
    again. It opens regular files only. */
class JuceSoundFontSource : public SoundFontSource
{
public:
    explicit JuceSoundFontSource(const juce::File& file);

    std::unique_ptr<SoundFontStream> createStream() const override;
    std::string getCacheKey() const override;
    std::string getDisplayName() const override;
    std::unique_ptr<SoundFontSource> clone() const override;

    const juce::File& getFile() const noexcept { return file; }

    /** Whether the path names a regular file, through links. Only regular
        files are SoundFonts: opening a named pipe for reading waits until
        someone writes to it, and a device may never end. */
    static bool isRegularFile(const juce::File& file);

private:
    juce::File file;
};
} // namespace vlm
