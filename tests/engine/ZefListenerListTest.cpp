/*
 * Pins down how a listener list behaves when it changes during a walk, from inside a callback or
 * from another thread. Walk holds a list with three of its four listeners registered; a listener
 * logs its name when notified and then runs an optional action, which is where the changes are
 * made. Comparing the log of one walk with that of the next shows when a change takes effect.
 */
#include "engine/ZefListenerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** A listener that logs its calls and runs an action from inside them. */
struct Probe
{
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void()> action;

    void notify()
    {
        log->push_back(name);
        // A copy runs, so that the action may replace itself.
        if (const auto run = action)
            run();
    }
};

using List = ZefListenerList<Probe>;

// The listeners point to this object's own log and the actions keep references to it, so a Walk
// has to stay where it was built.
struct Walk
{
    std::vector<std::string> log;
    Probe a{"a", &log, {}}, b{"b", &log, {}}, c{"c", &log, {}}, d{"d", &log, {}};
    List list;

    Walk()
    {
        list.add(&a);
        list.add(&b);
        list.add(&c);
    }

    std::vector<std::string> run()
    {
        log.clear();
        list.call([](Probe& p) { p.notify(); });
        return log;
    }
};

using Names = std::vector<std::string>;
} // namespace

TEST(ZefListenerList, ChangesFromInsideACallback)
{
    struct Case
    {
        const char* what;
        std::function<void(Walk&)> arrange;
        Names thisWalk, nextWalk;
    };
    const Case cases[] = {
        {"removing a later one skips it",
         [](Walk& w) { w.a.action = [&w] { w.list.remove(&w.b); }; },
         {"a", "c"},
         {"a", "c"}},
        {"removing itself",
         [](Walk& w) { w.b.action = [&w] { w.list.remove(&w.b); }; },
         {"a", "b", "c"},
         {"a", "c"}},
        {"removing an earlier one",
         [](Walk& w) { w.c.action = [&w] { w.list.remove(&w.a); }; },
         {"a", "b", "c"},
         {"b", "c"}},
        {"adding waits for the next walk",
         [](Walk& w)
         {
             // The action clears itself after one run; otherwise the second walk would add d
             // again.
             w.a.action = [&w]
             {
                 w.list.add(&w.d);
                 w.a.action = nullptr;
             };
         },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"removing and adding back moves it to the end",
         [](Walk& w)
         {
             w.a.action = [&w]
             {
                 w.list.remove(&w.b);
                 w.list.add(&w.b);
                 w.a.action = nullptr;
             };
         },
         {"a", "c"},
         {"a", "c", "b"}},
        {"a nested walk sees the removal too",
         [](Walk& w)
         {
             w.a.action = [&w]
             {
                 w.a.action = nullptr;
                 w.list.remove(&w.c);
                 // The inner walk logs directly instead of calling notify. It visits a and b, as c
                 // is already gone; then the outer walk goes on to b and skips c.
                 w.list.call([](Probe& p) { p.log->push_back("nested " + p.name); });
             };
         },
         {"a", "nested a", "nested b", "b"},
         {"a", "b"}},
    };
    for (const auto& c : cases)
    {
        Walk walk;
        c.arrange(walk);
        EXPECT_EQ(walk.run(), c.thisWalk) << c.what;
        // The same object walks again with its remaining actions in place, so in the first case b
        // is removed once more when already gone.
        EXPECT_EQ(walk.run(), c.nextWalk) << c.what;
    }
}

TEST(ZefListenerList, DuplicatesAreKeptAndRemovedTogether)
{
    Walk walk;
    walk.list.add(&walk.a);
    EXPECT_EQ(walk.run(), (Names{"a", "b", "c", "a"}));
    walk.list.remove(&walk.a);
    walk.list.add(nullptr);
    EXPECT_EQ(walk.run(), (Names{"b", "c"}));
    // Two entries are left, b and c, so the null was not stored.
    EXPECT_EQ(walk.list.size(), 2u);
}

TEST(ZefListenerListThreads, RemovalFromAnotherThreadWaitsForTheWalk)
{
    // Once remove returns, the listener is never called again: a thread that
    // removes (and then destroys) a listener waits for a walk under way.
    Walk walk;
    std::atomic<bool> inWalk{false}, removed{false};
    walk.a.action = [&]
    {
        inWalk = true;
        // The pause gives the other thread time to reach remove; if that returned without waiting,
        // the check below would find the flag set.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(removed.load());
    };
    std::thread remover(
        [&]
        {
            while (!inWalk.load())
                std::this_thread::yield();
            walk.list.remove(&walk.b);
            removed = true;
        });
    EXPECT_EQ(walk.run(), (Names{"a", "b", "c"}));
    remover.join();
    // This action must go before the next walk: removed is now true, so its check would fail.
    walk.a.action = nullptr;
    EXPECT_EQ(walk.run(), (Names{"a", "c"}));
}
