#pragma once

#include "platform/WorkerMessages.h"
#include "platform/WorkerPool.h"

#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace vlm::tape
{
/** Runs a call on the message thread, unless the framework is shutting
    down (the application quitting): then the call is dropped. */
void postToMessageThread(std::function<void()> call);

/** Runs a tape job on a detached worker thread and returns at once.

    The job gets a progress function to call on the worker; each call posts
    onProgress (may be empty) to the message thread, and the job's result
    reaches onFinished there, the last call. A job that runs out of memory,
    or finds no thread to run on, finishes with a default Result. The worker
    keeps only what the job holds; whoever started it may go away while it
    runs, so the callbacks should reach their owners through weak
    references. Both callbacks are released on the message thread after the
    last of them. Nothing waits for the worker or stops it: the process (or a
    host unloading the plug-in, which then stays loaded) may end while it
    runs, so the job keeps to what vlm::WorkerPool asks of a job left
    running at the end. Message thread. */
template <typename Result>
void runTapeJob(std::function<Result(const std::function<void(double)>& progress)> job,
                std::function<void(double)> onProgress, std::function<void(Result)> onFinished)
{
    struct Callbacks
    {
        std::function<void(double)> progress;
        std::function<void(Result)> finished;
    };
    auto callbacks = std::make_shared<Callbacks>(Callbacks{std::move(onProgress), std::move(onFinished)});
    const auto postResult = [](std::shared_ptr<Callbacks> to, Result result)
    {
        postToMessageThread(
            [to = std::move(to), result = std::move(result)]
            {
                if (to->finished)
                    to->finished(result);
            });
    };

    auto work = [job = std::move(job), callbacks, postResult]() mutable
    {
        const std::function<void(double)> postProgress = [&callbacks](double value)
        {
            postToMessageThread(
                [callbacks, value]
                {
                    if (callbacks->progress)
                        callbacks->progress(value);
                });
        };
        Result result{};
        try
        {
            result = job(postProgress);
        }
        catch (const std::bad_alloc&)
        {
            // No room for the job's data: it fails, the application goes on.
            result = Result{};
        }
        job = nullptr; // what the job holds goes here, on the worker
        postResult(std::move(callbacks), std::move(result));
    };

    vlm::WorkerMessages::open();

    if (!vlm::WorkerPool::runDetached(std::move(work)))
        postResult(std::move(callbacks), Result{}); // no thread to be had
}
} // namespace vlm::tape
