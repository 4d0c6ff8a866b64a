#pragma once

#include "ui/panel/view/PlayComponent.h"

#include "ui/toolkit/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ZEFAudioProcessor;
class ZefManager;

/** Ties the play view's effect knobs to the engine: each knob takes its
    parameter's range, default and value; turning it edits the host
    parameter, echoes it to the device, selects it for data entry and shows
    its label and value on the panel's LCD (held while the mouse holds the
    knob). A poll moves every knob not held to the engine's value, without
    sending anything, so edits made elsewhere show. Owns no knob; its
    destructor removes the callbacks it set. Message thread only. */
class PlayComponent::Runtime : public FrameTimer
{
public:
    static constexpr int pollIntervalMs = 33;

    struct Binding
    {
        juce::Slider* knob = nullptr;
        int parameterIndex = 0;
    };

    /** The processor must outlive the runtime; the panel may be null. The
        poll runs with the view's window's refreshes. */
    Runtime(ZEFAudioProcessor& processor, RerComponent* panel, juce::Component& view);
    ~Runtime() override;

    void bind(juce::Slider& knob, int parameterIndex, const juce::String& label);
    void timerCallback() override;

    const std::vector<Binding>& getBindings() const noexcept { return bindings; }

private:
    void showKnobValue(int parameterIndex, const juce::String& label, bool hold);
    void knobChanged(juce::Slider& knob, int parameterIndex, const juce::String& label);
    static bool isHeldByMouse(const juce::Slider& knob);

    ZEFAudioProcessor& processor;
    ZefManager& manager;
    RerComponent* panel;
    std::vector<Binding> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Runtime)
};
