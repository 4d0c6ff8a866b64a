/*
 * Keeps a process-wide list of factories keyed by component identity, with one mutex around each
 * registration and lookup.
 */
#include "platform/audiounit/InProcessAudioComponents.h"

#include <mutex>
#include <utility>
#include <vector>

namespace vlm
{
namespace
{
struct Registration
{
    AudioComponentIdentity component;
    InProcessAudioComponents::Factory factory;
};

std::mutex& registrationsLock()
{
    static std::mutex lock;
    return lock;
}

// Built on first use, so a registration made during static initialisation finds it ready. Use it
// only under registrationsLock.
std::vector<Registration>& registrations()
{
    static std::vector<Registration> list;
    return list;
}
} // namespace

void InProcessAudioComponents::registerFactory(const AudioComponentIdentity& component, Factory factory)
{
    const std::lock_guard<std::mutex> lock(registrationsLock());
    for (auto& registration : registrations())
    {
        if (registration.component == component)
        {
            // Replacing in place keeps one entry for each component, so findFactory can stop at
            // the first match.
            registration.factory = std::move(factory);
            return;
        }
    }
    registrations().push_back({component, std::move(factory)});
}

// Returns a copy, so the caller runs the factory outside the lock and a later replacement does not
// affect it.
InProcessAudioComponents::Factory InProcessAudioComponents::findFactory(const AudioComponentIdentity& component)
{
    const std::lock_guard<std::mutex> lock(registrationsLock());
    for (const auto& registration : registrations())
        if (registration.component == component)
            return registration.factory;
    return {};
}
} // namespace vlm
