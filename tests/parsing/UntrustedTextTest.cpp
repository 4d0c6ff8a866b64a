/*
 * Checks what becomes of text and numbers that arrive from outside. Bytes decode as UTF-8 when
 * they are well formed and otherwise one character per byte; a juce::var is clamped to an int or
 * tested against a range. Both tests walk a table of inputs and expected results, so a new case is
 * one more row.
 */
#include "parsing/SaturatingInt.h"
#include "parsing/UntrustedText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(UntrustedText, WellFormedUtf8StaysAndAnythingElseReadsAsLatin1)
{
    struct Case
    {
        // Carries its own length, so a row can hold a zero byte: the last passes four bytes and
        // expects the text before the zero.
        std::string bytes;
        juce::String expected;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", juce::String(juce::CharPointer_UTF8("caf\xC3\xA9"))},
        {"caf\xE9", juce::String(juce::CharPointer_UTF8("caf\xC3\xA9"))},
        // A sequence cut short, an overlong form and a surrogate are no UTF-8.
        {"\xE3\x82", juce::String(juce::CharPointer_UTF8("\xC3\xA3\xC2\x82"))},
        {"\xC0\xAF", juce::String(juce::CharPointer_UTF8("\xC3\x80\xC2\xAF"))},
        {"\xED\xA0\x80", juce::String(juce::CharPointer_UTF8("\xC3\xAD\xC2\xA0\xC2\x80"))},
        {std::string("ab\0\xFF", 4), "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vlm::textFromUntrustedBytes(c.bytes.data(), c.bytes.size()), c.expected) << c.bytes;

    // Long text decodes whole, whichever way it is read.
    std::string latin1(300000, 'a');
    // 0xFF never occurs in UTF-8, so this one byte makes all 300000 read as Latin-1, one character
    // each.
    latin1[150000] = '\xFF';
    const auto decoded = vlm::textFromUntrustedBytes(latin1.data(), latin1.size());
    EXPECT_EQ(decoded.length(), 300000);
    EXPECT_EQ(decoded[150000], 0xFF);
}

TEST(SaturatingInt, ValuesFromDocumentsSaturateAndRangesRefuse)
{
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();
    struct Case
    {
        juce::var value;
        int saturated;
        // Not to be derived from saturated: a void var and an array give 0 there but have no value
        // in range, while NaN counts as a 0 that lies in it.
        bool inByteRange; // 0..127
    };
    const Case cases[] = {
        {5, 5, true},
        {juce::int64(1) << 40, intMax, false},
        {-(juce::int64(1) << 40), intMin, false},
        {1e300, intMax, false},
        {-1e300, intMin, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, true},
        {12.9, 12, true},
        {"100000", 100000, false},
        {"-5", -5, false},
        {true, 1, true},
        {juce::var(), 0, false},
        {juce::var(juce::Array<juce::var>{1}), 0, false},
    };
    for (const auto& c : cases)
    {
        // The framework's text of a double casts it to int first, which a NaN must not meet.
        SCOPED_TRACE(c.value.isDouble() ? juce::String(static_cast<double>(c.value)) : c.value.toString());
        EXPECT_EQ(vlm::saturateToInt(c.value), c.saturated);
        EXPECT_EQ(vlm::intInRange(c.value, 0, 127).has_value(), c.inByteRange);
    }
}
