/*
 * Decodes base64 in groups of four characters, each giving up to three bytes, and refuses the
 * whole text at the first departure from the alphabet or the padding rules. The output is gathered
 * apart and handed over at the end, so a refusal leaves the result empty.
 */
#include "parsing/StrictBase64.h"

namespace vlm
{
namespace
{
int sextetOf(juce::juce_wchar c)
{
    if (c >= 'A' && c <= 'Z')
        return (int)(c - 'A');
    if (c >= 'a' && c <= 'z')
        return (int)(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return (int)(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

bool decodeStrictBase64(const juce::String& text, juce::MemoryBlock& result)
{
    result.reset();

    juce::Array<juce::juce_wchar> chars;
    // Copied out because characters vary in width in the String, while the loop needs them by
    // index.
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        chars.add(p.getAndAdvance());

    if (chars.size() % 4 != 0)
        return false;

    juce::MemoryOutputStream out;

    for (int group = 0; group < chars.size(); group += 4)
    {
        const bool lastGroup = group + 4 == chars.size();
        int padding = 0;
        juce::uint32 bits = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto c = chars[group + i];
            int sextet = 0;

            if (c == '=')
            {
                // Padding only at the end of the last group, after two data characters.
                if (!lastGroup || i < 2)
                    return false;
                ++padding;
            }
            else
            {
                sextet = sextetOf(c);
                // A data character after padding is refused, as in "TW=E".
                if (sextet < 0 || padding > 0)
                    return false;
            }

            bits = (bits << 6) | (juce::uint32)sextet;
        }

        // The 24 bits hold three bytes, and each padding character takes one off the end: "TWE="
        // gives 0x4d and 0x61.
        out.writeByte((char)(bits >> 16));
        if (padding < 2)
            out.writeByte((char)((bits >> 8) & 0xff));
        if (padding < 1)
            out.writeByte((char)(bits & 0xff));
    }

    result = out.getMemoryBlock();
    return true;
}
} // namespace vlm
