#pragma once

#include <array>
#include <cstdint>

namespace q7juce
{
/** The 5 x 8 character set of the HD44780-compatible LCD controllers with the
    Japanese standard font (ROM code A00): ASCII with the yen sign at 0x5C,
    arrows at 0x7E and 0x7F, katakana, Greek letters and symbols, the full
    block at 0xFF; codes 0x10 to 0x20, 0x80 to 0xA0 and 0xFE are blank. The
    few characters the controller draws ten dots high keep their top eight
    rows.

    240 glyphs for codes 16 to 255 in ascending order, 8 bytes each, one byte
    per dot row from the top; bit 4 is the leftmost dot, bit 0 the rightmost.
    Each glyph is in the form that Q7CharacterLcd::setCustomCharacter takes. */
struct Q7LcdCharacterRom
{
    static constexpr int firstCode = 16;
    static constexpr int numGlyphs = 240;
    static constexpr int bytesPerGlyph = 8;

    static const std::array<std::uint8_t, numGlyphs * bytesPerGlyph>& table();

    /** The eight row bytes of a code from 16 to 255; null for other codes. */
    static const std::uint8_t* glyph(int code);
};
} // namespace q7juce
