/*
 * Decides whether a release request is worth making, and later whether its answer is worth a
 * dialog. maybeStartUpdateCheck consults the settings file and hands the request to a worker; a
 * newer release comes back on the message thread to showUpdateDialog, which consults the file
 * again because it may have changed while the request ran. The opt-out, the skipped version and
 * the last prompt time live in that file alone, and it is opened afresh for each step.
 */
#include "processor/updatecheck/UpdateCheck.h"

#include "platform/PlatformFolders.h"
#include "processor/updatecheck/ReleaseRequest.h"
#include "processor/updatecheck/ReleaseRequestWorkers.h"
#include "processor/updatecheck/UpdateCheckEnvironment.h"
#include "ui/toolkit/Q7AlertComponent.h"

namespace vlm::updatecheck
{
namespace
{
constexpr juce::int64 dayMs = 24 * 60 * 60 * 1000;
const char* const disabledKey = "updateCheckDisabled";
const char* const skippedKey = "skippedUpdateVersion";
const char* const lastPromptKey = "lastUpdatePromptMs";

void recordPrompt(vlm::SettingsStore& settings)
{
    // Written as plain decimal digits, the one form wasPromptedRecently accepts.
    settings.setValue(lastPromptKey, juce::String(currentTimeMs()));
    settings.saveIfNeeded();
}
} // namespace

std::unique_ptr<vlm::SettingsStore> openSettingsFile()
{
    auto folder = vlm::PlatformFolders::applicationGroupContainer();
    if (folder == juce::File() || !folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    folder = folder.getChildFile("VELMORA");
    // Callers take a null store as "no settings": the check still runs and the dialog still shows,
    // but nothing is remembered.
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return nullptr;

    // Opened on the explicit file: the framework's own choice on Linux would
    // be a hidden folder in the home folder.
    vlm::SettingsStore::Options options;
    options.ignoreCaseOfKeyNames = true;
    options.millisecondsBeforeSaving = 0;
    return std::make_unique<vlm::SettingsStore>(folder.getChildFile("VELMORAUpdateCheck.settings"), options);
}

bool wasPromptedRecently(const juce::PropertySet* settings)
{
    if (settings == nullptr)
        return false;
    const auto text = settings->getValue(lastPromptKey).trim();
    // Digits only, so a minus sign is refused along with other text.
    if (text.isEmpty() || !text.containsOnly("0123456789"))
        return false;
    const auto prompted = text.getLargeIntValue();
    if (prompted < 1)
        return false;
    const auto elapsed = currentTimeMs() - prompted;
    // With dayMs at 86,400,000, an elapsed 86,399,999 still counts as recent and 86,400,000 no
    // longer does.
    return elapsed >= 0 && elapsed < dayMs;
}

void maybeStartUpdateCheck(juce::Component& editor, juce::String productId, juce::String installedVersion)
{
    const auto baseAddress = serviceBaseAddress();

    const auto settings = openSettingsFile();
    if (settings != nullptr && settings->getBoolValue(disabledKey, false))
        return;
    // The skipped version cannot be tested yet, since the latest one is known only from the reply;
    // showUpdateDialog does that.
    if (wasPromptedRecently(settings.get()))
        return;

    juce::Component::SafePointer<juce::Component> target(&editor);
    // A thread that does not start only means no check this time.
    ReleaseRequestWorkers::getInstance()->start(
        [target, baseAddress, productId, installedVersion]
        { detail::fetchLatestRelease(target, baseAddress, productId, installedVersion); });
}

namespace detail
{
void showUpdateDialog(juce::Component& editor, ReleaseInfo release, juce::String installedVersion)
{
    const auto settings = openSettingsFile();
    if (settings != nullptr)
    {
        if (settings->getBoolValue(disabledKey, false) || settings->getValue(skippedKey) == release.latestVersion)
            return;
        if (wasPromptedRecently(settings.get()))
            return;
        // Recorded before the dialog opens, so a second reply arriving while it is up finds a
        // recent prompt and stays quiet.
        recordPrompt(*settings);
    }

    const auto page = release.productPageUrl.isNotEmpty() ? release.productPageUrl : release.downloadPageUrl;
    const auto message = "A newer version of VELMORA is available.\n\nInstalled: " + installedVersion +
                         "\nLatest: " + release.latestVersion;

    new q7juce::Q7AlertComponent(
        &editor, "Update Available", message, {"Download", "Skip this version", "Close"}, 3, false,
        [page, latest = release.latestVersion](int result)
        {
            // Opened again because the captures hold no store. Results follow the button order: 1
            // downloads, 2 skips, and each answer restarts the day.
            if (const auto reopened = openSettingsFile())
            {
                if (result == 2)
                    reopened->setValue(skippedKey, latest);
                recordPrompt(*reopened);
            }
            if (result == 1 && page.isNotEmpty())
                openInBrowser(juce::URL(page));
        });
}
} // namespace detail
} // namespace vlm::updatecheck
