#pragma once

#include <juce_events/juce_events.h>

#include <memory>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace vlm::test
{
/** The process's threads, counted by the system, against a count taken at
    the start: whatever the code under test starts, of whichever kind, must be
    gone again. The framework's timer thread, which stays once started, is
    started first so that it belongs to the start. */
class ThreadCensus
{
public:
    ThreadCensus()
    {
        // The framework starts its timer thread from the message loop.
        auto fired = std::make_shared<std::atomic<bool>>(false);
        juce::Timer::callAfterDelay(1, [fired] { *fired = true; });

        for (int waited = 0; !*fired && waited < 30000; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

        // A sanitizer's own thread, which starts with the first thread of
        // the process, belongs to the start as well.
        std::thread([] {}).join();
        atStart = count();
    }

    static int count() { return (int)names().size(); }

    /** The names of the process's threads, for messages. */
    static juce::StringArray names()
    {
        juce::StringArray found;

        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::string name;
            std::getline(std::ifstream(entry.path() / "comm"), name);
            found.add(juce::String(name.empty() ? entry.path().filename().string() : name));
        }

        return found;
    }

    bool backToStart() const { return count() <= atStart; }

    /** The threads now and at the start, for a failure's message. */
    juce::String describe() const
    {
        return names().joinIntoString(", ") + " (" + juce::String(atStart) + " at the start)";
    }

private:
    int atStart = 0;
};

/** Counts the framework's reports of a thread it killed by force (in any
    build; a debug build asserts as well), passing every message on to the
    logger it stands in for. A kill usually ends the process too: the killed
    thread's unwinding is caught and not rethrown. */
class ForcedKillWatch : public juce::Logger
{
public:
    ForcedKillWatch() : previous(juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger(this); }
    ~ForcedKillWatch() override { juce::Logger::setCurrentLogger(previous); }

    int getKills() const noexcept { return kills.load(); }

private:
    void logMessage(const juce::String& message) override
    {
        if (message.contains("killing thread by force"))
            ++kills;

        if (previous != nullptr)
            PassOn::to(*previous, message);
    }

    /** Reaches another logger's protected logMessage. */
    struct PassOn : juce::Logger
    {
        static void to(juce::Logger& logger, const juce::String& message)
        {
            (logger.*(&PassOn::logMessage))(message);
        }
    };

    juce::Logger* previous;
    std::atomic<int> kills{0};
};

/** Keeps every core of the machine busy for as long as it lives: one thread
    per core that spins without sleeping, as a loaded machine has them. */
class BusyCores
{
public:
    BusyCores()
    {
        const auto cores = juce::jmax(1u, std::thread::hardware_concurrency());

        for (unsigned i = 0; i < cores; ++i)
            spinners.emplace_back(
                [this]
                {
                    unsigned spins = 0;
                    while (!done.load(std::memory_order_relaxed))
                        ++spins;
                    juce::ignoreUnused(spins);
                });
    }

    ~BusyCores()
    {
        done = true;

        for (auto& spinner : spinners)
            spinner.join();
    }

private:
    std::atomic<bool> done{false};
    std::vector<std::thread> spinners;
};

/** Ends the process with a message when the call it guards has not returned
    within the time: for a call that must not wait for ever (a hang would
    otherwise show only as the test's time-out). */
class HangGuard
{
public:
    HangGuard(int timeoutMs, const char* what)
        : watcher(
              [this, timeoutMs, what]
              {
                  std::unique_lock<std::mutex> lock(mutex);

                  if (!returned.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done; }))
                  {
                      std::fprintf(stderr, "Hung: %s\n", what);
                      std::abort();
                  }
              })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        returned.notify_all();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread watcher;
};
} // namespace vlm::test
