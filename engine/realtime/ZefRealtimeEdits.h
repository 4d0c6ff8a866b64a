#pragma once

#include "engine/realtime/ZefSpscQueue.h"

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

/** Serialises edits of state that the audio thread owns, without ever making
    the audio thread wait.

    The audio thread brackets its work with beginRealtime and endRealtime; it
    then owns the state, and edits it submits itself apply at once. Edits from
    other threads travel through a lock-free queue that beginRealtime drains,
    so they apply on the audio thread in the order they were made. Before any
    audio has run, and when the queue overflows, another thread takes the state
    over for a moment (spinning until the audio thread has finished its current
    block) and applies the queued edits and its own; while it holds the state,
    beginRealtime answers false and the audio thread must leave the state alone
    for that round. */
template <typename Edit, int Capacity, int DeferredCapacity = 64> class ZefRealtimeEdits
{
public:
    /** Applies the edit now (on the audio thread, or when no audio has run
        yet) or queues it for the audio thread. */
    template <typename Apply> void submit(const Edit& edit, Apply&& apply)
    {
        if (isRealtimeThread())
        {
            if (heldByRealtime)
            {
                // Inside the audio thread's own bracket: the state is ours.
                // Edits queued by other threads wait for the next drain, as
                // if they had come a moment later.
                apply(edit);
            }
            else if (tryAcquire())
            {
                drainQueued(apply);
                apply(edit);
                release();
            }
            else
            {
                // Another thread owns the state for a few microseconds: apply at
                // the next round. Keep the newest when (implausibly) full.
                deferred[static_cast<size_t>(numDeferred < DeferredCapacity ? numDeferred++
                                                                            : DeferredCapacity - 1)] = edit;
            }
            return;
        }

        const std::lock_guard<std::mutex> lock(producerMutex);
        if (realtimeStarted.load(std::memory_order_acquire) && queue.push(edit))
            return;

        acquireBySpinning();
        drainQueued(apply);
        apply(edit);
        release();
    }

    /** Audio thread: takes the state over and applies the pending edits.
        Returns false when another thread holds it; endRealtime must follow a
        true answer only. */
    template <typename Apply> bool beginRealtime(Apply&& apply) noexcept
    {
        if (!acquireRealtime())
            return false;
        drainQueued(apply);
        return true;
    }

    /** Audio thread: names the calling thread the audio thread, before it
        takes the state over (a host may move its callback between threads). */
    void markRealtimeThread() noexcept
    {
        const auto self = std::this_thread::get_id();
        if (realtimeThread.load(std::memory_order_relaxed) != self)
            realtimeThread.store(self, std::memory_order_relaxed);
        realtimeStarted.store(true, std::memory_order_release);
    }

    /** Audio thread: takes the state over like beginRealtime but leaves the
        queue for drainPending. Returns false when another thread holds it. */
    bool acquireRealtime() noexcept
    {
        markRealtimeThread();
        if (!tryAcquire())
            return false;
        heldByRealtime = true;
        return true;
    }

    /** Audio thread, between a true beginRealtime or acquireRealtime and
        endRealtime: whether edits wait to be applied. A cheap look that never
        writes: an edit pushed just after it answers false waits for the next
        look. */
    bool hasPending() const noexcept { return numDeferred != 0 || !queue.isEmpty(); }

    /** Audio thread, inside its bracket: applies the edits that wait. */
    template <typename Apply> void drainPending(Apply&& apply) noexcept
    {
        if (hasPending())
            drainQueued(apply);
    }

    void endRealtime() noexcept
    {
        heldByRealtime = false;
        release();
    }

    /** Any thread while no audio runs (for instance before a sample-rate
        change): applies everything still queued. */
    template <typename Apply> void flush(Apply&& apply)
    {
        const std::lock_guard<std::mutex> lock(producerMutex);
        acquireBySpinning();
        drainQueued(apply);
        release();
    }

    bool isRealtimeThread() const noexcept
    {
        return realtimeThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    bool tryAcquire() noexcept { return !busy.test_and_set(std::memory_order_acquire); }
    void release() noexcept { busy.clear(std::memory_order_release); }
    void acquireBySpinning() noexcept
    {
        while (!tryAcquire())
            std::this_thread::yield();
    }

    template <typename Apply> void drainQueued(Apply& apply) noexcept
    {
        queue.drain(apply);
        if (isRealtimeThread())
        {
            for (int i = 0; i < numDeferred; ++i)
                apply(deferred[static_cast<size_t>(i)]);
            numDeferred = 0;
        }
    }

    ZefSpscQueue<Edit, Capacity> queue;
    std::mutex producerMutex; // never taken by the audio thread
    std::array<Edit, DeferredCapacity> deferred{};
    int numDeferred = 0;         // audio thread only
    bool heldByRealtime = false; // audio thread only: inside its bracket
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::atomic<std::thread::id> realtimeThread{};
    std::atomic<bool> realtimeStarted{false};
};
