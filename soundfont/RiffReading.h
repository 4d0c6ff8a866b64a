#pragma once

#include "soundfont/SoundFontSource.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vlm
{
/** Little-endian integers and four-character codes from memory and streams,
    the small vocabulary both RIFF readers share. */
namespace riff
{
inline uint16_t u16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t u32(const uint8_t* p) noexcept
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int16_t s16(const uint8_t* p) noexcept
{
    return static_cast<int16_t>(u16(p));
}

inline int32_t s32(const uint8_t* p) noexcept
{
    return static_cast<int32_t>(u32(p));
}

/** The four bytes at p as text (they need not be printable). */
inline std::string fourCC(const uint8_t* p)
{
    return std::string(reinterpret_cast<const char*>(p), 4);
}

/** Reads exactly count bytes (any 64-bit count, in int-sized pieces); false on
    a short read. */
bool readFully(SoundFontStream& stream, void* destination, int64_t count);

/** Reads a four-character code; false on a short read. */
bool readFourCC(SoundFontStream& stream, std::string& code);

/** Reads a little-endian 32-bit value; false on a short read. */
bool readU32(SoundFontStream& stream, uint32_t& value);
} // namespace riff

/** A stream opened on a source and positioned after its 12-byte RIFF header,
    the opening both readers share. */
struct RiffForm
{
    enum class Status
    {
        unreadable, // no stream, or fewer than 12 bytes
        notRiff,    // no "RIFF" tag, or a short read
        ok
    };

    Status status = Status::unreadable;
    std::unique_ptr<SoundFontStream> stream;
    uint32_t riffSize = 0;
    std::string formType;
    /** Where the form's chunks end: RIFF size + 8, or the end of the stream
        when the RIFF size overstates it. Files cut short, or whose writer
        never corrected the size, still read as far as their bytes go, and no
        reader looks past the last byte there is: a chunk that would reach
        beyond this end is the reader's error. A RIFF size below the stream
        ends the form early and the bytes after it are ignored. */
    int64_t end = 0;
};

RiffForm openRiffForm(const SoundFontSource& source);

/** The four-character form type of the source's RIFF header ("sfbk",
    "DLS " ...), or nothing when the bytes cannot be opened, hold fewer than 12
    bytes or do not begin with "RIFF". */
std::optional<std::string> readRiffFormType(const SoundFontSource& source);
} // namespace vlm
