#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** Reads one JSON document into a juce::var.

    Objects become DynamicObjects (a later member with the same name replaces
    an earlier one; members with an empty name are dropped, a var cannot hold
    them), arrays become var arrays, null becomes a void var. Integers that fit
    32 bits become int, wider ones int64, saturating at the int64 limits;
    numbers with a fraction or an exponent become double (an overflowing
    exponent gives an infinity).

    The grammar is strict JSON, except that control characters inside strings
    are taken as they stand, and that the escape \a stands for BEL (U+0007):
    the framework's JSON writer (juce::JSON::toString) writes BEL so, and
    whatever that writer writes must read back. A \u escape of a surrogate
    without its other half (valid JSON that no text can hold) reads as
    U+FFFD. Text after the value, nesting
    deeper than maxJsonDepth and any syntax error fail with a message that
    names the line and column. On failure result is left void. */
juce::Result readJson(const juce::String& text, juce::var& result);

constexpr int maxJsonDepth = 200;
} // namespace vlm
