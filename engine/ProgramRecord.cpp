/*
 * Converts a record's name between UTF-8 text and its fixed ten-byte field. Writing splits the
 * text into pieces with the same vlm name code that reads the field back, so both directions share
 * one idea of a character.
 */
#include "engine/ProgramRecord.h"

#include "parsing/FixedName.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void ProgramRecord::setName(const char* utf8) noexcept
{
    const char* text = utf8 != nullptr ? utf8 : "";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const size_t length = std::strlen(text);

    size_t stored = 0;
    for (size_t i = 0; i < length && stored < nameLength;)
    {
        const auto piece = vlm::readFixedNamePiece(bytes + i, length - i);
        if (piece.kind == vlm::FixedNamePiece::Kind::yenSign)
        {
            name[stored++] = 0xA5;
        }
        else if (piece.kind == vlm::FixedNamePiece::Kind::character)
        {
            // With 9 bytes stored, a two-byte character would need 11, so the name ends here; a
            // shorter character after it is not tried.
            if (stored + piece.length > nameLength)
                break;
            std::memcpy(name.data() + stored, bytes + i, piece.length);
            stored += piece.length;
        }
        // A stray byte is no character and is left out, so the field always
        // holds whole characters.
        i += piece.length;
    }
    std::fill(name.begin() + static_cast<std::ptrdiff_t>(stored), name.end(), std::uint8_t{0});
    if (stored == nameLength)
        terminator = 0;
}

void ProgramRecord::clearNameTail() noexcept
{
    // A full name has no zero, which makes end the field's end and the fill empty.
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    std::fill(end, name.end(), std::uint8_t{0});
}

std::string ProgramRecord::getName() const
{
    return vlm::fixedNameToString(name.data(), nameLength);
}
