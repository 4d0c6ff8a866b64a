#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace q7juce
{
/** An image indicator: shows one frame of a film strip (frames of equal size
    stacked top to bottom) chosen by a value from 0 to 1. The optional press
    and release callbacks let an LED act as a button. */
class Q7Led : public juce::Component
{
public:
    Q7Led(const juce::Image& filmStrip, int numFrames);

    /** Stores the value and repaints when it changed. */
    void setValue(float newValue);
    float getValue() const noexcept { return value; }

    /** Replaces the strip and its frame count; the caller repaints. */
    void setImage(const juce::Image& newFilmStrip, int newNumFrames);
    const juce::Image& getImage() const noexcept { return filmStrip; }
    int getNumFrames() const noexcept { return numFrames; }

    /** The frame a value shows: numFrames x value truncated, limited to the
        strip, so 1 shows the last frame. */
    static int frameIndexFor(float value, int numFrames);

    std::function<void(const juce::MouseEvent&)> onMouseDown;
    std::function<void(const juce::MouseEvent&)> onMouseUp;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

private:
    juce::Image filmStrip;
    int numFrames = 0;
    float value = 0.0f;
};
} // namespace q7juce
