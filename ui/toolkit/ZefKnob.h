#pragma once

#include "ui/toolkit/ZefKnobListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The program's rotary control: a vertical-drag rotary slider without a text
    box, drawn by the look-and-feel as a film-strip knob. It tells its
    listeners when it is pressed, steps with the arrow keys (a modifier gives
    the fine step) and snaps dragged values to the fine step. */
class ZefKnob : public juce::Slider
{
public:
    explicit ZefKnob(const juce::String& componentName);
    ~ZefKnob() override;

    /** Arrow-key step. */
    float stepSize = 1.0f;
    /** Arrow-key step with control, option or command held; grid of dragged
        values. */
    float fineStepSize = 0.1f;
    /** Notified on every press, in order; not owned. A listener must outlive
        the knob. */
    std::vector<ZefKnobListener*> listeners;

    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    double snapValue(double attemptedValue, DragMode dragMode) override;
};
