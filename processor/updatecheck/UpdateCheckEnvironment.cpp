/*
 * Supplies what the update check takes from its surroundings: the service address, the time and
 * the browser. The clock and the browser are looked up at each call, so a test's replacement takes
 * effect from the next call on.
 */
#include "processor/updatecheck/UpdateCheckEnvironment.h"

#include "platform/WebBrowser.h"

// The build settings (processor/CMakeLists.txt) give these.
#ifndef VLM_RELEASE_CHANNEL
#define VLM_RELEASE_CHANNEL "beta"
#endif
#ifndef VLM_UPDATE_SERVICE_DEV
#define VLM_UPDATE_SERVICE_DEV "https://dev.api.velmora.example"
#endif
#ifndef VLM_UPDATE_SERVICE_BETA
#define VLM_UPDATE_SERVICE_BETA "https://beta.api.velmora.example"
#endif
#ifndef VLM_UPDATE_SERVICE_RELEASE
#define VLM_UPDATE_SERVICE_RELEASE "https://api.velmora.example"
#endif

namespace vlm::updatecheck
{
namespace
{
// Returns a reference to one static object, so that setClock assigns the very function
// currentTimeMs reads. No lock guards it.
std::function<juce::int64()>& replacedClock()
{
    static std::function<juce::int64()> clock;
    return clock;
}

std::function<void(const juce::URL&)>& replacedBrowser()
{
    static std::function<void(const juce::URL&)> browser;
    return browser;
}
} // namespace

juce::String serviceBaseAddress()
{
    // Read at run time and ahead of the build's channel; releaseAddress drops trailing slashes
    // later.
    const auto overridden = juce::SystemStats::getEnvironmentVariable("VLM_UPDATE_CHECK_BASE_URL", {});
    if (overridden.isNotEmpty())
        return overridden;

    const juce::String channel(VLM_RELEASE_CHANNEL);
    if (channel == "dev")
        return VLM_UPDATE_SERVICE_DEV;
    if (channel == "beta")
        return VLM_UPDATE_SERVICE_BETA;
    // Every other channel text ends here, even "Beta", because the comparison is case-sensitive.
    return VLM_UPDATE_SERVICE_RELEASE;
}

juce::int64 currentTimeMs()
{
    if (auto& clock = replacedClock())
        return clock();
    return juce::Time::currentTimeMillis();
}

void openInBrowser(const juce::URL& page)
{
    if (auto& browser = replacedBrowser())
        browser(page);
    else
        vlm::openInWebBrowser(page.toString(true));
}

namespace testhooks
{
void setClock(std::function<juce::int64()> clock)
{
    replacedClock() = std::move(clock);
}

void setBrowser(std::function<void(const juce::URL&)> browser)
{
    replacedBrowser() = std::move(browser);
}
} // namespace testhooks
} // namespace vlm::updatecheck
