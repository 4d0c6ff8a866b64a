#include "parsing/UntrustedText.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace vlm
{
juce::String textFromUntrustedBytes(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    const auto* end = static_cast<const char*>(std::memchr(bytes, 0, size));
    const auto length = end != nullptr ? static_cast<size_t>(end - bytes) : size;
    if (length == 0)
        return {};
    if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    // The framework asserts on invalid UTF-8; check first.
    if (juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(length)))
        return juce::String(juce::CharPointer_UTF8(bytes), juce::CharPointer_UTF8(bytes + length));
    juce::String latin1;
    latin1.preallocateBytes(length * 2);
    for (size_t i = 0; i < length; ++i)
        latin1 += juce::String::charToString(static_cast<juce::juce_wchar>(static_cast<std::uint8_t>(bytes[i])));
    return latin1;
}
} // namespace vlm
