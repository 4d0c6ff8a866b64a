// The stand-in for a plug-in module in the crash rule's checks: built as a
// shared library inside a bundle named like ours, so that a crash in it is
// a crash in our code as a host's core shows it.
#include <csignal>
#include <cstdlib>

extern "C" __attribute__((noinline)) void crashInModule(int signal)
{
    if (signal == SIGSEGV)
        *static_cast<volatile int*>(nullptr) = 1;
    if (signal == SIGABRT)
        std::abort();
    std::raise(signal);
}
