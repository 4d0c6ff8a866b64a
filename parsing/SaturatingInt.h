#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vlm
{
/** Integer conversions for numbers that come from files: out-of-range values
    stick at the 32-bit limits instead of wrapping or overflowing. */
int saturateToInt(juce::int64 value) noexcept;

/** Truncates toward zero; NaN gives 0. */
int saturateToInt(double value) noexcept;

/** Reads text like C's atoi (leading blanks, an optional sign, decimal digits
    up to the first other character; 0 without digits), saturating. */
int parseLeadingInt(const juce::String& text) noexcept;
/** A value from a parsed document as an int: ints as they are, wider
    integers and doubles saturating (NaN gives 0), booleans 0 or 1, text
    through parseLeadingInt, anything else 0. */
int saturateToInt(const juce::var& value) noexcept;

/** The value as an int when it is a number (or text, as saturateToInt reads
    it) within minimum..maximum; nothing when it is out of that range or no
    number or text at all. */
std::optional<int> intInRange(const juce::var& value, int minimum, int maximum) noexcept;
} // namespace vlm
