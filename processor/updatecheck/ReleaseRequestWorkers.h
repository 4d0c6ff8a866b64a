#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <vector>

namespace vlm::updatecheck
{
/** Runs the release requests, each on a thread of its own that nothing waits
    for. They end by themselves after the request; only at shutdown (the
    application quitting, or the last plug-in instance unloading the library)
    are their open requests cancelled and the threads waited for, so none
    outlives the code it runs. */
class ReleaseRequestWorkers : private juce::DeletedAtShutdown
{
public:
    ~ReleaseRequestWorkers() override;

    JUCE_DECLARE_SINGLETON(ReleaseRequestWorkers, false)

    /** Starts body on a new thread; false when the thread could not start. */
    bool start(std::function<void()> body);

    /** Whether a request is still under way. Message thread. */
    bool isBusy() const;

    /** Requests register their open streams so that shutdown can cancel
        them. A stream is opened only while not shutting down. */
    bool track(juce::WebInputStream& stream);
    void untrack(juce::WebInputStream& stream);

private:
    ReleaseRequestWorkers() = default;

    std::mutex lock;
    std::vector<juce::WebInputStream*> openStreams;
    bool shuttingDown = false;
    juce::OwnedArray<juce::Thread> threads;
};
} // namespace vlm::updatecheck
