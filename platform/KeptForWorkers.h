#pragma once

#include "platform/WorkerPool.h"

namespace vlm
{
/** A static object that the workers may use (vlm::WorkerPool), as a
    function-local static: `static KeptForWorkers<Cache> cache; cache.get()`.

    The exit destroys static objects (a plug-in's at its host's exit, or when
    its binary is unloaded) while a worker left running may still come back
    and use them. So this one is destroyed only when no worker of ours runs
    then; otherwise it is left as it is, and stays reachable: a worker left
    running keeps the binary that holds it loaded. Destroyed when it can be,
    an unloaded plug-in leaves nothing behind. */
template <typename Object>
class KeptForWorkers
{
public:
    KeptForWorkers() : object(new Object()) {}

    ~KeptForWorkers()
    {
        if (WorkerPool::getNumLiveThreads() == 0)
            delete object;
    }

    KeptForWorkers(const KeptForWorkers&) = delete;
    KeptForWorkers& operator=(const KeptForWorkers&) = delete;

    Object& get() const noexcept { return *object; }

private:
    Object* const object;
};
} // namespace vlm
