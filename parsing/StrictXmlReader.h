#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vlm
{
/** Reads the XML our files and the framework's writer use, and nothing
    else, into a juce::XmlElement tree: without recursion, so no nesting can
    overflow the stack, and refusing elements nested deeper than maxDepth.

    The language is a strict subset of what juce::XmlDocument reads, chosen so
    that the framework's parser builds the same tree from any text accepted
    here:
    - before the root element only white space, comments and processing
      instructions (the XML declaration); after it only white space and
      comments;
    - a start tag is '<', a name of ASCII name characters, attributes each
      after white space as name="value" or name='value' (no two with one
      name, at most 256), optional white space and '>' or "/>"; an end tag
      repeats the name of the element it ends;
    - text, comments and CDATA sections stand only between tags; '<' and
      '&' in text and values start markup or one of the references
      &lt; &gt; &amp; &quot; &apos; &#N; &#xH; (a character other than zero).
    Anything else refuses the whole text. Text is kept as the framework's
    parser keeps it: CR LF and lone CR become LF, white space alone between
    tags is dropped, a comment inside text joins the text around it.

    A reference to a code point Unicode has no character for (a surrogate
    half, or beyond U+10FFFF) refuses the text, or reads as U+FFFD where the
    caller asks. Refusing keeps the trees of the two parsers the same; the
    framework's writer, though, writes such references for the code points a
    juce::String makes of invalid UTF-8 (a file or device name), so a reader
    of files that writer wrote from any text reads them as U+FFFD rather
    than lose the file.

    The text must be UTF-8 without zero bytes (checked before). */
class StrictXmlReader
{
public:
    enum class InvalidCharacterReferences
    {
        refuse,
        readAsReplacementCharacter
    };

    StrictXmlReader(
        std::string_view text, int maxDepth,
        InvalidCharacterReferences invalidCharacterReferences = InvalidCharacterReferences::refuse);

    /** The root element, or nullptr when the text is refused. */
    std::unique_ptr<juce::XmlElement> read();

private:
    struct OpenElement;

    bool skipProlog();
    bool readStartTag(std::vector<OpenElement>& open, std::unique_ptr<juce::XmlElement>& root);
    bool readAttributes(juce::XmlElement& element, bool& selfClosing);
    bool readEndTag(std::string_view name);
    bool readQuotedValue(std::string& value);
    bool readReference(std::string& out);
    bool skipPast(size_t opening, std::string_view terminator);
    std::string_view readName();
    bool skipWhiteSpace();
    bool startsWith(std::string_view what) const;
    bool atEnd() const { return position >= text.size(); }

    std::string_view text;
    size_t position = 0;
    int maxDepth;
    InvalidCharacterReferences invalidCharacterReferences;
};
} // namespace vlm
