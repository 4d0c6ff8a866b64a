#include "parsing/FixedName.h"

#include <gtest/gtest.h>

#include <vector>

using vlm::FixedNamePiece;
using vlm::fixedNameToString;
using vlm::readFixedNamePiece;
using Bytes = std::vector<std::uint8_t>;

TEST(FixedName, EndsAtZeroOrFieldAndKeepsUtf8WhileMendingTheLoneYenByte)
{
    struct Case
    {
        Bytes field;
        std::string expected;
    };
    const Case cases[] = {
        {{'P', 'i', 'a', 'n', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Piano"},
        {Bytes(20, 'x'), std::string(20, 'x')},
        {{'a', 'b', 0, 'c', 'd'}, "ab"},
        {{0x31, 0xA5}, "1\xC2\xA5"},
        {{0xA5, 'x'}, "\xC2\xA5x"},
        {{0xA5, 0xA5}, "\xC2\xA5\xC2\xA5"},
        {{0xC2, 0xA5}, "\xC2\xA5"},
        // U+30A5 (small katakana U) ends in the byte 0xA5 and must stay whole.
        {{0xE3, 0x82, 0xA5}, "\xE3\x82\xA5"},
        {{0xF0, 0x9F, 0x8E, 0xB5}, "\xF0\x9F\x8E\xB5"},
        // Bytes that are no valid sequence pass as they are, except 0xA5.
        {{0x80, 'a', 0xE9},
         "\x80"
         "a\xE9"},
        {{0xE3, 0x82}, "\xE3\x82"},
        {{0xE3, 0x41, 0xA5},
         "\xE3"
         "A\xC2\xA5"},
        {{0xED, 0xA0, 0xA5}, "\xED\xA0\xC2\xA5"}, // a surrogate is not valid UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixedNameToString(c.field.data(), c.field.size()), c.expected);

    // A field size that cuts a sequence leaves its first bytes as they are.
    const Bytes cut{0xE3, 0x82, 0xA5};
    EXPECT_EQ(fixedNameToString(cut.data(), 2), "\xE3\x82");
}

TEST(FixedName, ReadsOnlyWellFormedUtf8AsCharactersAndEveryFormOfTheYenSign)
{
    using Kind = FixedNamePiece::Kind;
    struct Case
    {
        const char* what;
        Bytes bytes;
        Kind kind;
        size_t length;
    };
    const Case cases[] = {
        {"ASCII", {'A', 0xA5}, Kind::character, 1},
        {"lone yen byte", {0xA5, 'A'}, Kind::yenSign, 1},
        {"UTF-8 yen sign", {0xC2, 0xA5, 'A'}, Kind::yenSign, 2},
        {"yen sign with a doubled lead byte", {0xC2, 0xC2, 0xA5}, Kind::yenSign, 3},
        {"two-byte character", {0xC3, 0xA9}, Kind::character, 2},
        {"U+30A5 ends in A5", {0xE3, 0x82, 0xA5}, Kind::character, 3},
        {"kanji with A5 (U+65E5)", {0xE6, 0x97, 0xA5}, Kind::character, 3},
        {"four-byte character", {0xF0, 0x9F, 0x8E, 0xB5}, Kind::character, 4},
        {"highest code point U+10FFFF", {0xF4, 0x8F, 0xBF, 0xBF}, Kind::character, 4},
        {"continuation byte alone", {0x80, 'A'}, Kind::strayByte, 1},
        {"overlong lead C0", {0xC0, 0xA5}, Kind::strayByte, 1},
        {"overlong lead C1", {0xC1, 0xA5}, Kind::strayByte, 1},
        {"overlong three-byte yen sign", {0xE0, 0x82, 0xA5}, Kind::strayByte, 1},
        {"overlong four-byte form", {0xF0, 0x8F, 0xBF, 0xBF}, Kind::strayByte, 1},
        {"surrogate U+D800", {0xED, 0xA0, 0x80}, Kind::strayByte, 1},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, Kind::strayByte, 1},
        {"lead F5", {0xF5, 0x80, 0x80, 0x80}, Kind::strayByte, 1},
        {"lead FF", {0xFF}, Kind::strayByte, 1},
        {"three-byte sequence cut by the end", {0xE3, 0x82}, Kind::strayByte, 1},
        {"three-byte sequence broken by ASCII", {0xE3, 0x41, 0xA5}, Kind::strayByte, 1},
        {"doubled lead cut by the end", {0xC2, 0xC2}, Kind::strayByte, 1},
    };
    for (const auto& c : cases)
    {
        const auto piece = readFixedNamePiece(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(piece.kind, c.kind) << c.what;
        EXPECT_EQ(piece.length, c.length) << c.what;
    }

    // The stray bytes of a broken sequence are copied; the yen byte after
    // them still becomes the yen sign, and C2 C2 A5 is one yen sign.
    const Bytes overlongYen{0xE0, 0x82, 0xA5, 0xC2, 0xC2, 0xA5};
    EXPECT_EQ(fixedNameToString(overlongYen.data(), overlongYen.size()), "\xE0\x82\xC2\xA5\xC2\xA5");
}
