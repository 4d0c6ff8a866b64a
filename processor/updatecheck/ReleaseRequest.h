#pragma once

#include "processor/updatecheck/UpdateCheck.h"

#include <optional>

namespace vlm::updatecheck::detail
{
/** The longest reply the release service may send; a longer one fails the
    request rather than filling memory. */
constexpr size_t maxReplyBytes = 1024 * 1024;
constexpr int requestTimeoutMs = 8000;

/** The base address without trailing "/" + "/products/" + id + "/release". */
juce::URL releaseAddress(juce::String baseAddress, const juce::String& productId);

/** The service's reply: a JSON object naming latest → mac → version, and the
    release's pages. Nothing when the reply is not such an object. */
std::optional<ReleaseInfo> parseReleaseReply(const juce::String& body);

/** Whether latest names a later release than installed, compared part by part
    at the dots (a missing part counts 0, so 1.0.39.0 equals 1.0.39). */
bool isNewerVersion(const juce::String& installed, const juce::String& latest);

/** The text when it is an http or https address, else empty: the reply comes
    from outside, and only web pages go to the browser. */
juce::String webAddressOrEmpty(const juce::String& text);

/** The worker's body: asks the service and posts its reply to the message
    thread, which reads it and, for a newer release, shows the dialog. It
    touches no view; the editor may be gone by the time the post runs. */
void fetchLatestRelease(juce::Component::SafePointer<juce::Component> editor, juce::String baseAddress,
                        juce::String productId, juce::String installedVersion);
} // namespace vlm::updatecheck::detail
