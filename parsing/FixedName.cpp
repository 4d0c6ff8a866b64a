/*
 * Cuts a name field into pieces and rebuilds it as UTF-8. fixedNameToString finds the end of the
 * text, then calls readFixedNamePiece at each position, which tells yen signs, whole characters
 * and stray bytes apart. Every piece takes at least one byte, so the loop ends.
 */
#include "parsing/FixedName.h"

namespace vlm
{
namespace
{
constexpr uint8_t yenByte = 0xA5;

/** Length of the well-formed UTF-8 multi-byte sequence at p (at most `left`
    bytes available), or 0 when none starts there. */
size_t multiByteSequenceLength(const uint8_t* p, size_t left) noexcept
{
    const uint8_t lead = p[0];
    size_t length = 0;
    uint8_t secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0; // no overlong forms
        else if (lead == 0xED)
            secondHigh = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F; // nothing above U+10FFFF
    }
    else
        return 0;

    // The length test comes first, so p[1] is read only when it is available. The narrowed range
    // applies to the second byte alone.
    if (length > left || p[1] < secondLow || p[1] > secondHigh)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}
} // namespace

size_t wellFormedUtf8Length(const uint8_t* bytes, size_t available) noexcept
{
    return bytes[0] < 0x80 ? 1 : multiByteSequenceLength(bytes, available);
}

FixedNamePiece readFixedNamePiece(const uint8_t* bytes, size_t available) noexcept
{
    using Kind = FixedNamePiece::Kind;
    // A5 cannot start a UTF-8 character, so testing it first takes nothing from valid text.
    if (bytes[0] == yenByte)
        return {Kind::yenSign, 1};
    if (bytes[0] < 0x80)
        return {Kind::character, 1};
    // A yen sign whose lead byte was written twice, as older versions stored it.
    if (available >= 3 && bytes[0] == 0xC2 && bytes[1] == 0xC2 && bytes[2] == yenByte)
        return {Kind::yenSign, 3};
    if (const auto sequence = multiByteSequenceLength(bytes, available); sequence > 0)
        return {bytes[0] == 0xC2 && bytes[1] == yenByte ? Kind::yenSign : Kind::character, sequence};
    return {Kind::strayByte, 1};
}

std::string fixedNameToString(const uint8_t* bytes, size_t fieldSize)
{
    size_t end = 0;
    while (end < fieldSize && bytes[end] != 0)
        ++end;

    std::string text;
    // Only an estimate: each lone A5 grows to two bytes, so five or more can make the string
    // reallocate.
    text.reserve(end + 4);
    for (size_t i = 0; i < end;)
    {
        // The limit is the text's end: a field cut after E3 82 yields two stray bytes, both kept.
        const auto piece = readFixedNamePiece(bytes + i, end - i);
        if (piece.kind == FixedNamePiece::Kind::yenSign)
            text += "\xC2\xA5";
        else
            text.append(reinterpret_cast<const char*>(bytes + i), piece.length);
        i += piece.length;
    }
    return text;
}
} // namespace vlm
