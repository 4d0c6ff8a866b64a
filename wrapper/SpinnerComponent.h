#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The loading view's wait animation, in white, repainted every 40 ms. */
class SpinnerComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int intervalMs = 40;

    SpinnerComponent();
    ~SpinnerComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    void timerCallback() override { repaint(); }

    /** Draws the animation; made once, not for every frame. */
    juce::LookAndFeel_V4 animationLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpinnerComponent)
};
