#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ResizerOverlay;

/** The 16 x 16 resize grip in the wrapper editor's bottom-right corner, for
    hosts that offer no resize handle: a dark triangle with three light
    diagonal lines. Dragging it resizes the editor through its constrainer,
    the top-left corner fixed. */
class WrapperResizeGrip : public juce::Component
{
public:
    static constexpr int size = 16;

    explicit WrapperResizeGrip(ResizerOverlay& overlay);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    ResizerOverlay& overlay;
    /** The press, in screen coordinates (the grip moves while dragged). */
    juce::Point<float> dragStart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WrapperResizeGrip)
};
