#include "processor/updatecheck/ReleaseRequest.h"

#include "parsing/JsonReader.h"
#include "parsing/SaturatingInt.h"
#include "platform/WebBrowser.h"
#include "platform/WorkerMessages.h"
#include "processor/updatecheck/ReleaseRequestWorkers.h"

namespace vlm::updatecheck::detail
{
namespace
{
/** The reply's text, or nothing when the request fails, answers with a
    status outside 200 to 299 or sends more than maxReplyBytes. */
std::optional<juce::String> requestReply(const juce::URL& address)
{
    juce::WebInputStream stream(address, false);
    stream.withConnectionTimeout(requestTimeoutMs);
    if (!ReleaseRequestWorkers::track(stream))
        return std::nullopt;

    std::optional<juce::String> reply;
    if (stream.connect(nullptr) && stream.getStatusCode() >= 200 && stream.getStatusCode() <= 299)
    {
        juce::MemoryOutputStream body;
        char buffer[8192];
        bool tooLong = false;
        for (;;)
        {
            const int read = stream.read(buffer, (int)sizeof(buffer));
            if (read <= 0)
                break;
            if (body.getDataSize() + (size_t)read > maxReplyBytes)
            {
                tooLong = true;
                break;
            }
            body.write(buffer, (size_t)read);
        }
        // A read that stopped before the end (a dropped connection, a
        // time-out) is a failed request too.
        if (!tooLong && stream.isExhausted() && !stream.isError())
            reply = body.toString();
    }
    ReleaseRequestWorkers::untrack(stream);
    return reply;
}

juce::String textOf(const juce::var& object, const char* key)
{
    const auto text = object.getProperty(key, {}).toString();
    return text == "null" ? juce::String() : text;
}
} // namespace

juce::URL releaseAddress(juce::String baseAddress, const juce::String& productId)
{
    while (baseAddress.endsWithChar('/'))
        baseAddress = baseAddress.dropLastCharacters(1);
    return juce::URL(baseAddress + "/products/" + productId + "/release");
}

std::optional<ReleaseInfo> parseReleaseReply(const juce::String& body)
{
    juce::var reply;
    if (vlm::readJson(body, reply).failed() || !reply.isObject())
        return std::nullopt;

    ReleaseInfo release;
    release.productPageUrl = webAddressOrEmpty(textOf(reply, "productPageUrl"));
    release.downloadPageUrl = webAddressOrEmpty(textOf(reply, "downloadPageUrl"));

    // The reply lists its releases per platform; the service names ours "mac".
    juce::var version = reply;
    for (const auto* key : {"latest", "mac"})
        version = version.isObject() ? version.getProperty(key, {}) : juce::var();
    release.latestVersion = version.isObject() ? version.getProperty("version", {}).toString() : juce::String();

    if (release.latestVersion.isEmpty())
        return std::nullopt;
    return release;
}

bool isNewerVersion(const juce::String& installed, const juce::String& latest)
{
    const auto installedParts = juce::StringArray::fromTokens(installed, ".", "");
    const auto latestParts = juce::StringArray::fromTokens(latest, ".", "");
    const int count = juce::jmax(installedParts.size(), latestParts.size());

    for (int i = 0; i < count; ++i)
    {
        // Saturating: a part of thirty digits is large, not garbage.
        const int mine = vlm::parseLeadingInt(installedParts[i]);
        const int theirs = vlm::parseLeadingInt(latestParts[i]);
        if (mine != theirs)
            return theirs > mine;
    }
    return false;
}

juce::String webAddressOrEmpty(const juce::String& text)
{
    return vlm::isWebPageAddress(text) ? text : juce::String();
}

void fetchLatestRelease(juce::Component::SafePointer<juce::Component> editor, juce::String baseAddress,
                        juce::String productId, juce::String installedVersion)
{
    const auto reply = requestReply(releaseAddress(std::move(baseAddress), productId));
    if (!reply)
        return;

    // Read on the message thread: its names go through the framework's
    // process-wide string pool, which a request left running at the quit
    // would find destroyed once the process ends; the post is dropped then.
    vlm::WorkerMessages::post(
        [editor, reply = *reply, installedVersion]
        {
            const auto release = parseReleaseReply(reply);
            if (!release || !isNewerVersion(installedVersion, release->latestVersion))
                return;
            if (auto* shown = editor.getComponent())
                showUpdateDialog(*shown, *release, installedVersion);
        });
}
} // namespace vlm::updatecheck::detail
