#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vlm
{
/** Walks the chunks of a RIFF list held in memory: identifier, 32-bit
    little-endian size, data, and a pad byte after odd sizes. Every size is
    checked against the bytes that are really there. */
class RiffChunkWalker
{
public:
    struct Chunk
    {
        std::string id;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
    };

    RiffChunkWalker(const uint8_t* bytes, size_t count, size_t startOffset = 0) noexcept;

    bool atEnd() const noexcept { return offset >= count; }

    /** Reads the next chunk and moves past it. On a malformed chunk it gives
        one of the "RIFF chunk ..." messages and false, and stays where it is. */
    bool next(Chunk& chunk, std::string& message);

private:
    const uint8_t* bytes;
    size_t count;
    size_t offset;
};
} // namespace vlm
