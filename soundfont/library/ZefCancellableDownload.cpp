/*
 * Fetches a URL into a file on one thread while another may interrupt it; the two threads meet
 * only at the stream pointer and the stop flag.
 */
#include "soundfont/library/ZefCancellableDownload.h"

juce::int64 ZefCancellableDownload::downloadTo(const juce::URL& url, const juce::File& file)
{
    juce::WebInputStream stream(url, false);
    stream.withNumRedirectsToFollow(5);

    {
        // The check and the registration share one lock, so a stop() comes either before, and
        // nothing connects, or after, and finds the stream to cancel.
        const std::lock_guard<std::mutex> guard(lock);

        if (stopped)
            return -1;

        active = &stream;
    }

    // The stream is never cancelled after it is gone.
    const auto detach = [this]
    {
        const std::lock_guard<std::mutex> guard(lock);
        active = nullptr;
        return stopped;
    };

    if (!stream.connect(nullptr) || stream.isError() || stream.getStatusCode() >= 400)
    {
        detach();
        return -1;
    }

    juce::int64 written = 0;
    {
        juce::FileOutputStream out(file);

        if (out.openedOk() && out.truncate().wasOk())
            written = out.writeFromInputStream(stream, -1);
        else
            written = -1;
    }

    // A stop during the copy gives -1 even when bytes were written; they stay in the file.
    const bool wasStopped = detach();
    return wasStopped || stream.isError() ? -1 : written;
}

void ZefCancellableDownload::stop()
{
    const std::lock_guard<std::mutex> guard(lock);
    stopped = true;

    if (active != nullptr)
        active->cancel();
}
