#include "parsing/UntrustedXml.h"

#include "parsing/UntrustedText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vlm
{
namespace
{
/** Scans the markup once: refuses declarations and markup left open, and
    counts how deep start tags nest. Only an upper bound of the real depth is
    needed, so the framework's parser never meets more.

    Processing instructions are accepted only before the first element (the
    XML declaration our files start with): after it, the two characters "<?"
    refuse the text wherever they stand, in a value or not (our writer
    escapes every '<'), because the framework's parser does not read markup
    the way this scan does. Inside an element it skips an instruction as
    white space, then finds no text where it stopped and starts again at the
    instruction: "<r><?p?>x</r>" never returns. */
class XmlMarkupScan
{
public:
    explicit XmlMarkupScan(std::string_view text) : text(text) {}

    bool acceptable()
    {
        int depth = 0;
        bool elementSeen = false;
        for (size_t i = 0; i < text.size();)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }
            if (startsAt(i, "<!--"))
                i = after(i + 4, "-->");
            else if (startsAt(i, "<![CDATA["))
                i = after(i + 9, "]]>");
            else if (startsAt(i, "<?"))
                i = after(i + 2, "?>");
            else if (startsAt(i, "<!"))
                return false; // DOCTYPE, ENTITY and every other declaration
            else if (startsAt(i, "</"))
            {
                i = after(i + 2, ">");
                depth = depth > 0 ? depth - 1 : 0;
            }
            else
            {
                const auto end = endOfStartTag(i + 1);
                if (end == std::string_view::npos)
                    return false;
                if (!elementSeen && text.find("<?", i) != std::string_view::npos)
                    return false;
                elementSeen = true;
                if (text[end - 1] != '/' && ++depth > maxUntrustedXmlDepth)
                    return false;
                i = end + 1;
            }
            if (i == std::string_view::npos)
                return false;
        }
        return true;
    }

private:
    bool startsAt(size_t i, std::string_view what) const { return text.substr(i, what.size()) == what; }

    /** The position after the first `what` at or after `from`; npos without one. */
    size_t after(size_t from, std::string_view what) const
    {
        const auto found = text.find(what, from);
        return found == std::string_view::npos ? found : found + what.size();
    }

    /** The '>' that ends a start tag, skipping quoted attribute values. */
    size_t endOfStartTag(size_t from) const
    {
        char quote = 0;
        for (auto i = from; i < text.size(); ++i)
        {
            const char c = text[i];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                return i;
        }
        return std::string_view::npos;
    }

    std::string_view text;
};

constexpr std::uint8_t byteOrderMark[] = {0xEF, 0xBB, 0xBF};
} // namespace

bool isAcceptableUntrustedXml(const void* data, size_t size, size_t maxBytes)
{
    if (data == nullptr || size == 0 || size > maxBytes || size > static_cast<size_t>(INT32_MAX))
        return false;
    const auto* chars = static_cast<const char*>(data);
    return std::memchr(chars, 0, size) == nullptr && isWellFormedUtf8(chars, size) &&
           XmlMarkupScan({chars, size}).acceptable();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const void* data, size_t size, size_t maxBytes, bool* refused)
{
    if (data != nullptr && size >= 3 && std::memcmp(data, byteOrderMark, 3) == 0)
    {
        data = static_cast<const char*>(data) + 3;
        size -= 3;
    }
    const bool acceptable = isAcceptableUntrustedXml(data, size, maxBytes);
    if (refused != nullptr)
        *refused = !acceptable && data != nullptr && size > 0;
    if (!acceptable)
        return nullptr;
    juce::XmlDocument document(juce::String::fromUTF8(static_cast<const char*>(data), static_cast<int>(size)));
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile(const juce::File& file, size_t maxBytes)
{
    const auto length = file.getSize();
    if (!file.existsAsFile() || length <= 0 || static_cast<juce::uint64>(length) > maxBytes)
        return nullptr;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return nullptr;
    return parseUntrustedXml(bytes.getData(), bytes.getSize(), maxBytes);
}

bool setAsideRefusedXmlFile(const juce::File& file, size_t maxBytes)
{
    if (!file.existsAsFile() || file.getSize() == 0)
        return true;
    juce::MemoryBlock bytes;
    if (static_cast<juce::uint64>(file.getSize()) <= maxBytes && file.loadFileAsData(bytes))
    {
        const auto* data = static_cast<const char*>(bytes.getData());
        auto size = bytes.getSize();
        if (size >= 3 && std::memcmp(data, byteOrderMark, 3) == 0)
        {
            data += 3;
            size -= 3;
        }
        if (isAcceptableUntrustedXml(data, size, maxBytes))
            return true;
    }
    return file.moveFileTo(file.getSiblingFile(file.getFileName() + ".unreadable").getNonexistentSibling(false));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFromBinary(const void* data, size_t size, bool* refused)
{
    if (refused != nullptr)
        *refused = false;
    constexpr std::uint32_t magic = 0x21324356; // "VC2!" read little-endian
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;
    const auto* text = static_cast<const char*>(data) + 8;
    const auto stored = static_cast<size_t>(juce::ByteOrder::littleEndianInt(static_cast<const char*>(data) + 4));
    auto length = juce::jmin(stored, size - 8);
    if (const auto* zero = static_cast<const char*>(std::memchr(text, 0, length)))
        length = static_cast<size_t>(zero - text);
    return parseUntrustedXml(text, length, maxUntrustedXmlBytes, refused);
}
} // namespace vlm
