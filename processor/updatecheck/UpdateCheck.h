#pragma once

#include "parsing/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vlm::updatecheck
{
/** Asks the maker's web service in the background whether a newer release
    than installedVersion exists, and offers it over the editor. The
    processor calls it once, for its first editor. Message thread. */
void maybeStartUpdateCheck(juce::Component& editor, juce::String productId, juce::String installedVersion);

/** "VELMORAUpdateCheck.settings" in the data folder's "VELMORA" folder, or
    nothing when that folder cannot be made. Keys are compared without
    letter case; every change is saved at once. */
std::unique_ptr<vlm::SettingsStore> openSettingsFile();

/** Whether the update dialog was shown less than 24 hours ago. A prompt time
    in the future (a clock set back), 0 or text that is not a number never
    counts, and neither does a missing file. */
bool wasPromptedRecently(const juce::PropertySet* settings);

namespace detail
{
struct ReleaseInfo
{
    juce::String latestVersion, productPageUrl, downloadPageUrl;
};

/** Offers a newer release in a dialog over the editor, unless the user
    turned the check off, skipped that version or was asked within a day.
    Message thread; the worker posts it. */
void showUpdateDialog(juce::Component& editor, ReleaseInfo release, juce::String installedVersion);
} // namespace detail
} // namespace vlm::updatecheck
