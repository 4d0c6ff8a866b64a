#include "platform/WorkerPool.h"

#include "platform/KeepBinaryLoaded.h"
#include "platform/WorkerMessages.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

namespace vlm
{
namespace
{
std::atomic<int> liveThreadsOfAllPools{0};

/** The stop flag of the pool whose thread this is. */
thread_local const std::atomic<bool>* currentStopFlag = nullptr;
} // namespace

/** What the pool and its threads share: whichever goes last frees it. */
struct WorkerPool::Queue
{
    explicit Queue(juce::String threadName) : name(std::move(threadName)) {}

    const juce::String name;
    std::mutex lock;
    std::condition_variable workOrStop;
    std::condition_variable threadEnded;
    std::deque<std::function<void()>> jobs; // guarded by lock
    int idleThreads = 0;                    // guarded by lock
    int liveThreads = 0;                    // guarded by lock
    int runningJobs = 0;                    // guarded by lock
    std::atomic<bool> stopping{false};      // written under lock
};

WorkerPool::WorkerPool(juce::String threadName, int maximumThreads, int stopWait)
    : queue(std::make_shared<Queue>(std::move(threadName))), maxThreads(juce::jmax(1, maximumThreads)),
      stopWaitMs(stopWait)
{
}

WorkerPool::~WorkerPool()
{
    stop(stopWaitMs);
}

bool WorkerPool::addJob(std::function<void()> job)
{
    // Whatever the job posts reaches the message thread until the framework
    // shuts down.
    WorkerMessages::open();

    const std::lock_guard<std::mutex> guard(queue->lock);

    if (queue->stopping)
        return false;

    queue->jobs.push_back(std::move(job));

    if (queue->idleThreads < (int)queue->jobs.size() && (int)threads.size() < maxThreads)
    {
        ++queue->liveThreads;
        ++liveThreadsOfAllPools;

        try
        {
            threads.emplace_back(runWorker, queue);
        }
        catch (const std::system_error&)
        {
            --queue->liveThreads;
            --liveThreadsOfAllPools;

            // With no thread at all, nothing would ever take it.
            if (threads.empty())
            {
                queue->jobs.pop_back();
                return false;
            }
        }
    }

    queue->workOrStop.notify_one();
    return true;
}

bool WorkerPool::isIdle() const
{
    const std::lock_guard<std::mutex> guard(queue->lock);
    return queue->jobs.empty() && queue->runningJobs == 0;
}

void WorkerPool::removeWaitingJobs()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> guard(queue->lock);
        dropped.swap(queue->jobs);
    }
    // What the jobs hold goes here, outside the lock.
}

void WorkerPool::signalStop()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> guard(queue->lock);
        queue->stopping = true;
        dropped.swap(queue->jobs);
    }
    queue->workOrStop.notify_all();
}

bool WorkerPool::stop(int waitMs)
{
    // A pool's own job cannot wait for the pool's threads.
    jassert(currentStopFlag != &queue->stopping);

    signalStop();

    std::vector<std::thread> ending;
    bool allEnded;
    {
        std::unique_lock<std::mutex> lock(queue->lock);

        if (threads.empty())
            return queue->liveThreads == 0; // handed on by an earlier stop

        // A thread with no job ends as soon as it hears of the stop: waiting
        // for it costs nothing, and no thread that had nothing to do is left
        // behind (which would make the process's end take the care that a
        // worker still running needs).
        queue->threadEnded.wait(lock, [this] { return queue->liveThreads <= queue->runningJobs; });
        allEnded = queue->threadEnded.wait_for(lock, std::chrono::milliseconds(juce::jmax(0, waitMs)),
                                               [this] { return queue->liveThreads == 0; });
        ending.swap(threads);
    }

    if (allEnded)
    {
        for (auto& thread : ending)
            thread.join();
        return true;
    }

    keepBinaryLoaded();

    for (auto& thread : ending)
        thread.detach();

    return false;
}

bool WorkerPool::currentJobShouldStop()
{
    return currentStopFlag != nullptr && currentStopFlag->load();
}

bool WorkerPool::runDetached(std::function<void()> call)
{
    ++liveThreadsOfAllPools;

    try
    {
        std::thread thread(
            [call = std::move(call)]() mutable
            {
                call();
                call = nullptr; // what the call holds goes here, on its thread
                --liveThreadsOfAllPools;
            });
        keepBinaryLoaded(); // its code must outlive a plug-in's unloading
        thread.detach();
        return true;
    }
    catch (const std::system_error&)
    {
        --liveThreadsOfAllPools;
        return false;
    }
}

int WorkerPool::getNumLiveThreads()
{
    return liveThreadsOfAllPools.load();
}

void WorkerPool::runWorker(std::shared_ptr<Queue> queue)
{
    currentStopFlag = &queue->stopping;
    // The system keeps at most 15 bytes of a thread's name.
    juce::Thread::setCurrentThreadName(queue->name.substring(0, 15));

    std::unique_lock<std::mutex> lock(queue->lock);

    while (!queue->stopping)
    {
        if (queue->jobs.empty())
        {
            ++queue->idleThreads;
            queue->workOrStop.wait(lock,
                                   [&shared = *queue] { return shared.stopping || !shared.jobs.empty(); });
            --queue->idleThreads;
            continue;
        }

        auto job = std::move(queue->jobs.front());
        queue->jobs.pop_front();
        ++queue->runningJobs;
        lock.unlock();

        try
        {
            job();
        }
        catch (const std::exception&)
        {
            jassertfalse; // a job's failure ends that job, not the worker
        }

        job = nullptr; // what the job holds goes before the lock is taken again
        lock.lock();
        --queue->runningJobs;
    }

    --queue->liveThreads;
    queue->threadEnded.notify_all();
    lock.unlock();

    currentStopFlag = nullptr;
    --liveThreadsOfAllPools;
}
} // namespace vlm
