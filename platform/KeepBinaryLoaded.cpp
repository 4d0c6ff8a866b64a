#include "platform/KeepBinaryLoaded.h"

#include <dlfcn.h>

#include <mutex>

namespace vlm
{
void keepBinaryLoaded()
{
    static std::once_flag pinned;

    std::call_once(pinned,
                   []
                   {
                       // One more reference to the binary, which is never
                       // unloaded from then on (its references notwithstanding).
                       Dl_info info{};

                       if (::dladdr(reinterpret_cast<void*>(&keepBinaryLoaded), &info) != 0 &&
                           info.dli_fname != nullptr)
                           (void)::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                   });
}
} // namespace vlm
