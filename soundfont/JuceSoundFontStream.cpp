/*
 * Adapts a JUCE file stream, which it owns, to SoundFontStream. A null stream is allowed and acts
 * as one that cannot be positioned or read, with a total length of -1.
 */
#include "soundfont/JuceSoundFontStream.h"

namespace vlm
{
JuceSoundFontStream::JuceSoundFontStream(std::unique_ptr<juce::FileInputStream> streamToUse)
    : stream(std::move(streamToUse))
{
}

bool JuceSoundFontStream::setPosition(int64_t position)
{
    // A negative position would leave the file stream at position -1.
    return stream != nullptr && position >= 0 && stream->setPosition(position);
}

int64_t JuceSoundFontStream::getPosition()
{
    return stream != nullptr ? stream->getPosition() : 0;
}

int64_t JuceSoundFontStream::getTotalLength()
{
    return stream != nullptr ? stream->getTotalLength() : -1;
}

int JuceSoundFontStream::read(void* destination, int numBytes)
{
    if (stream == nullptr || numBytes <= 0)
        return 0;
    // A negative result becomes 0, so callers get a plain byte count.
    return juce::jmax(0, stream->read(destination, numBytes));
}
} // namespace vlm
