#pragma once

#include "platform/WrapperKind.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace vlm
{
/** Access to the application's iCloud container. Items are file URLs; any
    other URL, the empty one included, is an item that is not available. The
    functions keep no state and may be called from any thread; failures come
    back as false or an empty URL. On this platform the container is the
    folder stand-in of CloudContainerStandIn. */

/** Whether the container can be used by a processor in this kind of host. */
bool isICloudAvailable(WrapperKind wrapperKind);

/** The container's "Documents" folder (created when missing), or an empty
    URL when there is no container. */
juce::URL iCloudDocumentsFolder();

/** Asks for the item to be downloaded. A refused request is only logged. */
void iCloudStartDownload(const juce::URL& item);

/** Whether the item is downloaded. Outside the container: whether its file
    exists and is larger than 12 bytes. */
bool iCloudIsDownloaded(const juce::URL& item);

/** Requests the item's download and polls every 200 ms until it is
    downloaded (true), the time-out passes, or the cancel flag (may be null)
    is set (false). Meant for worker threads. */
bool iCloudWaitForDownload(const juce::URL& item, int timeoutMs, const std::atomic<bool>* cancel);

/** The placeholder that stands in an item's place while iCloud has not
    downloaded it: a full stop, the item's name and ".icloud". */
juce::File iCloudPlaceholderFor(const juce::File& item);

/** The name of the item a placeholder stands for, or an empty text when the
    name is not a placeholder's. */
juce::String iCloudItemNameOfPlaceholder(const juce::String& fileName);

/** Milliseconds from start to now on juce::Time::getMillisecondCounter,
    right across the counter's wrap after 49.7 days. */
inline juce::uint32 millisecondsBetween(juce::uint32 start, juce::uint32 now) noexcept
{
    return now - start;
}
} // namespace vlm
