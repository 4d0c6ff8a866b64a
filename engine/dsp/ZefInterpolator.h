#pragma once

#include "engine/realtime/ZefRealtimeEdits.h"

#include <array>

/** The engine's one list of linear parameter ramps: eight fixed slots, advanced
    once per output sample by tick(). Ramp lengths are counted in 44.1 kHz
    samples whatever the output rate.

    Threads: tick() runs on the audio thread, add() on the audio thread (MIDI
    and device parameter messages) or on another thread (user-interface edits).
    Once it has ticked, only the audio thread touches the slots and the ramped
    floats: requests from other threads travel through a lock-free queue that
    tick() drains before advancing (ZefRealtimeEdits). Nothing on the audio
    thread allocates, waits or locks. */
class ZefInterpolator
{
public:
    struct Slot
    {
        float* target = nullptr; // null = free
        float endValue = 0.0f;
        float step = 0.0f;
        int remaining = 0;
        int age = 0;
    };

    static constexpr int numSlots = 8;

    ZefInterpolator() = default;
    ZefInterpolator(const ZefInterpolator&) = delete;
    ZefInterpolator& operator=(const ZefInterpolator&) = delete;

    /** Starts (or restarts) a linear ramp of *target from its present value to
        value over time seconds (at least one sample). */
    void add(float* target, float value, float time);

    /** Stops any ramp of *target where it stands: the float keeps its
        present value. Ordered with add() like any other request. */
    void cancel(float* target);

    /** Advances every running ramp by one sample. */
    void tick() noexcept;

    /** Audio thread: holds the slots for a run of tickHeld calls, which then
        cost no locked instruction each. False when another thread holds them
        for a moment: then use tick(), whose ramps simply wait for it. Adds and
        cancels made on the audio thread meanwhile apply at once; requests from
        other threads wait for the next tickHeld, as they wait for tick(). */
    bool beginTicks() noexcept { return edits.acquireRealtime(); }
    /** tick() within beginTicks and endTicks. */
    void tickHeld() noexcept;
    /** tickHeld() without taking requests from other threads, which wait
        for the next tickHeld as if they had come a moment later. */
    void advanceHeld() noexcept
    {
        if (activeSlots != 0)
            advance();
    }
    void endTicks() noexcept { edits.endRealtime(); }

    /** Within beginTicks and endTicks: whether the next tick applies requests
        made on other threads. */
    bool hasPendingRequests() const noexcept { return edits.hasPending(); }

    /** Whether a running ramp moves *target; only meaningful on the ticking
        thread while it holds the slots. */
    bool isRamping(const float* target) const noexcept;

    /** The slot table, for inspection; only meaningful on the ticking thread. */
    const std::array<Slot, numSlots>& getSlots() const noexcept { return slots; }

    const double sampleRate = 44100.0;

private:
    struct Request
    {
        float* target;
        float value;
        /** Negative: cancel the target's ramp. */
        float time;
    };

    void submit(const Request& request);

    void applyRequest(const Request& request) noexcept;
    void advance() noexcept;

    std::array<Slot, numSlots> slots{};
    /** Slots with a target: while none, a tick has nothing to advance. */
    int activeSlots = 0;
    ZefRealtimeEdits<Request, 1024> edits;
};
