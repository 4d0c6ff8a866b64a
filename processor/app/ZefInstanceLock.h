#pragma once

#include <juce_core/juce_core.h>

/** Keeps one running application per data folder: a write lock on a file in
    that folder, held for the life of the process. The system drops the lock
    whenever the process ends, a crash included, so a lock file left behind
    never blocks a start. Instances with different data folders lock
    different files and run side by side. */
class ZefInstanceLock
{
public:
    enum class State
    {
        held,        ///< this process holds the lock
        heldByOther, ///< another running process holds it
        unavailable  ///< the file could not be opened or locked
    };

    explicit ZefInstanceLock(const juce::File& lockFile);
    ~ZefInstanceLock();

    ZefInstanceLock(const ZefInstanceLock&) = delete;
    ZefInstanceLock& operator=(const ZefInstanceLock&) = delete;

    State getState() const noexcept { return state; }

    /** The process holding the lock when another does; 0 when unknown. */
    int getHolderProcessId() const noexcept { return holder; }

private:
    int fd = -1;
    State state = State::unavailable;
    int holder = 0;
};
