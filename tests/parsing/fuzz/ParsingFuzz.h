#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/** The parsing library's inputs that the fuzz targets feed. */
namespace ParsingInput
{
enum Kind
{
    /** Bytes as XML from outside, and as a property file the settings store
        opens. */
    untrustedXml = 1,
    /** Keys and values the settings store holds and saves. */
    settingsValues
};

/** A settingsValues input: a byte whose lowest bit asks for keys without
    letter case, then keys and values in turn, each ended by a zero byte,
    in UTF-8 as the framework decodes it (so that surrogate halves and code
    points beyond U+10FFFF can be written too). */
inline std::vector<char>
encodeSettingsValues(bool ignoreCaseOfKeyNames,
                     const std::vector<std::pair<juce::String, juce::String>>& values)
{
    std::vector<char> bytes{static_cast<char>(ignoreCaseOfKeyNames ? 1 : 0)};
    for (const auto& [key, value] : values)
        for (const auto* text : {&key, &value})
        {
            const auto* utf8 = text->toRawUTF8();
            bytes.insert(bytes.end(), utf8, utf8 + text->getNumBytesAsUTF8());
            bytes.push_back(0);
        }
    return bytes;
}
} // namespace ParsingInput

/** Reads one input of the given kind; aborts on a broken promise. */
int fuzzParsingInput(int kind, const uint8_t* data, size_t size);
