/*
 * Turns bytes of unknown origin into juce::Strings and repairs strings already made.
 * textFromUntrustedBytes cuts at the first zero byte, then asks isWellFormedUtf8 whether to take
 * the bytes as UTF-8 or one by one as Latin-1. withInvalidCharactersReplaced works on code points
 * instead, and returns the text as it is when none is invalid.
 */
#include "parsing/UntrustedText.h"

#include "parsing/FixedName.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vlm
{
bool isWellFormedUtf8(const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (size_t i = 0; i < size;)
    {
        const auto length = wellFormedUtf8Length(bytes + i, size - i);
        // Zero means that no well-formed sequence starts here; going on would also leave i where
        // it is.
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

juce::String textFromUntrustedBytes(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    const auto* end = static_cast<const char*>(std::memchr(bytes, 0, size));
    const auto length = end != nullptr ? static_cast<size_t>(end - bytes) : size;
    if (length == 0)
        return {};
    // Half of int's range, because the Latin-1 way below can double the length and the result is
    // again counted in an int. A longer text comes back empty.
    if (length > static_cast<size_t>(std::numeric_limits<int>::max() / 2))
        return {};
    // The framework asserts on invalid UTF-8; check first.
    if (isWellFormedUtf8(bytes, length))
        return juce::String::fromUTF8(bytes, static_cast<int>(length));

    // Encoded into one buffer and converted once: appending character by
    // character to a juce::String measures it again each time.
    std::string utf8;
    utf8.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        // One bad byte puts the whole text on this path: C3 A9 FF becomes U+00C3, U+00A9 and
        // U+00FF, although C3 A9 alone would have been U+00E9.
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte < 0x80)
        {
            utf8 += static_cast<char>(byte);
        }
        else
        {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
}

juce::String withInvalidCharactersReplaced(const juce::String& text)
{
    const auto isInvalid = [](juce::juce_wchar c) { return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF); };
    auto scan = text.getCharPointer();
    while (!scan.isEmpty() && !isInvalid(*scan))
        ++scan;
    if (scan.isEmpty())
        return text;

    // Collected and converted once: appending to a juce::String character
    // by character measures it again each time.
    std::vector<juce::juce_wchar> characters32;
    for (auto c = text.getCharPointer(); !c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        characters32.push_back(isInvalid(character) ? static_cast<juce::juce_wchar>(0xFFFD) : character);
    }
    // CharPointer_UTF32 carries no length, so the string ends at this zero.
    characters32.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters32.data()));
}
} // namespace vlm
