#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vlm
{
/** Stands in for the operating system's cloud document service on platforms
    that have none. The ubiquity container is an ordinary folder, and the
    cloud itself is a second folder, the remote store, that mirrors the
    container's layout. An item that is not downloaded yet is represented in
    the container by its placeholder (a full stop, the item's name and
    ".icloud"); a download copies the item's bytes from the remote store into
    the container and removes the placeholder.

    Settings, read from the environment at every use:
    - VLM_ICLOUD_CONTAINER: the container folder, or "unavailable". Default:
      "Mobile Documents/<containerFolderName>" in the user data folder. The
      container is available only while this folder exists.
    - VLM_ICLOUD_REMOTE: the remote store. Default: the container's path
      followed by ".remote".
    - VLM_ICLOUD_DOWNLOAD_DELAY_MS: how long a download takes, counted from
      its first request (default 0: the request completes it at once).

    Inside the container, an item whose file exists with at least one byte
    counts as downloaded; a placeholder, or an empty file (an item whose data
    was evicted), counts as not downloaded. Files outside the container are
    not cloud items.

    Downloads with a delay complete on one background thread of this class;
    the functions themselves may be called from any thread. */
class CloudContainerStandIn
{
public:
    /** The identifier the application's container is known by. */
    static constexpr const char* containerIdentifier = "iCloud.com.velmora.VELMORA";

    /** The container's folder name: the identifier with full stops as tildes. */
    static juce::String containerFolderName();

    /** The configured container folder whether it exists or not; empty when
        the settings make the container unavailable. */
    static juce::File containerFolder();

    /** The folder that holds the cloud's copy of every item. */
    static juce::File remoteStoreFolder();

    static int downloadDelayMs();

    /** Whether the file lies inside the container folder. */
    static bool isInsideContainer(const juce::File& item);

    /** The cloud's view of an item: true when downloaded, false when not,
        nothing when the item is not a cloud item (outside the container, or
        neither file nor placeholder exists). */
    static std::optional<bool> downloadStatus(const juce::File& item);

    /** Asks for the item's download. Returns an error text when the request
        is refused (not a cloud item, nothing in the remote store), else an
        empty text; an item already downloaded or under way is left alone. */
    static juce::String requestDownload(const juce::File& item);

    /** Forgets downloads that have not completed yet; their placeholders stay. */
    static void cancelPendingDownloads();
};
} // namespace vlm
