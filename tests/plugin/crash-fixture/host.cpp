// The stand-in for a host in the crash rule's checks: ends with the signal
// and in the place its arguments name, as a real host's fault or a
// plug-in's would.
//
//   crash-fixture-host host|module|module-thread|framework SIGNAL [ONCE-FILE]
//
// "host": in a function of its own; "module": in the module it is linked
// with; "module-thread": there, on a thread of its own while the main
// thread waits for it; "framework": in a function named like the
// framework's, compiled into the host. SIGNAL: SEGV, ABRT, BUS or none (ends with status 0).
// With ONCE-FILE it crashes only while that file does not exist, and makes
// it: the second attempt succeeds.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

extern "C" void crashInModule(int signal);

namespace
{
__attribute__((noinline)) void crashInHost(int signal)
{
    if (signal == SIGSEGV)
        *static_cast<volatile int*>(nullptr) = 1;
    std::raise(signal);
}
}

namespace juce
{
__attribute__((noinline)) void crashInFramework(int signal)
{
    crashInHost(signal);
}
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    if (argc > 3)
    {
        if (auto* once = std::fopen(argv[3], "r"))
        {
            std::fclose(once);
            return 0;
        }
        if (auto* once = std::fopen(argv[3], "w"))
            std::fclose(once);
    }
    const int signal = std::strcmp(argv[2], "SEGV") == 0   ? SIGSEGV
                       : std::strcmp(argv[2], "ABRT") == 0 ? SIGABRT
                       : std::strcmp(argv[2], "BUS") == 0  ? SIGBUS
                                                           : 0;
    if (signal == 0)
        return 0;
    if (std::strcmp(argv[1], "module") == 0)
        crashInModule(signal);
    else if (std::strcmp(argv[1], "module-thread") == 0)
        std::thread([signal] { crashInModule(signal); }).join();
    else if (std::strcmp(argv[1], "framework") == 0)
        juce::crashInFramework(signal);
    else
        crashInHost(signal);
    return 1;
}
