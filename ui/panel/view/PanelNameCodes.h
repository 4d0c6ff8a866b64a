#pragma once

#include <cstdint>
#include <string>

namespace vlm::rer
{
/** A program name as the front panel edits it: one LCD character code per
    character of the record's name field, so that a name that is not plain
    ASCII survives a panel edit. */
struct PanelNameCodes
{
    static constexpr int length = 10;
    /** What a character without an LCD code shows as. */
    static constexpr char placeholder = '?';

    /** The name field (up to its first zero byte) as exactly ten codes: the
        yen sign as the LCD's yen 0x5C, printable ASCII as itself, half-width
        katakana as their LCD codes 0xA1 to 0xDF, anything else as the
        placeholder; spaces after the last character. */
    static std::string fromRecordName(const std::uint8_t* field, int fieldSize);

    /** The UTF-8 name to store after the panel changed the codes: every
        character whose code the panel left alone stays as it was, a changed
        code becomes its character, and the spaces that only padded the name
        are dropped again at its end. */
    static std::string toUtf8(const std::uint8_t* originalField, int fieldSize, const std::string& editedCodes);
};
} // namespace vlm::rer
