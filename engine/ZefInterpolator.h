#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

/** The engine's one list of linear parameter ramps: eight fixed slots, advanced
    once per output sample by tick(). Ramp lengths are counted in 44.1 kHz
    samples whatever the output rate.

    Threads: tick() runs on the audio thread, add() on the audio thread (MIDI
    and device parameter messages) or on another thread (user-interface edits).
    Only the audio thread ever touches the slots and the ramped floats once it
    has ticked: requests from other threads travel through a lock-free
    single-producer queue that tick() drains before advancing. Nothing on the
    audio thread allocates, waits or locks. */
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
    void drainQueues() noexcept;
    bool tryAcquireSlots() noexcept { return !slotsBusy.test_and_set(std::memory_order_acquire); }
    void releaseSlots() noexcept { slotsBusy.clear(std::memory_order_release); }
    bool isTickingThread() const noexcept;

    std::array<Slot, numSlots> slots{};

    // Requests from threads other than the ticking one (single-producer,
    // single-consumer ring; producers are serialised by producerMutex, which
    // the audio thread never takes).
    static constexpr int queueCapacity = 1024;
    std::array<Request, queueCapacity> queue{};
    std::atomic<int> queueRead{0};
    std::atomic<int> queueWrite{0};
    std::mutex producerMutex;

    // Requests made on the ticking thread while another thread briefly owned
    // the slots; applied at the next tick. Only the ticking thread uses these.
    static constexpr int deferredCapacity = 64;
    std::array<Request, deferredCapacity> deferred{};
    int numDeferred = 0;

    // Ownership of the slot table. The ticking thread only ever tries it; a
    // producer takes it (spinning) only when the queue is full.
    std::atomic_flag slotsBusy = ATOMIC_FLAG_INIT;
    std::atomic<std::thread::id> tickingThread{};
};
