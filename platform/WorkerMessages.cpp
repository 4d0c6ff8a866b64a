#include "platform/WorkerMessages.h"

#include "platform/KeptForWorkers.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace vlm
{
namespace
{
/** Kept for workers left running at the end of the process: they still
    post (and are turned away) after the exit. */
std::mutex& gateLock()
{
    static const KeptForWorkers<std::mutex> lock;
    return lock.get();
}

bool shuttingDown = false; // guarded by gateLock

/** Closes the posts when the framework deletes its objects at shutdown,
    before its message manager goes. */
class ShutdownSentinel : private juce::DeletedAtShutdown
{
public:
    ~ShutdownSentinel() override
    {
        const std::lock_guard<std::mutex> guard(gateLock());
        shuttingDown = true;
        current = nullptr;
    }

    static ShutdownSentinel* current; // guarded by gateLock
};

ShutdownSentinel* ShutdownSentinel::current = nullptr;
} // namespace

void WorkerMessages::open()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;

    const std::lock_guard<std::mutex> guard(gateLock());

    if (ShutdownSentinel::current == nullptr)
    {
        ShutdownSentinel::current = new ShutdownSentinel();
        shuttingDown = false;
    }
}

bool WorkerMessages::post(std::function<void()> call)
{
    // Posted under the lock: the shutdown waits for a post under way.
    const std::lock_guard<std::mutex> guard(gateLock());
    return !shuttingDown && juce::MessageManager::callAsync(std::move(call));
}
} // namespace vlm
