#pragma once

#include "soundfont/SoundFontStream.h"

#include <memory>
#include <string>

namespace vlm
{
/** Where a SoundFont's bytes come from. A source can open any number of
    independent streams, so a loaded SoundFont keeps a clone of its source and
    reads sample data later, long after the first parse. */
class SoundFontSource
{
public:
    virtual ~SoundFontSource() = default;

    /** A new stream positioned at byte 0, or null when the bytes cannot be opened. */
    virtual std::unique_ptr<SoundFontStream> createStream() const = 0;
    /** UTF-8 text that changes whenever the content may have changed; the
        process-wide cache of parsed SoundFonts is keyed by it. */
    virtual std::string getCacheKey() const = 0;
    /** UTF-8 text naming the bytes in messages (a file's full path). */
    virtual std::string getDisplayName() const = 0;
    virtual std::unique_ptr<SoundFontSource> clone() const = 0;
};
} // namespace vlm
