/*
 * Builds the mutex from POSIX attributes and turns failures of setting up, locking and trying into
 * std::system_error.
 */
#include "processor/device/RecursivePriorityMutex.h"

#include <cerrno>
#include <system_error>

namespace vlm
{
namespace
{
// The pthread functions return their error number rather than setting errno, so result is itself
// the error code.
void check(int result, const char* what)
{
    if (result != 0)
        throw std::system_error(result, std::generic_category(), what);
}
} // namespace

RecursivePriorityMutex::RecursivePriorityMutex()
{
    pthread_mutexattr_t attributes;
    check(pthread_mutexattr_init(&attributes), "pthread_mutexattr_init");
    // A failure skips the remaining steps but not the destruction of the attributes; check throws
    // only after that.
    int result = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (result == 0)
        result = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    if (result == 0)
        result = pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    check(result, "recursive priority-inheriting mutex");
}

RecursivePriorityMutex::~RecursivePriorityMutex()
{
    pthread_mutex_destroy(&mutex);
}

void RecursivePriorityMutex::lock()
{
    check(pthread_mutex_lock(&mutex), "pthread_mutex_lock");
}

bool RecursivePriorityMutex::try_lock()
{
    const int result = pthread_mutex_trylock(&mutex);
    // Another thread holding the mutex is an ordinary answer here, not an error.
    if (result == EBUSY)
        return false;
    check(result, "pthread_mutex_trylock");
    return true;
}

void RecursivePriorityMutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}
} // namespace vlm
