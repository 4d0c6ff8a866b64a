#include "processor/updatecheck/ReleaseRequestWorkers.h"

namespace vlm::updatecheck
{
namespace
{
class RequestThread : public juce::Thread
{
public:
    explicit RequestThread(std::function<void()> toRun)
        : juce::Thread("VELMORA release request"), body(std::move(toRun))
    {
    }

    void run() override { body(); }

private:
    std::function<void()> body;
};
} // namespace

JUCE_IMPLEMENT_SINGLETON(ReleaseRequestWorkers)

ReleaseRequestWorkers::~ReleaseRequestWorkers()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        shuttingDown = true;
        for (auto* stream : openStreams)
            stream->cancel();
    }
    // A cancelled request ends at once; the bound only keeps a stuck network
    // library from hanging the quit for good.
    for (auto* thread : threads)
        thread->stopThread(10000);
    clearSingletonInstance();
}

bool ReleaseRequestWorkers::start(std::function<void()> body)
{
    for (int i = threads.size(); --i >= 0;)
        if (!threads[i]->isThreadRunning())
            threads.remove(i);

    auto thread = std::make_unique<RequestThread>(std::move(body));
    if (!thread->startThread())
        return false;
    threads.add(thread.release());
    return true;
}

bool ReleaseRequestWorkers::isBusy() const
{
    for (auto* thread : threads)
        if (thread->isThreadRunning())
            return true;
    return false;
}

bool ReleaseRequestWorkers::track(juce::WebInputStream& stream)
{
    std::lock_guard<std::mutex> guard(lock);
    if (shuttingDown)
        return false;
    openStreams.push_back(&stream);
    return true;
}

void ReleaseRequestWorkers::untrack(juce::WebInputStream& stream)
{
    std::lock_guard<std::mutex> guard(lock);
    openStreams.erase(std::remove(openStreams.begin(), openStreams.end(), &stream), openStreams.end());
}
} // namespace vlm::updatecheck
