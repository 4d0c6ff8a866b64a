#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vlm
{
/** How a name field's bytes are read, piece by piece: as UTF-8 in which a
    lone byte 0xA5 means the yen sign (the Japanese single-byte code page, as
    older tools and the program record write it).

    Only well-formed UTF-8 counts as a character: no overlong forms, no
    surrogates, nothing above U+10FFFF, no sequence cut short. A 0xA5 inside
    such a character (U+30A5 is E3 82 A5) is part of it, never a yen sign. */
struct FixedNamePiece
{
    enum class Kind
    {
        /** A whole UTF-8 character other than the yen sign. */
        character,
        /** The yen sign, written as the byte A5, as UTF-8 (C2 A5) or with a
            doubled lead byte (C2 C2 A5). */
        yenSign,
        /** One byte that begins no character. */
        strayByte
    };

    Kind kind = Kind::strayByte;
    /** Bytes the piece takes, 1 to 4. */
    size_t length = 1;
};

/** Length of the well-formed UTF-8 character that starts at bytes (1 for
    ASCII, zero byte included), or 0 when none starts there; `available` (at
    least 1) bytes may be read. */
size_t wellFormedUtf8Length(const uint8_t* bytes, size_t available) noexcept;

/** The piece that starts at bytes; `available` (at least 1) bytes may be
    read. */
FixedNamePiece readFixedNamePiece(const uint8_t* bytes, size_t available) noexcept;

/** The UTF-8 text of a fixed-size name field: it ends at the first zero byte
    or after fieldSize bytes. Characters are kept whole, every form of the yen
    sign becomes its UTF-8 form C2 A5, and a stray byte is copied as it is. */
std::string fixedNameToString(const uint8_t* bytes, size_t fieldSize);
} // namespace vlm
