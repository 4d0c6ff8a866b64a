#include "processor/MessageThreadCall.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace vlm
{
namespace
{
/** Who runs the work: whichever thread claims it first. */
struct PostedCall
{
    enum State
    {
        waiting,
        claimed,
        abandoned
    };

    std::atomic<int> state{waiting};
    juce::WaitableEvent done;
};

bool claim(PostedCall& call, PostedCall::State by)
{
    int expected = PostedCall::waiting;
    return call.state.compare_exchange_strong(expected, by);
}
} // namespace

void callOnMessageThread(const std::function<void()>& work, int waitMs)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager())
    {
        work();
        return;
    }

    auto call = std::make_shared<PostedCall>();
    // The work is referenced, not copied: this thread waits until it has run
    // or has been abandoned, so the reference outlives every use.
    const bool posted = juce::MessageManager::callAsync(
        [call, &work]
        {
            if (!claim(*call, PostedCall::claimed))
                return;
            work();
            call->done.signal();
        });

    if (posted && call->done.wait(waitMs))
        return;
    if (claim(*call, PostedCall::abandoned))
    {
        work();
        return;
    }
    // The message thread took it just after the time ran out.
    call->done.wait(-1);
}
} // namespace vlm
