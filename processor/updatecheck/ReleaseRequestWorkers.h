#pragma once

#include "platform/WorkerPool.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vlm::updatecheck
{
/** Runs the release requests on worker threads that nothing waits for. They
    end by themselves after the request; at shutdown (the application
    quitting, or the last plug-in instance unloading the library) their open
    requests are cancelled, apart from the quit, and the quit goes on at
    once: a request is never killed, it is left to end by itself
    (vlm::WorkerPool) and opens no request any more; its posts go through
    vlm::WorkerMessages. */
class ReleaseRequestWorkers : private juce::DeletedAtShutdown
{
public:
    /** How long a quit waits for the requests under way: not at all, a
        request has nothing to save. */
    static constexpr int quitWaitMs = 0;

    ~ReleaseRequestWorkers() override;

    JUCE_DECLARE_SINGLETON(ReleaseRequestWorkers, false)

    /** Starts body on a worker; false when it will not run. */
    bool start(std::function<void()> body);

    /** Whether a request is still under way. Message thread. */
    bool isBusy() const;

    /** On a request's worker: registers its open stream so that shutdown
        can cancel it. False (the stream must not be used) once shutting
        down, or on any other thread. */
    static bool track(juce::WebInputStream& stream);
    static void untrack(juce::WebInputStream& stream);

private:
    /** What the requests share with the workers: a request outlives them. */
    struct OpenRequests
    {
        std::mutex lock;
        std::vector<juce::WebInputStream*> streams; // guarded by lock
        bool shuttingDown = false;                  // guarded by lock
    };

    ReleaseRequestWorkers() = default;

    /** The requests of the worker's own body, which its job holds. */
    static thread_local OpenRequests* currentRequests;

    const std::shared_ptr<OpenRequests> requests = std::make_shared<OpenRequests>();
    vlm::WorkerPool workers{"VLM release req", 4, quitWaitMs};
};
} // namespace vlm::updatecheck
