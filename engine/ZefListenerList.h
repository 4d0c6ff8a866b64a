#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

/** An ordered list of observers that may change while it is being walked.

    A listener removed during a walk (by a callback, or by another thread,
    which waits for the walk to end) is not called again in that walk;
    once remove returns, it is never called again. A listener added during a
    walk is called from the next walk on. Walks may nest: a callback may
    announce something itself. Adding appends without a duplicate check;
    removing takes out every entry of the pointer. */
template <typename Listener> class ZefListenerList
{
public:
    void add(Listener* listener)
    {
        if (listener == nullptr)
            return;
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        listeners.push_back(listener);
    }

    void remove(Listener* listener)
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        if (walks == 0)
        {
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
            return;
        }
        // A walk is under way on this thread: keep the positions it counts on.
        for (auto& entry : listeners)
            if (entry == listener)
            {
                entry = nullptr;
                holesLeft = true;
            }
    }

    /** Calls an operation on every listener, in list order. */
    template <typename Call> void call(Call&& operation)
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        const Walk walk(*this);
        const size_t count = listeners.size();
        for (size_t i = 0; i < count; ++i)
            if (Listener* listener = listeners[i])
                operation(*listener);
    }

    size_t size() const
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex);
        return static_cast<size_t>(std::count_if(listeners.begin(), listeners.end(),
                                                 [](const Listener* l) { return l != nullptr; }));
    }

private:
    /** Counts the walks under way and closes the holes left by removals
        once the outermost one ends. */
    struct Walk
    {
        explicit Walk(ZefListenerList& list) : owner(list) { ++owner.walks; }
        ~Walk()
        {
            if (--owner.walks == 0 && owner.holesLeft)
            {
                auto& entries = owner.listeners;
                entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
                owner.holesLeft = false;
            }
        }
        ZefListenerList& owner;
    };

    // Recursive: a callback may add, remove or announce on the walking thread.
    mutable std::recursive_mutex mutex;
    std::vector<Listener*> listeners;
    int walks = 0;
    bool holesLeft = false;
};
