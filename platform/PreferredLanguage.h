#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
/** The user's first preferred language as a code such as "ja_JP" or "en",
    without an encoding suffix; empty when the system names none. Read from
    LANGUAGE (a colon-separated list), else LC_ALL, LC_MESSAGES or LANG: on
    Linux the framework's own user language is a language name, not a code. */
juce::String preferredLanguage();

/** Whether a language code names Japanese: it begins with "ja" in any case. */
bool isJapanese(const juce::String& languageCode);
} // namespace vlm
