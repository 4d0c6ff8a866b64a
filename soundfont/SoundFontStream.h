#pragma once

#include <cstdint>

namespace vlm
{
/** A readable, seekable run of bytes: how the SoundFont readers see a file.
    Each stream is used by one thread at a time. */
class SoundFontStream
{
public:
    virtual ~SoundFontStream() = default;

    /** Moves to an absolute byte position; false when the stream refuses it. */
    virtual bool setPosition(int64_t position) = 0;
    virtual int64_t getPosition() = 0;
    /** Length in bytes, or -1 when unknown. */
    virtual int64_t getTotalLength() = 0;
    /** Reads up to numBytes into destination and returns how many were read. */
    virtual int read(void* destination, int numBytes) = 0;
};
} // namespace vlm
