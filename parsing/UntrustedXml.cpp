/*
 * Passes outside XML through one gate, readChecked, which takes off a byte-order mark, tests size,
 * zero bytes and UTF-8, looks for opening markup and then runs the strict reader. The file and
 * binary entry points find the text and bound its length before handing it to parseUntrustedXml.
 * The order of the tests decides what counts as refused and what as no XML at all.
 */
#include "parsing/UntrustedXml.h"

#include "parsing/StrictXmlReader.h"
#include "parsing/UntrustedText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vlm
{
namespace
{
constexpr std::uint8_t byteOrderMark[] = {0xEF, 0xBB, 0xBF};

// No root and not refused means there was no XML; a root and refused do not occur together.
struct CheckedXml
{
    std::unique_ptr<juce::XmlElement> root;
    bool refused = false;
};

/** The text through every check and the strict reader. Text whose first
    character (after white space) does not open markup is not XML at all:
    no element, but not refused either. */
CheckedXml readChecked(const void* data, size_t size, size_t maxBytes,
                       StrictXmlReader::InvalidCharacterReferences invalidCharacterReferences =
                           StrictXmlReader::InvalidCharacterReferences::refuse)
{
    if (data != nullptr && size >= 3 && std::memcmp(data, byteOrderMark, 3) == 0)
    {
        data = static_cast<const char*>(data) + 3;
        size -= 3;
    }
    if (data == nullptr || size == 0)
        return {};
    const std::string_view text(static_cast<const char*>(data), size);
    // The sizes come first, so an oversized text is not scanned. INT32_MAX is a limit because the
    // reader passes lengths on as int.
    if (size > maxBytes || size > static_cast<size_t>(INT32_MAX) || text.find('\0') != std::string_view::npos ||
        !isWellFormedUtf8(data, size))
        return {nullptr, true};
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos || text[first] != '<')
        return {};
    auto root = StrictXmlReader(text, maxUntrustedXmlDepth, invalidCharacterReferences).read();
    // Taken before the move, which leaves root null.
    const bool refused = root == nullptr;
    return {std::move(root), refused};
}
} // namespace

bool isAcceptableUntrustedXml(const void* data, size_t size, size_t maxBytes)
{
    return readChecked(data, size, maxBytes).root != nullptr;
}

std::unique_ptr<juce::XmlElement>
parseUntrustedXml(const void* data, size_t size, size_t maxBytes, bool* refused,
                  StrictXmlReader::InvalidCharacterReferences invalidCharacterReferences)
{
    auto checked = readChecked(data, size, maxBytes, invalidCharacterReferences);
    if (refused != nullptr)
        *refused = checked.refused;
    // A member of a local is not moved by itself on return, so the move is spelled out.
    return std::move(checked.root);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile(const juce::File& file, size_t maxBytes)
{
    const auto length = file.getSize();
    if (!file.existsAsFile() || length <= 0 || static_cast<juce::uint64>(length) > maxBytes)
        return nullptr;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return nullptr;
    // The limit goes along again, as the file may have grown since its size was read.
    return parseUntrustedXml(bytes.getData(), bytes.getSize(), maxBytes);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFromBinary(const void* data, size_t size, bool* refused)
{
    if (refused != nullptr)
        *refused = false;
    constexpr std::uint32_t magic = 0x21324356; // "VC2!" read little-endian
    // Eight bytes are the header alone; this also keeps size - 8 from wrapping round.
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;
    const auto* text = static_cast<const char*>(data) + 8;
    const auto stored = static_cast<size_t>(juce::ByteOrder::littleEndianInt(static_cast<const char*>(data) + 4));
    // The stored length is a claim: 1000 in a block of 108 bytes is cut to 100. The text then ends
    // at its first zero byte, which readChecked would refuse.
    auto length = juce::jmin(stored, size - 8);
    if (const auto* zero = static_cast<const char*>(std::memchr(text, 0, length)))
        length = static_cast<size_t>(zero - text);
    return parseUntrustedXml(text, length, maxUntrustedXmlBytes, refused);
}
} // namespace vlm
