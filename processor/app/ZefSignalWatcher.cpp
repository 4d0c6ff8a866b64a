/*
 * Carries signals to the message thread through a non-blocking pipe. The handler writes one byte
 * per signal to the write end, which it finds in a file-wide atomic, and the event loop calls
 * readPending() to hand each byte to the callback. Setup and teardown run in opposite orders, so
 * the handler is installed only while the pipe is open.
 */
#include "processor/app/ZefSignalWatcher.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::atomic<int> pipeWriteEnd{-1};

extern "C" void writeSignalToPipe(int signal)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A failed write can only mean a full pipe, which holds wake-ups enough.
    if (const int fd = pipeWriteEnd.load(); fd >= 0)
        (void)!::write(fd, &byte, 1);
    errno = savedErrno;
}
} // namespace

ZefSignalWatcher::ZefSignalWatcher(std::vector<int> signals, std::function<void(int)> onSignal)
    : watched(std::move(signals)), callback(std::move(onSignal))
{
#if JUCE_LINUX
    int ends[2] = {-1, -1};
    // Without a pipe no handler is installed, and readEnd stays -1, which tells the destructor to
    // undo nothing.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    pipeWriteEnd.store(writeEnd);
    juce::LinuxEventLoop::registerFdCallback(readEnd, [this](int) { readPending(); });

    struct sigaction action = {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    previous.resize(watched.size());
    for (size_t i = 0; i < watched.size(); ++i)
        ::sigaction(watched[i], &action, &previous[i]);
#endif
}

ZefSignalWatcher::~ZefSignalWatcher()
{
    if (readEnd < 0)
        return;
#if JUCE_LINUX
    // Handlers go back first, so that new signals no longer head for a pipe about to close.
    for (size_t i = 0; i < previous.size(); ++i)
        ::sigaction(watched[i], &previous[i], nullptr);
    pipeWriteEnd.store(-1);
    juce::LinuxEventLoop::unregisterFdCallback(readEnd);
#endif
    ::close(readEnd);
    ::close(writeEnd);
}

void ZefSignalWatcher::readPending()
{
    unsigned char signals[64];
    // Reads until the pipe is empty, when the non-blocking read returns -1 instead of waiting.
    for (;;)
    {
        const auto count = ::read(readEnd, signals, sizeof(signals));
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            if (callback)
                callback(signals[i]);
    }
}
