#pragma once

#include <array>
#include <cstdint>
#include <string>

/** One program as stored everywhere (edit buffer, bank, state, files, device
    transfers): 124 signed parameter bytes in flat order, a 10-byte name field
    and a zero byte. */
struct ProgramRecord
{
    static constexpr int numParameters = 124;
    static constexpr int nameLength = 10;
    static constexpr int size = 135;

    std::array<std::int8_t, numParameters> parameters{};
    /** UTF-8, whole characters only, the yen sign as the single byte 0xA5;
        zero-terminated when shorter than 10 bytes. */
    std::array<std::uint8_t, nameLength> name{};
    std::uint8_t terminator = 0;

    std::uint8_t* bytes() noexcept { return reinterpret_cast<std::uint8_t*>(this); }
    const std::uint8_t* bytes() const noexcept { return reinterpret_cast<const std::uint8_t*>(this); }

    /** Stores a UTF-8 name: at most 10 bytes, cut before a character that does
        not fit, the yen sign folded to 0xA5, bytes that begin no well-formed
        character left out. The field's bytes after the stored ones are zero,
        so a shorter name leaves nothing of the one before it. */
    void setName(const char* utf8) noexcept;

    /** Zeroes the name field's bytes after its first zero, which no reader
        shows but every copy of the record would carry along. */
    void clearNameTail() noexcept;

    /** The stored name as UTF-8, with 0xA5 shown as the yen sign (read as
        vlm::fixedNameToString reads any name field). */
    std::string getName() const;
};

static_assert(sizeof(ProgramRecord) == ProgramRecord::size, "the record is a fixed byte layout");

/** Version bytes of records and chunks compared as one number. */
constexpr int programVersion(int major, int minor, int patch) noexcept
{
    return major * 65536 + minor * 256 + patch;
}

/** Records saved before this version use the old envelope, depth, pitch and
    cutoff scales. */
inline constexpr int firstCurrentProgramVersion = programVersion(1, 0, 27);
/** Globals chunks from this version on hold 31 values, older ones 30. */
inline constexpr int firstThirtyOneGlobalsVersion = programVersion(1, 0, 35);
