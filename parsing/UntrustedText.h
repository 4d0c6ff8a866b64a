#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** Text from bytes read out of a file, a state or a message, which may hold
    anything: the bytes up to the first zero byte (or all of them), as UTF-8
    when they are valid UTF-8, else with every byte taken as a Latin-1
    character (nothing valid is lost, nothing invalid is guessed at). Never asserts and never reads outside the bytes. */
juce::String textFromUntrustedBytes(const void* data, size_t size);
} // namespace vlm
