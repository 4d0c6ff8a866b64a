/*
 * Pins down what readJson makes of a text: which forms it takes, which juce::var values come out
 * and what a failure leaves behind. The outcome comes back in two ways, as a Result and through
 * the var passed in, and the tests look at both. In the number and surrogate tables the value
 * under test is the first element of an array, read back as v[0]. The last test starts from the
 * other end: juce::JSON writes the values, and readJson has to give the same strings back.
 */
#include "parsing/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vlm::readJson;

TEST(JsonReader, ReadsValuesOfEveryKind)
{
    juce::var v;
    ASSERT_TRUE(readJson(R"( {"s": "a\"\\\/\n\u00e9\ud83c\udfb5", "i": -12, "d": 2.5e1, "t": true,
                             "f": false, "n": null, "a": [1, [], {}], "": 7, "k": 1, "k": 2} )",
                         v)
                    .wasOk());

    EXPECT_EQ(v["s"].toString(), juce::String(juce::CharPointer_UTF8("a\"\\/\n\xc3\xa9\xf0\x9f\x8e\xb5")));
    EXPECT_TRUE(v["i"].isInt());
    EXPECT_EQ((int)v["i"], -12);
    EXPECT_TRUE(v["d"].isDouble());
    EXPECT_DOUBLE_EQ((double)v["d"], 25.0);
    EXPECT_TRUE(v["t"].isBool() && (bool)v["t"]);
    EXPECT_TRUE(v["f"].isBool() && !(bool)v["f"]);
    // A var also answers void for a name it does not have, so isVoid() alone would pass if the
    // reader had dropped the null. This line shows that the member is there.
    EXPECT_TRUE(v.getDynamicObject()->hasProperty("n"));
    EXPECT_TRUE(v["n"].isVoid());
    ASSERT_NE(v["a"].getArray(), nullptr);
    EXPECT_EQ(v["a"].size(), 3);
    EXPECT_EQ(v.getDynamicObject()->getProperties().size(), 8); // "" dropped, "k" once
    EXPECT_EQ((int)v["k"], 2);
}

TEST(JsonReader, IntegersSaturateInsteadOfOverflowing)
{
    struct Case
    {
        const char* text;
        juce::int64 expected;
        // Whether the var is expected to hold a 32-bit int. 2147483647 is the last value that
        // does; 2147483648 has to come back as an int64.
        bool fitsInt;
    };
    const Case cases[] = {
        {"[2147483647]", 2147483647, true},
        {"[-2147483648]", -2147483648LL, true},
        {"[2147483648]", 2147483648LL, false},
        {"[9223372036854775807]", std::numeric_limits<juce::int64>::max(), false},
        {"[9223372036854775808]", std::numeric_limits<juce::int64>::max(), false},
        {"[-9223372036854775808]", std::numeric_limits<juce::int64>::min(), false},
        {"[99999999999999999999999999999999]", std::numeric_limits<juce::int64>::max(), false},
        {"[-99999999999999999999999999999999]", std::numeric_limits<juce::int64>::min(), false},
    };

    for (auto& c : cases)
    {
        juce::var v;
        ASSERT_TRUE(readJson(c.text, v).wasOk()) << c.text;
        EXPECT_EQ(v[0].isInt(), c.fitsInt) << c.text;
        // Values past the int64 range stop at its ends: ...807 and ...808 both read as the
        // maximum, and so does a number of 32 nines.
        EXPECT_EQ((juce::int64)v[0], c.expected) << c.text;
    }
}

TEST(JsonReader, NumbersBeyondADoublesRangeBecomeInfinityOrZero)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Two exponents here are themselves too long for a 32-bit integer, so the reader must not wrap
    // them round. A zero mantissa stays zero whatever its exponent, as in 0.0e99999999999, and
    // 12345.6e-2 has to be the very double that the literal 123.456 gives.
    const Case cases[] = {
        {"6e2555555555555555555", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"-2.5e-2555555555555555555", -0.0},
        {"0.00000000001e-330", 0.0},
        {"12345.6e-2", 123.456},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"0.0e99999999999", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        juce::var v;
        ASSERT_TRUE(readJson(juce::String("[") + c.text + "]", v).wasOk());
        ASSERT_TRUE(v[0].isDouble());
        EXPECT_EQ((double)v[0], c.expected);
        // -0.0 == 0.0 is true, so the line above cannot tell them apart. The sign bit shows that
        // an underflowing negative number keeps its sign.
        EXPECT_EQ(std::signbit((double)v[0]), std::signbit(c.expected));
    }
}

TEST(JsonReader, RejectsMalformedTextWithAPlace)
{
    // The backslashes are doubled for C++, so the reader sees the escape itself: "\\x07" reaches
    // it as a backslash, x, 0 and 7, not as the control character.
    const char* bad[] = {
        "",
        "   ",
        "{",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "[1 2]",
        "[-]",
        "[01]",
        "[1.]",
        "[1e]",
        "[.5]",
        "[tru]",
        "['x']",
        "[\"\\x\"]",
        "[\"\\x07\"]",
        "[\"\\v\"]",
        "[\"\\0\"]",
        "[\"\\'\"]",
        "[\"\\A\"]",
        "[\"\\u12\"]",
        // After a lone high half, what follows is read as it stands.
        "[\"\\ud800\\x\"]",
        "[\"\\ud800\\u12\"]",
        "[\"\\ud800\\",
        "[\"\\ud800",
        "[\"unterminated]",
        "{} {}",
        "{} x",
    };

    for (auto* text : bad)
    {
        // Starts as 1 so that the void check below proves something: a failed read must clear the
        // caller's value, not leave the old one there.
        juce::var v(1);
        const auto result = readJson(text, v);
        EXPECT_TRUE(result.failed()) << text;
        EXPECT_TRUE(result.getErrorMessage().contains("line")) << text;
        EXPECT_TRUE(v.isVoid()) << text;
    }
}

TEST(JsonReader, ASurrogateWithoutItsOtherHalfReadsAsTheReplacementCharacter)
{
    const juce::String replacement = juce::String::charToString(0xfffd);
    // The bytes go through CharPointer_UTF8 because a juce::String made from a plain char pointer
    // expects ASCII.
    const auto text = [](const char* utf8) { return juce::String(juce::CharPointer_UTF8(utf8)); };
    struct Case
    {
        const char* json;
        juce::String expected;
    } cases[] = {
        {R"(["\ud800.sf2"])", replacement + ".sf2"},
        {R"(["\udc00.sf2"])", replacement + ".sf2"},
        {R"(["\udfff\ud800"])", replacement + replacement},
        {R"(["\ud800"])", replacement},
        // The high half, then an escape or a character of its own.
        {R"(["\ud800\u0041"])", replacement + "A"},
        {R"(["\ud800\n"])", replacement + "\n"},
        {R"(["\udbff\ud83c\udfb5"])", replacement + text("\xf0\x9f\x8e\xb5")},
        {R"(["\ud800x\udc00"])", replacement + "x" + replacement},
        // A pair stays one character.
        {R"(["\udbff\udfff"])", text("\xf4\x8f\xbf\xbf")},
    };
    for (const auto& c : cases)
    {
        juce::var v;
        ASSERT_TRUE(readJson(c.json, v).wasOk()) << c.json;
        EXPECT_EQ(v[0].toString(), c.expected) << c.json;
    }
}

TEST(JsonReader, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    juce::var v;
    const auto within = juce::String::repeatedString("[", vlm::maxJsonDepth) +
                        juce::String::repeatedString("]", vlm::maxJsonDepth);
    EXPECT_TRUE(readJson(within, v).wasOk());

    // These brackets are never closed, so the text is malformed in any case. What counts is that
    // the call returns a failure at all with 100000 levels open.
    const auto hostile = juce::String::repeatedString("[", 100000);
    EXPECT_TRUE(readJson(hostile, v).failed());
    // One level more than the limit and otherwise well formed, so only the depth can be the reason
    // for this failure.
    EXPECT_TRUE(readJson("[" + within + "]", v).failed());
}

TEST(JsonReader, ErrorsNameTheLineAndColumn)
{
    juce::var v;
    const auto result = readJson("{\n  \"a\": 1\n  \"b\": 2\n}", v);
    ASSERT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("line 3, column 3")) << result.getErrorMessage();
}

TEST(JsonReader, ReadsALongStringWhole)
{
    // A million characters, plain and escaped, ASCII and not. (Their reading
    // time is measured in bench/.)
    juce::MemoryOutputStream text, expected;
    text << "[\"";
    // Each round adds four characters once decoded: a, b, a line break and U+00E9.
    for (int i = 0; i < 250000; ++i)
    {
        text << "ab\\n\xc3\xa9";
        expected << "ab\n\xc3\xa9";
    }
    text << "\\u0000\"]";

    juce::var v;
    ASSERT_TRUE(readJson(text.toString(), v).wasOk());
    EXPECT_EQ(v[0].toString(), expected.toUTF8()); // the escaped zero adds nothing, as before
}

TEST(JsonReader, ReadsBackEveryStringTheFrameworksWriterWrites)
{
    // The framework writes BEL as \a, which strict JSON does not know.
    ASSERT_EQ(juce::JSON::toString(juce::String("\a"), true), "\"\\a\"");

    // The characters a text can hold: the controls, quote, backslash and
    // slash, the rest of the ASCII range and the whole Basic Multilingual
    // Plane, and a spread over the astral planes up to the last, which are
    // written as surrogate pairs.
    std::u32string characters;
    // Starts at 1 because a zero would end the juce::String. The surrogate range is left out, as
    // its values are no characters of their own.
    for (char32_t c = 1; c <= 0xffff; ++c)
        if (c < 0xd800 || c > 0xdfff)
            characters += c;
    for (char32_t c = 0x10000; c <= 0x10ffff; c += 0xff)
        characters += c;
    // Steps of 0xff from 0x10000 last land on 0x10fff0, so the highest code point has to be added
    // by hand.
    characters += 0x10ffff;
    const juce::String all(
        juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(characters.c_str())));
    // Makes sure the conversion lost nothing; otherwise the round trip below would test less than
    // it seems to.
    ASSERT_EQ(all.length(), (int)characters.size());

    juce::StringArray texts{all, "A\a.sf2", "\"quoted\" \\ and /",
                            juce::String(juce::CharPointer_UTF8("\xf4\x8f\xbf\xbf"))};
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        texts.add(juce::String::charToString(c));
    texts.add(juce::String::charToString(0x7f));

    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.substring(0, 8).toStdString());

        // As a member's name and value, and as an array element.
        const bool shortText = text.length() < 100;
        auto* object = new juce::DynamicObject();
        // The var takes shared ownership of the object, so nothing deletes it by hand. The
        // properties set through the raw pointer afterwards show up in written, since both refer
        // to the same object.
        const juce::var written(object);
        // Short texts serve as the member's name too, which sends them through the writing and
        // reading of names. The long one goes under a fixed name.
        object->setProperty(shortText ? text : juce::String("long"), text);
        object->setProperty("list", juce::Array<juce::var>{text, 1});

        for (const bool allOnOneLine : {true, false})
        {
            juce::var read;
            const auto result = readJson(juce::JSON::toString(written, allOnOneLine), read);
            ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
            EXPECT_TRUE(read[shortText ? juce::Identifier(text) : juce::Identifier("long")].toString() ==
                        text);
            EXPECT_TRUE(read["list"][0].toString() == text);
        }
    }
}
