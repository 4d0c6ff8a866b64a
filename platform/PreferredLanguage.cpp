/*
 * Takes the language code from the first environment variable that names one, and tests codes for
 * Japanese.
 */
#include "platform/PreferredLanguage.h"

namespace vlm
{
juce::String preferredLanguage()
{
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const auto value = juce::SystemStats::getEnvironmentVariable(variable, {});
        // "ja_JP.UTF-8:en" becomes "ja_JP.UTF-8", then "ja_JP". Later list entries are not tried:
        // "C:ja" moves on to the next variable.
        const auto first = value.upToFirstOccurrenceOf(":", false, false).trim();
        // "C" and "POSIX" name no language.
        const auto code = first.upToFirstOccurrenceOf(".", false, false).upToFirstOccurrenceOf("@", false, false);
        if (code.isNotEmpty() && code != "C" && code != "POSIX")
            return code;
    }
    return {};
}

bool isJapanese(const juce::String& languageCode)
{
    return languageCode.startsWithIgnoreCase("ja");
}
} // namespace vlm
