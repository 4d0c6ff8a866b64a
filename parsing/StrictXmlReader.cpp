/*
 * Turns a text view into an element tree in one forward pass, with position as the cursor the
 * helpers share. read() skips the prolog, then loops over text and markup, keeping unfinished
 * elements on a vector used as a stack where a recursive parser would use calls. A helper that
 * returns false ends the reading, so it may leave the cursor and its output half way. Names are
 * views into the text, so the caller's bytes must stay alive and unchanged until read() returns.
 */
#include "parsing/StrictXmlReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vlm
{
namespace
{
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameCharacter(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Only the white space XML itself knows: the framework's parser skips more
// (vertical tab, form feed) where this reader refuses.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The caller must have ruled out surrogates and codes above U+10FFFF. The first byte carries the
// length mark and the top bits, the later ones six bits each: U+20AC becomes 0xE0 | 0x02, 0x80 |
// 0x02, 0x80 | 0x2C, which is E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The view is not zero-terminated, so its length goes along, narrowed to int: a text longer than
// an int can count must be turned away before the reader gets it.
juce::String fromUtf8(std::string_view bytes)
{
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

/** Adding an attribute looks through those already there: a limit keeps
    reading an element in proportion to its size. */
constexpr size_t maxAttributesPerElement = 256;
} // namespace

/** An element whose end tag is still to come, with the children read so
    far (added to it at its end tag, front first: adding to the back of an
    element walks all its children). */
struct StrictXmlReader::OpenElement
{
    std::unique_ptr<juce::XmlElement> element;
    std::string_view name;
    std::vector<std::unique_ptr<juce::XmlElement>> children;
    std::string text; // the text since the last tag, references resolved
};

StrictXmlReader::StrictXmlReader(std::string_view text, int maxDepth,
                                 InvalidCharacterReferences invalidCharacterReferences)
    : text(text), maxDepth(maxDepth), invalidCharacterReferences(invalidCharacterReferences)
{
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::read()
{
    position = 0;
    if (!skipProlog() || !startsWith("<"))
        return nullptr;

    std::unique_ptr<juce::XmlElement> root;
    std::vector<OpenElement> open;
    // A DOCTYPE gets as far as this, since it starts with '<', and is refused because '!' cannot
    // start a name. A self-closing root leaves the stack empty, so the loop below is skipped.
    if (!readStartTag(open, root))
        return nullptr;

    while (!open.empty())
    {
        if (atEnd())
            return nullptr;
        // Valid only until the stack changes: a push in readStartTag may move the elements, and
        // pop_back destroys this one.
        auto& current = open.back();
        const char c = text[position];
        if (c == '&')
        {
            if (!readReference(current.text))
                return nullptr;
            continue;
        }
        if (c != '<')
        {
            // As the framework's parser reads text: CR LF and a lone CR are LF.
            if (c == '\r')
            {
                // In CR LF the CR adds nothing and the LF is added on the next turn.
                if (position + 1 >= text.size() || text[position + 1] != '\n')
                    current.text += '\n';
            }
            else
                current.text += c;
            ++position;
            continue;
        }
        if (startsWith("<!--"))
        {
            // Skipped; the text on both sides stays one text element.
            if (!skipPast(4, "-->"))
                return nullptr;
            continue;
        }

        // Any other markup ends the text: white space alone is dropped.
        if (!current.text.empty())
        {
            // Added before the markup is handled, so that text and elements keep their order.
            // Dropped white space is cleared too, or it would open the next run of text.
            const auto content = fromUtf8(current.text);
            if (content.containsNonWhitespaceChars())
                current.children.emplace_back(juce::XmlElement::createTextElement(content));
            current.text.clear();
        }

        if (startsWith("<![CDATA["))
        {
            const auto start = position + 9;
            if (!skipPast(9, "]]>"))
                return nullptr;
            // skipPast left the cursor behind "]]>", hence the minus 3: for "<![CDATA[ab]]>" at 0,
            // start is 9, position 14 and the length 14 - 3 - 9 = 2. White space alone is kept
            // here.
            current.children.emplace_back(
                juce::XmlElement::createTextElement(fromUtf8(text.substr(start, position - 3 - start))));
        }
        else if (startsWith("</"))
        {
            if (!readEndTag(current.name))
                return nullptr;
            auto ended = std::move(current);
            open.pop_back();
            // Last child first, each put at the front: a, b, c go in as c, b, a and end up in
            // reading order. release() hands the child over to its parent.
            for (auto child = ended.children.rbegin(); child != ended.children.rend(); ++child)
                ended.element->prependChildElement(child->release());
            if (open.empty())
                root = std::move(ended.element);
            else
                open.back().children.push_back(std::move(ended.element));
        }
        else if (!readStartTag(open, root))
            return nullptr;
    }

    // After the root: white space and comments.
    for (;;)
    {
        skipWhiteSpace();
        if (atEnd())
            return root;
        if (!startsWith("<!--") || !skipPast(4, "-->"))
            return nullptr;
    }
}

// True also at the end of the text, so read() still has to look for a '<'. An encoding named in
// the XML declaration is skipped unread.
bool StrictXmlReader::skipProlog()
{
    for (;;)
    {
        skipWhiteSpace();
        if (startsWith("<!--"))
        {
            if (!skipPast(4, "-->"))
                return false;
        }
        else if (startsWith("<?"))
        {
            if (!skipPast(2, "?>"))
                return false;
        }
        else
            return true;
    }
}

// The cursor must be on a '<', which both callers have checked. A self-closing element is finished
// at once and does not go on the stack.
bool StrictXmlReader::readStartTag(std::vector<OpenElement>& open, std::unique_ptr<juce::XmlElement>& root)
{
    ++position; // '<'
    const auto name = readName();
    // With maxDepth 64 and 64 elements open, the next start tag is refused, self-closing or not.
    if (name.empty() || static_cast<int>(open.size()) + 1 > maxDepth)
        return false;
    auto element = std::make_unique<juce::XmlElement>(fromUtf8(name));
    bool selfClosing = false;
    if (!readAttributes(*element, selfClosing))
        return false;
    if (!selfClosing)
        open.push_back({std::move(element), name, {}, {}});
    else if (open.empty())
        root = std::move(element);
    else
        open.back().children.push_back(std::move(element));
    return true;
}

bool StrictXmlReader::readAttributes(juce::XmlElement& element, bool& selfClosing)
{
    std::vector<std::string_view> names;
    for (;;)
    {
        const bool spaced = skipWhiteSpace();
        if (startsWith("/>") || startsWith(">"))
        {
            selfClosing = text[position] == '/';
            position += selfClosing ? 2 : 1;
            return true;
        }
        // Tested after the end of the tag, so 256 attributes pass and a 257th is refused. In
        // a="1"b="2" the second is refused for want of white space.
        if (!spaced || names.size() == maxAttributesPerElement)
            return false;
        const auto name = readName();
        // setAttribute would replace the earlier value, so a repeated name has to be caught here.
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end())
            return false;
        names.push_back(name);
        skipWhiteSpace();
        if (!startsWith("="))
            return false;
        ++position;
        skipWhiteSpace();
        std::string value;
        if (!readQuotedValue(value))
            return false;
        element.setAttribute(juce::Identifier(fromUtf8(name)), fromUtf8(value));
    }
}

bool StrictXmlReader::readEndTag(std::string_view name)
{
    position += 2; // "</"
    if (readName() != name)
        return false;
    skipWhiteSpace();
    if (!startsWith(">"))
        return false;
    ++position;
    return true;
}

// The quote that opens the value closes it, so the other kind may stand inside. Line breaks are
// kept as they are, unlike in element text.
bool StrictXmlReader::readQuotedValue(std::string& value)
{
    if (atEnd() || (text[position] != '"' && text[position] != '\''))
        return false;
    const char quote = text[position++];
    while (!atEnd())
    {
        const char c = text[position];
        if (c == quote)
        {
            ++position;
            return true;
        }
        if (c == '<')
            return false;
        if (c == '&')
        {
            if (!readReference(value))
                return false;
        }
        else
        {
            value += c;
            ++position;
        }
    }
    return false;
}

// The cursor must be on the '&'. The result is not scanned again, so "&amp;lt;" gives the four
// characters "&lt;" and no '<'.
bool StrictXmlReader::readReference(std::string& out)
{
    static constexpr struct
    {
        std::string_view reference;
        char character;
    } named[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& n : named)
        if (startsWith(n.reference))
        {
            out += n.character;
            position += n.reference.size();
            return true;
        }

    if (!startsWith("&#"))
        return false;
    position += 2;
    const bool hex = startsWith("x");
    position += hex ? 1 : 0;
    // Digits enough for U+10FFFF and no more: the framework's parser stops at
    // a number longer than its own limits.
    const size_t maxDigits = hex ? 6 : 7;
    std::uint32_t code = 0;
    size_t digits = 0;
    for (; !atEnd() && text[position] != ';'; ++position, ++digits)
    {
        const int value = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(text[position]));
        // Leading zeros count as digits. The longest numbers, 0xFFFFFF and 9999999, fit in 32
        // bits, so code cannot overflow. "&#x41;" runs 4, then 4 * 16 + 1 = 65, which is 'A'.
        if (value < 0 || (!hex && value > 9) || digits == maxDigits)
            return false;
        code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(value);
    }
    // Refuses a missing ';', "&#;" without digits, and zero, which would end a text early.
    if (atEnd() || digits == 0 || code == 0)
        return false;
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        if (invalidCharacterReferences == InvalidCharacterReferences::refuse)
            return false;
        code = 0xFFFD;
    }
    ++position; // ';'
    appendUtf8(out, code);
    return true;
}

bool StrictXmlReader::skipPast(size_t opening, std::string_view terminator)
{
    // The end is looked for after the opening, as the framework's parser
    // does: "<!-->" and "<?>" end nothing.
    position += opening;
    const auto found = text.find(terminator, position);
    if (found == std::string_view::npos)
        return false;
    position = found + terminator.size();
    return true;
}

// An empty view means that no name starts here; the cursor has then not moved.
std::string_view StrictXmlReader::readName()
{
    const auto start = position;
    if (atEnd() || !isNameStart(text[position]))
        return {};
    while (!atEnd() && isNameCharacter(text[position]))
        ++position;
    return text.substr(start, position - start);
}

bool StrictXmlReader::skipWhiteSpace()
{
    const auto start = position;
    while (!atEnd() && isWhiteSpace(text[position]))
        ++position;
    // readAttributes needs to know whether there was any; the other callers ignore it.
    return position != start;
}

// substr throws when it starts beyond the end, hence the min. Near the end it gives a shorter
// view, which then compares unequal.
bool StrictXmlReader::startsWith(std::string_view what) const
{
    return text.substr(std::min(position, text.size()), what.size()) == what;
}
} // namespace vlm
