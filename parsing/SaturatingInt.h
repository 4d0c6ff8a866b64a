#pragma once

#include <juce_core/juce_core.h>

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
} // namespace vlm
