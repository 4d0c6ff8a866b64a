#include "engine/ProgramRecord.h"

#include <cstring>

namespace
{
constexpr std::uint8_t yenByte = 0xA5;

/** Length of the UTF-8 character that starts with this byte (1 for anything
    that is not a lead byte). */
int utf8Length(std::uint8_t lead) noexcept
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}
/** Whether the `count` bytes at text form a lead byte followed by
    continuation bytes, all inside `available`. */
bool isValidSequence(const std::uint8_t* text, size_t available, size_t count) noexcept
{
    if (count < 2 || count > available)
        return false;
    for (size_t k = 1; k < count; ++k)
        if ((text[k] & 0xC0) != 0x80)
            return false;
    return true;
}
} // namespace

void ProgramRecord::setName(const char* utf8) noexcept
{
    const auto* text = reinterpret_cast<const std::uint8_t*>(utf8 != nullptr ? utf8 : "");
    const size_t length = std::strlen(utf8 != nullptr ? utf8 : "");

    // name and terminator are contiguous: a full 10-byte name is followed by
    // the terminator, which is zero anyway.
    std::uint8_t* field = name.data();
    size_t stored = 0;
    size_t i = 0;
    while (i < length && stored <= 9)
    {
        if (text[i] == 0xC2 && i + 2 < length && text[i + 1] == 0xC2 && text[i + 2] == yenByte)
        {
            field[stored++] = yenByte;
            i += 3;
        }
        else if (text[i] == 0xC2 && i + 1 < length && text[i + 1] == yenByte)
        {
            field[stored++] = yenByte;
            i += 2;
        }
        else
        {
            const auto characterLength = static_cast<size_t>(utf8Length(text[i]));
            if (i + characterLength > length || stored + characterLength > nameLength)
                break;
            std::memcpy(field + stored, text + i, characterLength);
            stored += characterLength;
            i += characterLength;
        }
    }
    field[stored] = 0;
}

std::string ProgramRecord::getName() const
{
    size_t length = 0;
    while (length < nameLength && name[length] != 0)
        ++length;

    std::string result;
    size_t i = 0;
    while (i < length)
    {
        const std::uint8_t byte = name[i];
        if (byte == 0xC2 && i + 2 < length && name[i + 1] == 0xC2 && name[i + 2] == yenByte)
        {
            result += "\xC2\xA5";
            i += 3;
        }
        else if (byte == 0xC2 && i + 1 < length && name[i + 1] == yenByte)
        {
            result += "\xC2\xA5";
            i += 2;
        }
        else if (byte == yenByte)
        {
            result += "\xC2\xA5";
            ++i;
        }
        else
        {
            // A valid multi-byte character is copied as it stands, so its
            // continuation byte 0xA5 (as in "ァ", E3 82 A5) is not read as a
            // yen sign.
            size_t characterLength = static_cast<size_t>(utf8Length(byte));
            if (!isValidSequence(name.data() + i, length - i, characterLength))
                characterLength = 1;
            result.append(reinterpret_cast<const char*>(name.data() + i), characterLength);
            i += characterLength;
        }
    }
    return result;
}
