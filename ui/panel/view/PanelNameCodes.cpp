/*
 * Translates a program name between its stored bytes and the one-byte LCD codes that the panel
 * edits. Both directions split the field into characters that carry their stored bytes and their
 * code. On the way back, each edited code is compared with the original character at the same
 * position: an equal code brings back the stored bytes, a different one is encoded afresh. The
 * field passed to toUtf8 must therefore be the one the codes came from.
 */
#include "ui/panel/view/PanelNameCodes.h"

#include "parsing/FixedName.h"

#include <vector>

namespace vlm::rer
{
namespace
{
constexpr unsigned char lcdYen = 0x5C;
constexpr unsigned char firstKatakanaCode = 0xA1, lastKatakanaCode = 0xDF;
// Half-width katakana U+FF61..U+FF9F stand at LCD codes 0xA1..0xDF.
constexpr std::uint32_t katakanaOffset = 0xFF61 - firstKatakanaCode;

struct NameCharacter
{
    std::string bytes; // as stored in the field
    unsigned char code;
};

std::uint32_t decodeUtf8(const std::uint8_t* bytes, size_t length)
{
    if (length == 1)
        return bytes[0];
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    std::uint32_t value = bytes[0] & (0xFFu >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (bytes[i] & 0x3F);
    return value;
}

std::vector<NameCharacter> readCharacters(const std::uint8_t* field, int fieldSize)
{
    // A name that fills the whole field has no zero byte, so the field size ends the search too.
    size_t end = 0;
    while (end < (size_t)fieldSize && field[end] != 0)
        ++end;
    std::vector<NameCharacter> characters;
    for (size_t i = 0; i < end;)
    {
        // The index advances by the piece's length, so the loop relies on pieces of at least one
        // byte.
        const auto piece = readFixedNamePiece(field + i, end - i);
        // Starts with the placeholder code, which stays unless a branch below finds a better one.
        // A stray byte keeps it too and so still takes up a position.
        NameCharacter character{std::string(reinterpret_cast<const char*>(field + i), piece.length),
                                (unsigned char)PanelNameCodes::placeholder};
        if (piece.kind == FixedNamePiece::Kind::yenSign)
        {
            // Written back as UTF-8, whatever form the field held it in.
            character.bytes = "\xC2\xA5";
            character.code = lcdYen;
        }
        else if (piece.kind == FixedNamePiece::Kind::strayByte)
            character.bytes.clear(); // no character: a stored name never keeps it
        else if (piece.kind == FixedNamePiece::Kind::character)
        {
            // Katakana move down by 0xFF61 - 0xA1 = 0xFEC0, so U+FF71 becomes code 0xB1.
            const auto c = decodeUtf8(field + i, piece.length);
            if (c >= 0x20 && c < 0x7F)
                character.code = (unsigned char)c;
            else if (c >= katakanaOffset + firstKatakanaCode && c <= katakanaOffset + lastKatakanaCode)
                character.code = (unsigned char)(c - katakanaOffset);
        }
        characters.push_back(std::move(character));
        i += piece.length;
    }
    return characters;
}

std::string encodeUtf8(std::uint32_t c)
{
    // Three bytes are enough: the highest character passed in is U+FF9F.
    std::string out;
    if (c < 0x80)
        out += (char)c;
    else if (c < 0x800)
    {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    }
    else
    {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

std::string characterForCode(unsigned char code)
{
    // Tested before the ASCII range, which contains 0x5C and would return a backslash.
    if (code == lcdYen)
        return encodeUtf8(0xA5);
    if (code >= 0x20 && code < 0x7F)
        return std::string(1, (char)code);
    if (code >= firstKatakanaCode && code <= lastKatakanaCode)
        return encodeUtf8(katakanaOffset + code);
    return std::string(1, PanelNameCodes::placeholder);
}
} // namespace

std::string PanelNameCodes::fromRecordName(const std::uint8_t* field, int fieldSize)
{
    std::string codes;
    for (const auto& character : readCharacters(field, fieldSize))
        if ((int)codes.size() < length)
            codes += (char)character.code;
    codes.resize((size_t)length, ' ');
    return codes;
}

std::string PanelNameCodes::toUtf8(const std::uint8_t* originalField, int fieldSize, const std::string& editedCodes)
{
    const auto original = readCharacters(originalField, fieldSize);
    std::string name;
    size_t keptLength = 0; // the name up to its last real character
    for (size_t i = 0; i < editedCodes.size() && i < (size_t)length; ++i)
    {
        // Unsigned, because a plain char may be signed and katakana codes would then compare as
        // negative.
        const auto code = (unsigned char)editedCodes[i];
        const bool isOriginal = i < original.size();
        if (isOriginal && original[i].code == code)
            name += original[i].bytes;
        else
            name += characterForCode(code);
        // A space counts if the original had a character there or a later position counts. With
        // the three characters "AB " stored and left alone, the third position's space stays and
        // the seven padding spaces go.
        if (isOriginal || code != ' ')
            keptLength = name.size();
    }
    name.resize(keptLength);
    return name;
}
} // namespace vlm::rer
