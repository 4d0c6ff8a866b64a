// Quits the way the application does while a worker that cannot stop runs:
// the pool leaves the worker to end by itself, and the framework shuts down
// under it. Then either the worker is released and ends by itself ("wait"),
// or the process ends while it still runs ("exit"). Run by the worker pool's
// tests, under the sanitizers too.
//   vlm_worker_quit_probe wait|exit

#include "platform/WorkerMessages.h"
#include "platform/WorkerPool.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

/** Made before the first worker: the framework deletes it at shutdown after
    everything made later, the posts' gate included, and before its message
    manager. A post from here must be dropped. */
struct PostsAtShutdown : private juce::DeletedAtShutdown
{
    ~PostsAtShutdown() override
    {
        say(vlm::WorkerMessages::post([] {}) ? "posted after the shutdown began"
                                             : "dropped once the shutdown began");
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "wait") != 0 && std::strcmp(argv[1], "exit") != 0))
    {
        std::fprintf(stderr, "usage: %s wait|exit\n", argv[0]);
        return 2;
    }

    auto release = std::make_shared<std::atomic<bool>>(false);
    {
        const juce::ScopedJuceInitialiser_GUI application;
        new PostsAtShutdown();

        vlm::WorkerPool pool("quit probe", 2, 0);
        pool.addJob(
            [release]
            {
                while (!*release)
                    juce::Thread::sleep(1);
                vlm::WorkerMessages::post([] { say("a post ran after the quit"); });
            });
        auto posted = std::make_shared<std::atomic<bool>>(false);
        pool.addJob([posted] { vlm::WorkerMessages::post([posted] { *posted = true; }); });

        for (int waited = 0; !*posted && waited < 30000; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        if (*posted)
            say("posted while running");

        if (!pool.stop(0))
            say("left running at the quit");
    }

    if (std::strcmp(argv[1], "exit") == 0)
        return 0;

    *release = true;
    for (int waited = 0; vlm::WorkerPool::getNumLiveThreads() > 0 && waited < 30000; waited += 5)
        juce::Thread::sleep(5);
    if (vlm::WorkerPool::getNumLiveThreads() == 0)
        say("ended by itself");
    return 0;
}
