/*
 * Answers whether cloud items are on disk and asks for their downloads, taking the container's
 * path and state from CloudContainerStandIn. URLs are turned into local files first, and those
 * with another scheme are turned away. The blocking wait is built from the single status check and
 * request, repeated until one outcome is reached.
 */
#include "platform/ICloudFiles.h"

#include "platform/CloudContainerStandIn.h"


namespace vlm
{
namespace
{
bool isFileUrl(const juce::URL& item)
{
    return item.getScheme() == "file";
}

bool isCancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}
} // namespace

bool isICloudAvailable(WrapperKind wrapperKind)
{
    const auto container = CloudContainerStandIn::containerFolder();

    if (container == juce::File())
        return false;

    // The application and its extension ask the system for the container;
    // other hosts can only look for its folder on disk.
    if (isApplicationOrExtension(wrapperKind))
        return container.isDirectory();

    // A container without "Documents" counts as missing here until iCloudDocumentsFolder has made
    // that folder.
    return container.getChildFile("Documents").isDirectory();
}

juce::URL iCloudDocumentsFolder()
{
    const auto container = CloudContainerStandIn::containerFolder();

    if (container == juce::File() || !container.isDirectory())
        return {};

    const auto documents = container.getChildFile("Documents");

    // A folder that cannot be made is still handed out; its user finds out.
    if (!documents.isDirectory())
        documents.createDirectory();

    return juce::URL(documents);
}

void iCloudStartDownload(const juce::URL& item)
{
    if (!isFileUrl(item))
        return;

    const auto error = CloudContainerStandIn::requestDownload(item.getLocalFile());

    if (error.isNotEmpty())
        juce::Logger::writeToLog("iCloud error: " + error);
}

bool iCloudIsDownloaded(const juce::URL& item)
{
    if (!isFileUrl(item))
        return false;

    const auto file = item.getLocalFile();

    // This tests whether there is a status, not its value: a cloud item still to be downloaded
    // returns false here and never reaches the size rule.
    if (const auto status = CloudContainerStandIn::downloadStatus(file))
        return *status;

    return file.existsAsFile() && file.getSize() > 12;
}

juce::File iCloudPlaceholderFor(const juce::File& item)
{
    return item.getSiblingFile("." + item.getFileName() + ".icloud");
}

juce::String iCloudItemNameOfPlaceholder(const juce::String& fileName)
{
    if (!fileName.startsWith(".") || !fileName.endsWithIgnoreCase(".icloud"))
        return {};

    // ".song.mid.icloud" has 16 characters, so this takes 1 up to 9: "song.mid". A bare ".icloud"
    // gives an empty text.
    return fileName.substring(1, fileName.length() - 7);
}

bool iCloudWaitForDownload(const juce::URL& item, int timeoutMs, const std::atomic<bool>* cancel)
{
    if (isCancelled(cancel))
        return false;

    if (iCloudIsDownloaded(item))
        return true;

    if (!isFileUrl(item))
        return false;

    const auto file = item.getLocalFile();

    if (!file.exists() && !iCloudPlaceholderFor(file).exists())
        return false;

    iCloudStartDownload(item);

    // Without a download delay the request has already finished, so no sleep is needed.
    if (iCloudIsDownloaded(item))
        return true;

    const auto start = juce::Time::getMillisecondCounter();
    // A negative time-out would turn into a huge unsigned one; as 0 it skips the loop.
    const auto timeout = (juce::uint32)juce::jmax(0, timeoutMs);

    // Time is checked only between sleeps, so 500 ms ends after about 600.
    while (millisecondsBetween(start, juce::Time::getMillisecondCounter()) < timeout)
    {
        if (isCancelled(cancel))
            return false;

        juce::Thread::sleep(200);

        if (isCancelled(cancel))
            return false;

        if (iCloudIsDownloaded(item))
            return true;

        // A download under way is left alone; one dropped by cancelPendingDownloads starts again.
        iCloudStartDownload(item);
    }

    return iCloudIsDownloaded(item);
}
} // namespace vlm
