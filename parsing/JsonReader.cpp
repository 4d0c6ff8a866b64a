/*
 * Turns JSON text into a juce::var with a recursive-descent parser that reads one character at a
 * time and never backs up. readJson runs a JsonParser over the text; parseValue looks at the next
 * character and hands over to the method for that kind of value, and objects and arrays call
 * parseValue again for their contents. These methods share one cursor with its line and column, so
 * each must leave the cursor just past what it read. Errors travel as a JsonSyntaxError exception
 * from any depth up to readJson, which makes a failed Result of it.
 */
#include "parsing/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace vlm
{
namespace
{
// Thrown by fail and caught in readJson, so the parsing methods need no error returns and the
// exception does not reach readJson's callers.
struct JsonSyntaxError
{
    juce::String message;
};

// Serves one document: the cursor only moves forward, so a second parseDocument would start where
// the first ended.
class JsonParser
{
public:
    // The cursor points into the text's own storage, so the String must outlive the parser and
    // stay unchanged meanwhile.
    explicit JsonParser(const juce::String& text) : cursor(text.getCharPointer()) {}

    juce::var parseDocument()
    {
        if (peek() == 0xfeff) // a byte-order mark that survived decoding
            advance();

        skipWhitespace();
        auto value = parseValue(0);
        skipWhitespace();

        // A String ends in a zero character, so peek gives 0 exactly when nothing is left.
        if (peek() != 0)
            fail("unexpected text after the value");

        return value;
    }

private:
    juce::juce_wchar peek() const { return *cursor; }

    // Consuming goes through here so that the position in error messages stays right. Columns
    // count characters, not bytes, and only a line feed starts a new line, so CR LF counts once.
    // After the terminating zero has been taken nothing more may be read.
    juce::juce_wchar advance()
    {
        const auto c = cursor.getAndAdvance();

        if (c == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }

        return c;
    }

    // Reports the position of the next unread character. Callers that peek before failing
    // therefore name the offending character itself, while those that have already advanced name
    // the place after it.
    [[noreturn]] void fail(const juce::String& what) const
    {
        throw JsonSyntaxError{"JSON syntax error at line " + juce::String(line) + ", column " +
                              juce::String(column) + ": " + what};
    }

    void skipWhitespace()
    {
        for (auto c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            advance();
    }

    void expectWord(const char* word)
    {
        // Checks only the letters of the word. In "truex" the word passes and the x is refused by
        // the caller, which expects a separator or the end there.
        for (auto* w = word; *w != 0; ++w)
        {
            if (peek() != (juce::juce_wchar)*w)
                fail("unknown word, expected \"" + juce::String(word) + "\"");
            advance();
        }
    }

    // Expects the cursor on the value's first character, as callers skip white space beforehand.
    // The depth is the number of containers already open: 0 for the outermost value, one more for
    // each object or array entered.
    juce::var parseValue(int depth)
    {
        switch (peek())
        {
            case '{':
                return parseObject(depth + 1);
            case '[':
                return parseArray(depth + 1);
            case '"':
                return parseString();
            case 't':
                expectWord("true");
                return true;
            case 'f':
                expectWord("false");
                return false;
            case 'n':
                expectWord("null");
                return {};
            case 0:
                // fail does not return, so this case cannot run on into the default one.
                fail("unexpected end of text");
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                    return parseNumber();
                fail("unexpected character");
        }
    }

    void checkDepth(int depth) const
    {
        // Checked before a container reads anything, which bounds the recursion and so the stack
        // it uses. With a limit of 200, the 200th nested bracket is accepted and the 201st fails.
        if (depth > maxJsonDepth)
            fail("nesting deeper than " + juce::String(maxJsonDepth) + " levels");
    }

    juce::var parseObject(int depth)
    {
        checkDepth(depth);
        advance(); // '{'
        auto* object = new juce::DynamicObject();
        // The var takes a reference to the object at once, so an exception from a nested value
        // frees it. The raw pointer is good for as long as result lives.
        juce::var result(object);

        skipWhitespace();
        // The empty object is settled before the loop, so a '}' after a comma is not taken as an
        // end: {"a":1,} fails for want of a member name.
        if (peek() == '}')
        {
            advance();
            return result;
        }

        for (;;)
        {
            skipWhitespace();
            if (peek() != '"')
                fail("expected a member name in double quotes");

            const auto name = parseString();
            skipWhitespace();
            if (peek() != ':')
                fail("expected ':' after a member name");
            advance();
            skipWhitespace();
            auto value = parseValue(depth);

            // The value has been parsed by now, so a syntax error in it is still reported when the
            // member is dropped.
            if (name.isNotEmpty())
                object->setProperty(name, std::move(value));

            skipWhitespace();
            // The separator is remembered before advance moves past it, as it then decides between
            // the next member and the end.
            const auto c = peek();
            if (c != ',' && c != '}')
                fail("expected ',' or '}' in an object");
            advance();
            if (c == '}')
                return result;
        }
    }

    juce::var parseArray(int depth)
    {
        checkDepth(depth);
        advance(); // '['
        juce::Array<juce::var> elements;

        skipWhitespace();
        // As with objects, only an array without elements may close here. In [1,] the loop asks
        // parseValue for another element, which refuses the ']'.
        if (peek() == ']')
        {
            advance();
            return elements;
        }

        for (;;)
        {
            skipWhitespace();
            elements.add(parseValue(depth));
            skipWhitespace();
            const auto c = peek();
            if (c != ',' && c != ']')
                fail("expected ',' or ']' in an array");
            advance();
            if (c == ']')
                return elements;
        }
    }

    // Reads exactly four digits of either case, so the result lies within 0 to 0xffff: 00e9 gives
    // 14 * 16 + 9 = 233.
    int readHexQuad()
    {
        int value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue(peek());
            if (digit < 0)
                fail("expected four hexadecimal digits after \\u");
            advance();
            value = value * 16 + digit;
        }
        return value;
    }

    juce::juce_wchar readEscape()
    {
        switch (advance())
        {
            case '"':
                return '"';
            case '\\':
                return '\\';
            case '/':
                return '/';
            case 'a': // BEL, as the framework's JSON writer escapes it
                return '\a';
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'u':
                break;
            default:
                fail("unknown escape sequence");
        }

        const auto first = readHexQuad();
        if (first >= 0xd800 && first < 0xdc00)
        {
            if (const auto second = lowSurrogateEscapeAhead(); second >= 0)
            {
                // Consumes the low half that was only looked at: backslash, u and four digits.
                // Going through advance keeps the column right.
                for (int i = 0; i < 6; ++i)
                    advance();
                // Each half carries ten bits. For d83d and de00 this is 0x10000 + (0x3d << 10) +
                // 0x200 = 0x1f600.
                return (juce::juce_wchar)(0x10000 + ((first - 0xd800) << 10) + (second - 0xdc00));
            }
            return replacementCharacter;
        }
        if (first >= 0xdc00 && first <= 0xdfff)
            return replacementCharacter;

        return (juce::juce_wchar)first;
    }

    /** A surrogate without its other half is valid JSON that no text can
        hold (other tools write them): it reads as U+FFFD, so that what the
        text names (a file) is refused alone instead of the whole document. */
    static constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    /** The low half of a surrogate pair when the next escape is one, else
        -1; nothing is read. Whatever follows a high half that is no low half
        is read on its own, and fails there when it is no valid escape. */
    int lowSurrogateEscapeAhead() const
    {
        // Works on a copy, so the parser's own position stays put. The character after the
        // backslash is looked at only when there is a backslash, and the digit loop stops at the
        // first non-digit, so the look ahead does not pass the terminator.
        auto ahead = cursor;
        if (*ahead != '\\' || *(ahead + 1) != 'u')
            return -1;
        ahead += 2;
        int value = 0;
        for (int i = 0; i < 4; ++i, ++ahead)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue(*ahead);
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value >= 0xdc00 && value <= 0xdfff ? value : -1;
    }

    juce::String parseString()
    {
        advance(); // opening quote
        // Gathered as UTF-8 bytes and made a String once: appending to a
        // String character by character takes time that grows with the
        // square of the length.
        std::string utf8;

        for (;;)
        {
            const auto c = advance();
            // A raw zero is the end of the text. An escaped one comes out of readEscape below and
            // is not tested here, so it does not end the string.
            if (c == 0)
                fail("unterminated string");
            if (c == '"')
                return juce::String::fromUTF8(utf8.data(), (int)utf8.size());
            // An escape is decoded whole before the next quote test, so \" adds a quote instead of
            // closing the string.
            appendUtf8(utf8, c == '\\' ? readEscape() : c);
        }
    }

    /** Appends the character's UTF-8 bytes; an escaped zero character adds
        nothing, as a String cannot hold it. */
    static void appendUtf8(std::string& utf8, juce::juce_wchar c)
    {
        if (c == 0)
            return;
        // A character takes at most four bytes in UTF-8. write moves the pointer on, so its
        // distance from the start is the length, 2 for U+00E9.
        char bytes[8] = {};
        juce::CharPointer_UTF8 out(bytes);
        out.write(c);
        utf8.append(bytes, (size_t)(out.getAddress() - bytes));
    }

    // Checks the grammar while copying the literal, and leaves the conversion to doubleValue or
    // integerValue, which rely on that check. Only ASCII characters already tested are copied, so
    // the casts to char lose nothing.
    juce::var parseNumber()
    {
        std::string literal;
        const bool negative = peek() == '-';
        if (negative)
            literal += (char)advance();

        // A leading zero stands alone: of 012 only the 0 is taken, and the caller then refuses the
        // 1.
        if (peek() == '0')
        {
            literal += (char)advance();
        }
        else
        {
            if (peek() < '1' || peek() > '9')
                fail("expected a digit");
            while (peek() >= '0' && peek() <= '9')
                literal += (char)advance();
        }

        // The spelling decides the type, not the value: 100 becomes an integer, 100.0 and 1e2
        // become doubles.
        bool integral = true;
        if (peek() == '.')
        {
            integral = false;
            literal += (char)advance();
            if (peek() < '0' || peek() > '9')
                fail("expected a digit after the decimal point");
            while (peek() >= '0' && peek() <= '9')
                literal += (char)advance();
        }
        if (peek() == 'e' || peek() == 'E')
        {
            integral = false;
            literal += (char)advance();
            if (peek() == '+' || peek() == '-')
                literal += (char)advance();
            if (peek() < '0' || peek() > '9')
                fail("expected a digit in the exponent");
            while (peek() >= '0' && peek() <= '9')
                literal += (char)advance();
        }

        if (!integral)
            return doubleValue(literal);

        return integerValue(literal, negative);
    }

    /** The double of a validated literal with a fraction or an exponent: the
        nearest one, infinity beyond the largest and zero below the smallest.
        (The framework's reader overflows an int on a long exponent.) */
    static juce::var doubleValue(const std::string& literal)
    {
        double value = 0.0;
        const auto* end = literal.data() + literal.size();
        // from_chars reports too large and too small alike and leaves value untouched, so the size
        // of the number has to be worked out from the literal.
        if (std::from_chars(literal.data(), end, value).ec != std::errc::result_out_of_range)
            return value;
        const bool negative = literal.front() == '-';
        const double magnitude = leadingDigitExponent(literal) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }

    /** The power of ten of a literal's first non-zero digit (saturating):
        positive for a number of at least 10. */
    static juce::int64 leadingDigitExponent(const std::string& literal)
    {
        const auto exponentAt = literal.find_first_of("eE");
        const auto mantissa = literal.substr(0, exponentAt);
        const auto point = mantissa.find('.');
        const auto integerEnd = point == std::string::npos ? mantissa.size() : point;
        const auto first = mantissa.find_first_of("123456789");
        if (first == std::string::npos)
            return std::numeric_limits<juce::int64>::min();
        // Counts places from the decimal point, so a minus sign shifts both positions and cancels
        // out. 123.4 gives 2 and 0.001 gives -3; with e400 the latter becomes 397, which
        // doubleValue takes as an overflow.
        juce::int64 leading = first < integerEnd ? (juce::int64)(integerEnd - first - 1)
                                                 : -(juce::int64)(first - integerEnd);

        juce::int64 exponent = 0;
        bool exponentNegative = false;
        if (exponentAt != std::string::npos)
        {
            for (auto i = exponentAt + 1; i < literal.size(); ++i)
            {
                const char c = literal[i];
                if (c == '-')
                    exponentNegative = true;
                else if (c >= '0' && c <= '9')
                    exponent = std::min<juce::int64>(exponent * 10 + (c - '0'), juce::int64(1) << 40);
            }
        }
        return leading + (exponentNegative ? -exponent : exponent);
    }

    /** The integer of a validated literal, saturating at the int64 limits. */
    static juce::var integerValue(const std::string& literal, bool negative)
    {
        constexpr auto limit = std::numeric_limits<juce::uint64>::max() / 2; // int64 max
        juce::uint64 magnitude = 0;
        bool saturated = false;

        for (auto c : literal)
        {
            // Passes over the minus sign, the only other character an integer literal can hold.
            if (c < '0' || c > '9')
                continue;
            const auto digit = (juce::uint64)(c - '0');
            // Tests before multiplying, so that magnitude never exceeds limit + 1, which is
            // 9223372036854775808. From 922337203685477580 a further 8 just fits, while a 9
            // saturates.
            if (magnitude > (limit + 1 - digit) / 10)
            {
                saturated = true;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }

        juce::int64 value;
        // Negation happens only up to limit, where it cannot overflow. A magnitude of limit + 1 is
        // the int64 minimum itself, so taking the minimum there is exact.
        if (negative)
            value = saturated || magnitude > limit ? std::numeric_limits<juce::int64>::min()
                                                   : -(juce::int64)magnitude;
        else
            value = saturated || magnitude > limit ? std::numeric_limits<juce::int64>::max()
                                                   : (juce::int64)magnitude;

        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return (int)value;
        return value;
    }

    juce::String::CharPointerType cursor;
    int line = 1;
    int column = 1;
};
} // namespace

juce::Result readJson(const juce::String& text, juce::var& result)
{
    // Cleared first and assigned only once the whole document has parsed, so a failure leaves no
    // partial value behind.
    result = juce::var();

    try
    {
        result = JsonParser(text).parseDocument();
    }
    catch (const JsonSyntaxError& error)
    {
        return juce::Result::fail(error.message);
    }

    return juce::Result::ok();
}
} // namespace vlm
