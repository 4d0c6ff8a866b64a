// Preloaded into the application by its tests: holds every name lookup as an
// unreachable name server would, for as long as the file
// $VLM_TEST_LOOKUP_FOLDER/hold exists, and marks that a lookup began by
// making $VLM_TEST_LOOKUP_FOLDER/started. Then the system's own lookup runs.

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result)
{
    if (const char* folder = std::getenv("VLM_TEST_LOOKUP_FOLDER"))
    {
        const std::string started = std::string(folder) + "/started", hold = std::string(folder) + "/hold";
        const int marker = ::open(started.c_str(), O_WRONLY | O_CREAT, 0644);
        if (marker >= 0)
            ::close(marker);
        while (::access(hold.c_str(), F_OK) == 0)
            ::usleep(10000);
    }

    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto systemLookup = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return systemLookup != nullptr ? systemLookup(node, service, hints, result) : EAI_FAIL;
}
