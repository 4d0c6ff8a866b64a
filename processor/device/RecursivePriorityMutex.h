#pragma once

#include <pthread.h>

namespace vlm
{
/** A recursive mutex with priority inheritance: a MIDI-input thread of high
    priority that waits for it lends its priority to the holder (the message
    thread starting or cancelling a transfer), so it is not held up by threads
    of middle priority. The holder may lock it again, as a progress report
    that ends a transfer does. Satisfies Lockable (std::lock_guard,
    std::unique_lock). */
class RecursivePriorityMutex
{
public:
    RecursivePriorityMutex();
    ~RecursivePriorityMutex();

    void lock();
    bool try_lock();
    void unlock();

    RecursivePriorityMutex(const RecursivePriorityMutex&) = delete;
    RecursivePriorityMutex& operator=(const RecursivePriorityMutex&) = delete;

private:
    pthread_mutex_t mutex;
};
} // namespace vlm
