/*
 * Tries once, without waiting, to write-lock the file and keeps the descriptor open for the
 * object's life, since closing it gives up the lock; a refused attempt is followed by a query for
 * the holder.
 */
#include "processor/app/ZefInstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ZefInstanceLock::ZefInstanceLock(const juce::File& lockFile)
{
    lockFile.getParentDirectory().createDirectory();
    fd = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    // A record lock rather than flock: the system can say who holds it.
    struct flock request = {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &request) == 0)
    {
        state = State::held;
        return;
    }
    // Only these two errors mean a conflicting lock; others leave the state unavailable.
    if (errno != EACCES && errno != EAGAIN)
        return;

    state = State::heldByOther;
    struct flock query = {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    // If the holder let go in between, F_UNLCK comes back and holder stays 0.
    if (::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK)
        holder = static_cast<int>(query.l_pid);
}

ZefInstanceLock::~ZefInstanceLock()
{
    if (fd >= 0)
        ::close(fd);
}
