#pragma once

#include <functional>

namespace vlm
{
/** Posts calls from worker threads to the message thread for as long as the
    framework runs.

    A worker may outlive what started it and still run while the framework
    shuts down (the application quitting, or a plug-in's last instance
    going). From the moment the shutdown begins, before the message manager
    is deleted, its posts are dropped, so that none races that deletion. A
    posted call should reach its owner through something it holds (a shared
    flag, a weak reference): the owner may be gone when it runs. */
class WorkerMessages
{
public:
    /** On the message thread: lets posts through until this run of the
        framework shuts down. Whatever starts a worker calls it (a
        WorkerPool's addJob does); elsewhere it does nothing. */
    static void open();

    /** Any thread: posts the call; false when it was dropped. */
    static bool post(std::function<void()> call);
};
} // namespace vlm
