#pragma once

#include <functional>

namespace vlm
{
/** Runs work on the message thread and returns when it is done.

    A plug-in host may build and destroy the instrument on a thread of its
    own: on Linux the framework's VST3 client runs a message thread of its own
    beside the host's threads. Everything the instrument owns that belongs to
    the message thread (timers, change listeners, the default look-and-feel,
    the engine's listeners) must then be made and torn down there.

    The work runs at once when this thread is the message thread or holds its
    lock. Otherwise it is posted and this thread waits; when the message
    thread does not take it within waitMs (a client whose message thread has
    already stopped, while the host releases its last reference), the work
    runs on this thread instead. Either way it runs exactly once. */
void callOnMessageThread(const std::function<void()>& work, int waitMs = 2000);
} // namespace vlm
