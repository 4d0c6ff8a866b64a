#include "processor/updatecheck/ReleaseRequestWorkers.h"

#include <algorithm>

namespace vlm::updatecheck
{
JUCE_IMPLEMENT_SINGLETON(ReleaseRequestWorkers)

thread_local ReleaseRequestWorkers::OpenRequests* ReleaseRequestWorkers::currentRequests = nullptr;

ReleaseRequestWorkers::~ReleaseRequestWorkers()
{
    {
        const std::lock_guard<std::mutex> guard(requests->lock);
        requests->shuttingDown = true;
    }
    // Cancelling a request that is still looking its server's name up waits
    // for that lookup to end (the network library joins its resolver), for
    // seconds when the name server does not answer: the cancels run on a
    // thread of their own. They hold the list's lock, which a request takes
    // before its stream goes.
    vlm::WorkerPool::runDetached(
        [shared = requests]
        {
            const std::lock_guard<std::mutex> guard(shared->lock);
            for (auto* stream : shared->streams)
                stream->cancel();
        });
    // A request has nothing to save: the quit does not wait for it, and it
    // ends by itself, its posts dropped.
    workers.stop(quitWaitMs);
    clearSingletonInstance();
}

bool ReleaseRequestWorkers::start(std::function<void()> body)
{
    return workers.addJob(
        [shared = requests, body = std::move(body)]
        {
            currentRequests = shared.get();
            body();
            currentRequests = nullptr;
        });
}

bool ReleaseRequestWorkers::isBusy() const
{
    return !workers.isIdle();
}

bool ReleaseRequestWorkers::track(juce::WebInputStream& stream)
{
    auto* shared = currentRequests;
    if (shared == nullptr)
        return false;
    const std::lock_guard<std::mutex> guard(shared->lock);
    if (shared->shuttingDown)
        return false;
    shared->streams.push_back(&stream);
    return true;
}

void ReleaseRequestWorkers::untrack(juce::WebInputStream& stream)
{
    if (auto* shared = currentRequests)
    {
        const std::lock_guard<std::mutex> guard(shared->lock);
        auto& streams = shared->streams;
        streams.erase(std::remove(streams.begin(), streams.end(), &stream), streams.end());
    }
}
} // namespace vlm::updatecheck
