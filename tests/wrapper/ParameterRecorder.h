/*
 * Collects what a processor's parameters announce, so that a test can check it afterwards.
 * Construction subscribes to the parameters the processor has at that moment and destruction
 * unsubscribes. In between, the two callbacks append under one mutex, and each take call hands its
 * list over and leaves it empty, so a second take covers only what came since the first.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vlm::test
{
/** Records every value report and gesture of the parameters it listens to,
    with the thread each came on. Any thread. */
class ParameterRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    struct Report
    {
        int index;
        float value;
        std::thread::id thread;
    };
    struct Gesture
    {
        int index;
        bool starting;
        std::thread::id thread;
    };

    // Keeps its own array of parameter pointers, which the destructor follows again to
    // unsubscribe, so the processor must outlive the recorder.
    explicit ParameterRecorder(juce::AudioProcessor& processor) : parameters(processor.getParameters())
    {
        for (auto* parameter : parameters)
            parameter->addListener(this);
    }
    ~ParameterRecorder() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener(this);
    }

    void parameterValueChanged(int index, float value) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        reports.push_back({index, value, std::this_thread::get_id()});
        // Stored a second time under the same lock, so that events keeps the order between values
        // and gestures. Taking the reports leaves this list as it is.
        events.push_back("value " + std::to_string(index));
    }
    void parameterGestureChanged(int index, bool starting) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        gestures.push_back({index, starting, std::this_thread::get_id()});
        events.push_back((starting ? "begin " : "end ") + std::to_string(index));
    }

    std::vector<Report> takeReports()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(reports, {});
    }
    std::vector<Gesture> takeGestures()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(gestures, {});
    }

    /** Reports and gestures in the order they came: "value 3", "begin 3",
        "end 3". */
    std::vector<std::string> takeEvents()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(events, {});
    }

private:
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::mutex mutex;
    std::vector<Report> reports;
    std::vector<Gesture> gestures;
    std::vector<std::string> events;
};
} // namespace vlm::test
