/*
 * Keeps the chosen storage kind with its status: selectProvider stores the kind, then updateStatus
 * overwrites the other fields with an error if that kind's provider slot is null.
 */
#include "ui/toolkit/Q7CloudManager.h"

namespace q7juce
{
void Q7CloudManager::selectProvider(int kind)
{
    if (kind < local || kind > oneDrive)
        kind = local;
    if (kind == status.kind && status.authState != authError)
        return;
    status.kind = kind;
    updateStatus();
}

void Q7CloudManager::updateStatus()
{
    if (providers[(size_t)status.kind] == nullptr)
    {
        status.authState = authError;
        status.statusText = "Error: Provider not found";
        status.signedIn = false;
        status.available = false;
        status.idle = true;
    }
}
} // namespace q7juce
