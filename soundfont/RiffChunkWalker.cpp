/*
 * Steps through RIFF chunks in a byte array that it points into but does not own. Header, data and
 * pad byte are checked before chunk or offset is written, so a failed call changes only message.
 */
#include "soundfont/RiffChunkWalker.h"

#include "soundfont/RiffReading.h"

namespace vlm
{
RiffChunkWalker::RiffChunkWalker(const uint8_t* bytesToWalk, size_t byteCount, size_t startOffset) noexcept
    : bytes(bytesToWalk), count(byteCount), offset(startOffset)
{
}

bool RiffChunkWalker::next(Chunk& chunk, std::string& message)
{
    // An offset beyond count gives 0 here, where the plain subtraction would wrap to a huge value.
    const uint64_t left = offset < count ? count - offset : 0;
    if (left < 8)
    {
        message = "RIFF chunk header is truncated";
        return false;
    }

    const uint8_t* header = bytes + offset;
    const uint32_t size = riff::u32(header + 4);
    if (size > left - 8)
    {
        message = "RIFF chunk extends past the file";
        return false;
    }

    uint64_t nextOffset = offset + 8 + static_cast<uint64_t>(size);
    if ((size & 1) != 0)
    {
        // A 3-byte chunk at offset 0 ends at 11, so its pad byte needs a count of at least 12.
        if (nextOffset >= count)
        {
            message = "RIFF chunk padding is truncated";
            return false;
        }
        ++nextOffset;
    }

    chunk.id = riff::fourCC(header);
    chunk.data = header + 8;
    chunk.size = size;
    offset = static_cast<size_t>(nextOffset);
    return true;
}
} // namespace vlm
