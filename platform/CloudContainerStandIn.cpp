#include "platform/CloudContainerStandIn.h"

#include "platform/ICloudFiles.h"
#include "platform/KeepBinaryLoaded.h"
#include "platform/PlatformFolders.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vlm
{
namespace
{
juce::String environment(const char* name)
{
    return juce::SystemStats::getEnvironmentVariable(name, {}).trim();
}

/** Copies the item's bytes from the remote store into the container through
    a temporary file, so a reader never sees half an item, then removes the
    placeholder. Returns an error text, or an empty text on success. */
juce::String performDownload(const juce::File& item, const juce::File& remote)
{
    if (!remote.existsAsFile())
        return "The file \"" + item.getFileName() + "\" is no longer in iCloud.";

    juce::TemporaryFile temporary(item, juce::TemporaryFile::useHiddenFile);

    if (!remote.copyFileTo(temporary.getFile()) || !temporary.overwriteTargetFileWithTemporary())
        return "The file \"" + item.getFileName() + "\" could not be downloaded.";

    iCloudPlaceholderFor(item).deleteFile();
    return {};
}

/** Completes delayed downloads when they are due, on one thread of its own.

    Never destroyed, and its thread never stopped: a worker left running at
    the end of the process (vlm::WorkerPool) may still ask for a download
    after the exit has destroyed the static objects. The thread waits for
    work and ends with the process; it keeps a plug-in's binary loaded, since
    it runs past the plug-in's unloading. */
class DownloadScheduler
{
public:
    static DownloadScheduler& instance()
    {
        static auto* const scheduler = new DownloadScheduler();
        return *scheduler;
    }

    void schedule(const juce::File& item, const juce::File& remote, int delayMs)
    {
        const std::lock_guard<std::mutex> lock(mutex);

        for (const auto& download : pending)
            if (download.item == item)
                return;

        pending.push_back({item, remote, Clock::now() + std::chrono::milliseconds(delayMs)});

        if (!worker.joinable())
        {
            keepBinaryLoaded();
            worker = std::thread([this] { run(); });
        }

        wake.notify_all();
    }

    void cancelAll()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pending.clear();
    }

private:
    using Clock = std::chrono::steady_clock;

    struct PendingDownload
    {
        juce::File item, remote;
        Clock::time_point due;
    };

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);

        for (;;)
        {
            if (pending.empty())
            {
                wake.wait(lock);
                continue;
            }

            auto next = std::min_element(pending.begin(), pending.end(),
                                         [](const auto& a, const auto& b) { return a.due < b.due; });

            if (next->due > Clock::now())
            {
                // A copy: while this thread waits, a schedule or a cancel may
                // move or free the element, and the wait reads its time again
                // when it wakes.
                const auto due = next->due;
                wake.wait_until(lock, due);
                continue;
            }

            const auto download = *next;
            pending.erase(next);

            lock.unlock();
            const auto error = performDownload(download.item, download.remote);
            if (error.isNotEmpty())
                juce::Logger::writeToLog("iCloud error: " + error);
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<PendingDownload> pending;
    std::thread worker;
};
} // namespace

juce::String CloudContainerStandIn::containerFolderName()
{
    return juce::String(containerIdentifier).replaceCharacter('.', '~');
}

juce::File CloudContainerStandIn::containerFolder()
{
    const auto configured = environment("VLM_ICLOUD_CONTAINER");

    if (configured.equalsIgnoreCase("unavailable"))
        return {};

    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);

    return PlatformFolders::userDataFolder()
        .getChildFile("Mobile Documents")
        .getChildFile(containerFolderName());
}

juce::File CloudContainerStandIn::remoteStoreFolder()
{
    const auto configured = environment("VLM_ICLOUD_REMOTE");

    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);

    const auto container = containerFolder();
    return container == juce::File() ? juce::File() : juce::File(container.getFullPathName() + ".remote");
}

int CloudContainerStandIn::downloadDelayMs()
{
    return juce::jmax(0, environment("VLM_ICLOUD_DOWNLOAD_DELAY_MS").getIntValue());
}

bool CloudContainerStandIn::isInsideContainer(const juce::File& item)
{
    const auto container = containerFolder();
    return container != juce::File() && container.isDirectory() && item.isAChildOf(container);
}

std::optional<bool> CloudContainerStandIn::downloadStatus(const juce::File& item)
{
    if (!isInsideContainer(item))
        return std::nullopt;

    if (item.existsAsFile())
        return item.getSize() > 0;

    if (item.isDirectory())
        return true;

    if (iCloudPlaceholderFor(item).existsAsFile())
        return false;

    return std::nullopt;
}

juce::String CloudContainerStandIn::requestDownload(const juce::File& item)
{
    const auto status = downloadStatus(item);

    if (!status.has_value())
        return "The file \"" + item.getFileName() + "\" is not an iCloud item.";

    if (*status)
        return {};

    const auto remote = remoteStoreFolder().getChildFile(item.getRelativePathFrom(containerFolder()));

    if (!remote.existsAsFile())
        return "The file \"" + item.getFileName() + "\" could not be found in iCloud.";

    const auto delayMs = downloadDelayMs();

    if (delayMs == 0)
        return performDownload(item, remote);

    DownloadScheduler::instance().schedule(item, remote, delayMs);
    return {};
}

void CloudContainerStandIn::cancelPendingDownloads()
{
    DownloadScheduler::instance().cancelAll();
}
} // namespace vlm
