/*
 * Moves the given call on to WorkerMessages::post, which does the posting.
 */
#include "programfiles/tape/TapeWorker.h"

#include "platform/WorkerMessages.h"

namespace vlm::tape
{
void postToMessageThread(std::function<void()> call)
{
    vlm::WorkerMessages::post(std::move(call));
}
} // namespace vlm::tape
