#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** Downloads URLs into files on a worker thread, and lets another thread end
    the download under way at any moment, also while it waits for the network
    to answer: the framework's stream gives up at once when cancelled, where
    a flag that the worker tested between reads would wait for the next
    bytes, perhaps for ever. Once stopped, it starts no download again. */
class ZefCancellableDownload
{
public:
    /** Writes the body of the URL's answer into the file (replacing it).
        The number of bytes written, or -1 when the request failed, the
        server answered with an error, or the download was stopped. */
    juce::int64 downloadTo(const juce::URL& url, const juce::File& file);

    /** Ends the download under way and every later one. Any thread. */
    void stop();

private:
    std::mutex lock;
    juce::WebInputStream* active = nullptr; // guarded by lock
    bool stopped = false;                   // guarded by lock
};
