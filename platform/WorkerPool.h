#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vlm
{
/** Runs jobs in the order they come on threads of its own, at most a given
    number at once, started as work arrives.

    It never kills a thread: a thread killed in the middle of a job leaves its
    locks and files as they were, and its unwinding ends the whole process
    (and a host with it). Stopping drops the jobs still waiting, tells the
    running ones (currentJobShouldStop) and waits a while for the threads to
    end. A thread that is still busy then (blocked in a read of a slow network
    file, say) is left to finish its job and end by itself: it shares the
    pool's queue, its job holds what it uses, and the binary with its code
    stays loaded (keepBinaryLoaded).

    The process may end while such a thread runs, and its exit destroys the
    static objects (a plug-in's at its host's exit) while the thread may
    still come back from its read and go on. So a job uses what it holds,
    posts only through WorkerMessages, and uses no static object whose
    destructor frees memory: ours are kept for it (vlm::KeptForWorkers),
    and the framework's string pool (juce::Identifier, which JSON and XML
    names go through) is left to the message thread.

    addJob, removeWaitingJobs and stop are for the owner's thread;
    currentJobShouldStop for the jobs. */
class WorkerPool
{
public:
    /** stopWaitMs: how long the destructor waits for busy threads. */
    WorkerPool(juce::String threadName, int maxThreads, int stopWaitMs);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /** Queues the job; false when it will never run (the pool is stopping,
        or no thread could be started for it). */
    bool addJob(std::function<void()> job);

    /** Whether no job waits or runs (what a finished job held is gone by
        then). */
    bool isIdle() const;

    /** Drops the jobs that have not started; the running ones go on. */
    void removeWaitingJobs();

    /** Drops the waiting jobs, tells the running ones to stop and takes no
        more jobs. Returns at once. */
    void signalStop();

    /** signalStop, then waits for the threads with no job to end (at once)
        and up to waitMs for those running one; the ones still busy after
        that are left to end by themselves. True when every thread ended in
        time. */
    bool stop(int waitMs);

    /** On a thread of a pool: whether that pool is stopping, so its job
        should end soon. False on any other thread. */
    static bool currentJobShouldStop();

    /** Runs the call on a thread of its own that nothing waits for, under
        the same rules as a job left running (see above); what the call holds
        goes on that thread. False when no thread could be started (the call
        is then dropped unrun). Counted in getNumLiveThreads until it ends.
        Unlike addJob it leaves WorkerMessages as they are: a call that posts
        opens them first, and one made while the framework shuts down does
        not open them again. */
    static bool runDetached(std::function<void()> call);

    /** The threads of all pools that have not ended yet, those left to end
        by themselves included, and those of runDetached. */
    static int getNumLiveThreads();

private:
    struct Queue;

    static void runWorker(std::shared_ptr<Queue> queue);

    const std::shared_ptr<Queue> queue;
    const int maxThreads;
    const int stopWaitMs;
    std::vector<std::thread> threads; // guarded by the queue's lock
};
} // namespace vlm
