#include "programfiles/tape/TapeWorker.h"

#include <juce_events/juce_events.h>

namespace vlm::tape
{
void postToMessageThread(std::function<void()> call)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync(std::move(call));
}
} // namespace vlm::tape
