#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** Text from bytes read out of a file, a state or a message, which may hold
    anything: the bytes up to the first zero byte (or all of them), as UTF-8
    when they are well-formed UTF-8, else with every byte taken as a Latin-1
    character (nothing valid is lost, nothing invalid is guessed at). Never
    asserts, never reads outside the bytes, and takes time in proportion to
    their number. */
juce::String textFromUntrustedBytes(const void* data, size_t size);

/** Whether the bytes are well-formed UTF-8: no sequence cut short, no
    overlong forms, no surrogates, nothing above U+10FFFF. Zero bytes count
    as characters. */
bool isWellFormedUtf8(const void* data, size_t size) noexcept;

/** The text with every character Unicode does not have as U+FFFD: the
    surrogate halves and code points beyond U+10FFFF that a juce::String
    makes of invalid UTF-8 (a file or device name), which XML cannot hold. */
juce::String withInvalidCharactersReplaced(const juce::String& text);
} // namespace vlm
