#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>
#include <vector>

/** Turns POSIX signals into calls on the message thread. A signal handler
    may do almost nothing, so it only writes the signal's number into a pipe
    that the message loop watches; the call then runs like any other event.
    One watcher at a time; the previous handlers come back when it goes.
    Elsewhere than Linux it watches nothing. */
class ZefSignalWatcher
{
public:
    ZefSignalWatcher(std::vector<int> signals, std::function<void(int signal)> onSignal);
    ~ZefSignalWatcher();

    ZefSignalWatcher(const ZefSignalWatcher&) = delete;
    ZefSignalWatcher& operator=(const ZefSignalWatcher&) = delete;

private:
    void readPending();

    std::vector<int> watched;
    std::vector<struct sigaction> previous;
    std::function<void(int)> callback;
    int readEnd = -1, writeEnd = -1;
};
