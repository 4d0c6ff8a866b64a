/*
 * Simulates a machine's MIDI ports in memory: a list of ports that tests can change, and the open
 * inputs and outputs handed to the code that uses them. A message sent to an output reaches its
 * receivers on the sender's thread before the send returns. One sent from an input is queued in
 * each open instance and delivered on that instance's own thread. The ports object and the open
 * instances share one State, whose lock guards the lists. Callbacks and receivers run without that
 * lock, so they may use the ports themselves.
 */
#include "tests/processor/device/FakeMidiPorts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vlm::test
{
namespace
{
class FakeInput;
}

struct FakeMidiPorts::State
{
    struct Port
    {
        juce::MidiDeviceInfo info;
        // Part of the key: an input and an output may have the same identifier.
        bool isInput;
        std::vector<Receiver> receivers;
    };

    mutable std::mutex lock;
    std::vector<Port> ports;
    juce::StringArray failing;
    // Not owned. openInput adds each input and its destructor takes it out, both under the lock,
    // so a pointer found here is valid while the lock is held.
    std::vector<FakeInput*> openInputs;
    /** The identifier of each open output, once per open instance. */
    juce::StringArray openOutputs;
    std::atomic<bool> detectsOverlappingSends{false};
    std::atomic<int> overlappingSends{0};

    // Needs the lock held, and the pointer is good only until the port list changes.
    Port* find(const juce::String& identifier, bool isInput)
    {
        for (auto& port : ports)
            if (port.isInput == isInput && port.info.identifier == identifier)
                return &port;
        return nullptr;
    }
};

namespace
{
/** One open input with its delivery thread. As the framework's inputs do,
    it drops a message that arrives while it is stopped, and stopping waits
    for a delivery under way. */
class FakeInput : public vlm::MidiPortInput
{
public:
    FakeInput(std::shared_ptr<FakeMidiPorts::State> ports, juce::MidiDeviceInfo device,
              vlm::MidiPortInputCallback& target)
        : state(std::move(ports)), info(std::move(device)), callback(target), thread([this] { run(); })
    {
    }

    ~FakeInput() override
    {
        {
            // Leaving the list first means that no further enqueue can reach this input while it
            // is taken down.
            const std::lock_guard<std::mutex> lock(state->lock);
            auto& open = state->openInputs;
            open.erase(std::remove(open.begin(), open.end(), this), open.end());
        }
        // Waits for a delivery under way. The ports' lock must be released by now, since the
        // callback may need it and both sides would wait forever. An input must not be stopped or
        // destroyed from its own callback either, because that thread already holds deliveryLock.
        stop();
        {
            const std::lock_guard<std::mutex> lock(queueLock);
            finished = true;
        }
        queued.notify_one();
        thread.join();
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return info; }

    void start() override
    {
        const std::lock_guard<std::mutex> lock(deliveryLock);
        started = true;
    }

    void stop() override
    {
        const std::lock_guard<std::mutex> lock(deliveryLock);
        started = false;
    }

    /** Called with the ports' lock held. */
    void enqueue(const juce::MidiMessage& message)
    {
        if (!started.load())
            return;
        {
            // Taken inside the ports' lock. The delivery thread keeps that order, as it holds no
            // queue lock when it calls out.
            const std::lock_guard<std::mutex> lock(queueLock);
            queue.push_back(message);
        }
        queued.notify_one();
    }

private:
    void run()
    {
        for (;;)
        {
            juce::MidiMessage message;
            {
                std::unique_lock<std::mutex> lock(queueLock);
                queued.wait(lock, [this] { return finished || !queue.empty(); });
                // Waking with an empty queue means finished. Messages left at shutdown are taken
                // out first and dropped below, since stop has already cleared started.
                if (queue.empty())
                    return;
                message = queue.front();
                queue.pop_front();
            }
            // The queue lock is free again, so senders can go on queueing during a callback.
            // started is checked once more because stop may have come after the message was
            // queued.
            const std::lock_guard<std::mutex> lock(deliveryLock);
            if (started)
                callback.handleIncomingMidiMessage(this, message);
        }
    }

    std::shared_ptr<FakeMidiPorts::State> state;
    const juce::MidiDeviceInfo info;
    vlm::MidiPortInputCallback& callback;

    /** Changes under deliveryLock, so that no delivery runs once stop has
        returned; arrivals read it without the lock, which they take under
        the ports' lock that a delivery may need. */
    std::mutex deliveryLock;
    std::atomic<bool> started{false};

    std::mutex queueLock;
    std::condition_variable queued;
    std::deque<juce::MidiMessage> queue;
    bool finished = false;

    // Declared last so that the locks, the queue and the flags exist before run uses them.
    std::thread thread;
};

class FakeOutput : public vlm::MidiPortOutput
{
public:
    /** Called with the ports' lock held. */
    FakeOutput(std::shared_ptr<FakeMidiPorts::State> ports, juce::MidiDeviceInfo device)
        : state(std::move(ports)), info(std::move(device))
    {
        state->openOutputs.add(info.identifier);
    }

    ~FakeOutput() override
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        // Removes a single entry: with two outputs open on one identifier, closing one leaves a
        // count of 1.
        state->openOutputs.remove(state->openOutputs.indexOf(info.identifier));
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return info; }

private:
    void send(const juce::MidiMessage& message) override
    {
        if (!state->detectsOverlappingSends.load())
        {
            deliver(message);
            return;
        }
        // fetch_add returns the number before this call: a lone sender sees 0, a second one within
        // the window sees 1 and is counted. The counter belongs to this instance, so sends through
        // two open outputs do not count as overlapping.
        if (sendsUnderWay.fetch_add(1) > 0)
            ++state->overlappingSends;
        // A driver's send takes a while: the window another thread may hit.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        deliver(message);
        sendsUnderWay.fetch_sub(1);
    }

    // Receivers are copied under the lock and called after its release, so one may still be called
    // just after its port was removed. If the port is already gone, the message vanishes without
    // an error.
    void deliver(const juce::MidiMessage& message)
    {
        std::vector<FakeMidiPorts::Receiver> receivers;
        {
            const std::lock_guard<std::mutex> lock(state->lock);
            if (auto* port = state->find(info.identifier, false))
                receivers = port->receivers;
        }
        for (auto& receiver : receivers)
            receiver(message);
    }

    std::shared_ptr<FakeMidiPorts::State> state;
    const juce::MidiDeviceInfo info;
    std::atomic<int> sendsUnderWay{0};
};
} // namespace

FakeMidiPorts::FakeMidiPorts() : state(std::make_shared<State>()) {}

// Open inputs and outputs keep State alive, so they may be closed after this object is gone.
FakeMidiPorts::~FakeMidiPorts() = default;

void FakeMidiPorts::addInput(const juce::String& identifier, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    // Adding an identifier twice keeps the first port and its name.
    if (state->find(identifier, true) == nullptr)
        state->ports.push_back({juce::MidiDeviceInfo(name, identifier), true, {}});
}

void FakeMidiPorts::addOutput(const juce::String& identifier, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    if (state->find(identifier, false) == nullptr)
        state->ports.push_back({juce::MidiDeviceInfo(name, identifier), false, {}});
}

// Only the list entry goes. An open input stays open and counted but receives nothing until a port
// with the same identifier is added again.
void FakeMidiPorts::removeInput(const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    auto& ports = state->ports;
    ports.erase(std::remove_if(ports.begin(), ports.end(),
                               [&](const State::Port& p)
                               { return p.isInput && p.info.identifier == identifier; }),
                ports.end());
}

// The receivers go with the port, so after the output is added again, listen has to be called
// again.
void FakeMidiPorts::removeOutput(const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    auto& ports = state->ports;
    ports.erase(std::remove_if(ports.begin(), ports.end(),
                               [&](const State::Port& p)
                               { return !p.isInput && p.info.identifier == identifier; }),
                ports.end());
}

// Affects later opens only, of inputs and outputs alike; the port stays in the device lists.
void FakeMidiPorts::setFailsToOpen(const juce::String& identifier, bool fails)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    if (fails)
        state->failing.addIfNotAlreadyThere(identifier);
    else
        state->failing.removeString(identifier);
}

// Does nothing when the output is not there, so the port must be added first.
void FakeMidiPorts::listen(const juce::String& outputIdentifier, Receiver receiver)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    if (auto* port = state->find(outputIdentifier, false))
        port->receivers.push_back(std::move(receiver));
}

void FakeMidiPorts::sendFromInput(const juce::String& identifier, const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> lock(state->lock);
    if (state->find(identifier, true) == nullptr)
        return;
    // The lock stays held through the loop and keeps the inputs alive, since their destructor
    // needs it to leave the list.
    for (auto* input : state->openInputs)
        if (input->getDeviceInfo().identifier == identifier)
            input->enqueue(message);
}

// An empty identifier counts the open inputs of all ports.
int FakeMidiPorts::getNumOpenInputs(const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock(state->lock);
    return static_cast<int>(std::count_if(state->openInputs.begin(), state->openInputs.end(),
                                          [&](FakeInput* input) {
                                              return identifier.isEmpty() ||
                                                     input->getDeviceInfo().identifier == identifier;
                                          }));
}

int FakeMidiPorts::getNumOpenOutputs(const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock(state->lock);
    if (identifier.isEmpty())
        return state->openOutputs.size();
    int count = 0;
    for (const auto& open : state->openOutputs)
        count += open == identifier ? 1 : 0;
    return count;
}

// Overlaps counted so far are kept when detection is switched on or off.
void FakeMidiPorts::setDetectsOverlappingSends(bool detects)
{
    state->detectsOverlappingSends = detects;
}

int FakeMidiPorts::getNumOverlappingSends() const
{
    return state->overlappingSends.load();
}

juce::Array<juce::MidiDeviceInfo> FakeMidiPorts::getInputs()
{
    const std::lock_guard<std::mutex> lock(state->lock);
    juce::Array<juce::MidiDeviceInfo> inputs;
    for (const auto& port : state->ports)
        if (port.isInput)
            inputs.add(port.info);
    return inputs;
}

juce::Array<juce::MidiDeviceInfo> FakeMidiPorts::getOutputs()
{
    const std::lock_guard<std::mutex> lock(state->lock);
    juce::Array<juce::MidiDeviceInfo> outputs;
    for (const auto& port : state->ports)
        if (!port.isInput)
            outputs.add(port.info);
    return outputs;
}

std::unique_ptr<vlm::MidiPortInput> FakeMidiPorts::openInput(const juce::String& identifier,
                                                             vlm::MidiPortInputCallback& callback)
{
    juce::MidiDeviceInfo info;
    {
        const std::lock_guard<std::mutex> lock(state->lock);
        const auto* port = state->find(identifier, true);
        if (port == nullptr || state->failing.contains(identifier))
            return nullptr;
        info = port->info;
    }
    // The new input is stopped, so nothing reaches the callback before start. If the port is
    // removed before the lock is taken again, the input is still returned but gets no messages.
    // The callback is held by reference and must outlive the input.
    auto input = std::make_unique<FakeInput>(state, info, callback);
    const std::lock_guard<std::mutex> lock(state->lock);
    state->openInputs.push_back(input.get());
    return input;
}

std::unique_ptr<vlm::MidiPortOutput> FakeMidiPorts::openOutput(const juce::String& identifier)
{
    // Held to the end because FakeOutput's constructor writes to openOutputs and relies on this
    // lock; taking it there again would deadlock.
    const std::lock_guard<std::mutex> lock(state->lock);
    const auto* port = state->find(identifier, false);
    if (port == nullptr || state->failing.contains(identifier))
        return nullptr;
    return std::make_unique<FakeOutput>(state, port->info);
}
} // namespace vlm::test
