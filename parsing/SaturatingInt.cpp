/*
 * Converts wide integers, doubles, text and parsed values to int by clamping at the int limits.
 * The var overload picks a conversion by the type held, and the text and int64 paths end in the
 * same clamp; intInRange adds a type check and a range check on top.
 */
#include "parsing/SaturatingInt.h"

#include <cmath>
#include <limits>

namespace vlm
{
namespace
{
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto intMax = std::numeric_limits<int>::max();

bool isCBlank(juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

int saturateToInt(juce::int64 value) noexcept
{
    return value < intMin ? intMin : value > intMax ? intMax : (int)value;
}

int saturateToInt(double value) noexcept
{
    if (std::isnan(value))
        return 0;

    const auto truncated = std::trunc(value);
    // The limits are compared as doubles before the cast, since casting a double outside int's
    // range is undefined. This also catches both infinities.
    return truncated <= (double)intMin ? intMin : truncated >= (double)intMax ? intMax : (int)truncated;
}

int parseLeadingInt(const juce::String& text) noexcept
{
    auto p = text.getCharPointer();

    while (isCBlank(*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    juce::int64 magnitude = 0;
    // Growth stops above 2^31, so magnitude stays below about 2.2e10 and cannot overflow. Further
    // digits are passed over.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= (juce::int64)intMax + 1)
            magnitude = magnitude * 10 + (*p - '0');

    return saturateToInt(negative ? -magnitude : magnitude);
}

int saturateToInt(const juce::var& value) noexcept
{
    if (value.isInt() || value.isBool())
        return static_cast<int>(value);
    if (value.isInt64())
        return saturateToInt(static_cast<juce::int64>(value));
    if (value.isDouble())
        return saturateToInt(static_cast<double>(value));
    if (value.isString())
        return parseLeadingInt(value.toString());
    return 0;
}

std::optional<int> intInRange(const juce::var& value, int minimum, int maximum) noexcept
{
    // saturateToInt gives 0 for other types, which would pass as a real 0 whenever the range
    // includes it.
    if (!(value.isInt() || value.isInt64() || value.isDouble() || value.isBool() || value.isString()))
        return std::nullopt;
    const auto converted = saturateToInt(value);
    if (converted < minimum || converted > maximum)
        return std::nullopt;
    return converted;
}
} // namespace vlm
