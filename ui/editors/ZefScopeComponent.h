#pragma once

#include "ui/toolkit/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class ZefCaptureBuffer;

/** The oscilloscope of one of the voice's signal taps: a steady trace of
    two periods of the newest samples. The period comes from detectPitchAmdf
    on the tap's linked tap (its trigger source, when that has samples) or on
    the shown signal itself, and the trace starts at a rising zero crossing,
    so a held note stands still. Without a period it shows the newest
    samples as they come.

    It also keeps a frequency readout, a zoom slider and an enlarge button;
    resized places the slider and the readout far outside the component for
    every size this program uses, and the button is hidden, so only the
    trace is seen. A 33 ms timer (paced by the window's refreshes) updates the readout and repaints when the
    trace may have changed: when the tap published samples since the last
    paint, unless those and the trace drawn are both one level throughout
    (silence after silence draws the same flat line).

    Paint copies at most maxSamples of each tap into buffers allocated at
    construction and then works on those alone; the taps are read only
    through their copy functions, never while the audio thread waits.
    Message thread only. */
class ZefScopeComponent : public juce::Component,
                          public FrameTimer,
                          public juce::Slider::Listener,
                          public juce::Button::Listener
{
public:
    static constexpr int refreshIntervalMs = 33;
    /** The size of the display and detection buffers. */
    static constexpr int bufferCapacity = 4096;
    /** The most samples a paint copies from one tap. */
    static constexpr int maxSamples = 2048;
    /** Fewer samples than this are not traced or measured. */
    static constexpr int minimumSamples = 16;
    static constexpr juce::uint32 traceColour = 0xff00ffff;
    static constexpr juce::uint32 traceShadowColour = 0xff008b8b;

    ZefScopeComponent();
    ~ZefScopeComponent() override;

    /** The tap to draw from the next repaint on, or null; not owned, and it
        must outlive the scope (the voice's taps live as long as the engine). */
    void setSource(const ZefCaptureBuffer* newSource);
    const ZefCaptureBuffer* getSource() const noexcept { return source; }

    /** Where a trace of span samples starts in c samples x at the detected
        period lag: within one period before the newest whole window, the
        earliest rising zero crossing (x[j - 1] <= 0 < x[j]), else that
        window's start. Returns the start, or -1 when the window does not
        fit (also for a lag below 1). */
    static int findTrigger(const float* x, int count, int lag, int periods) noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    /** Used when the tap has no sample rate. */
    double fallbackSampleRate = 44100.0;
    /** Periods shown across the width (rounded, at least 1). */
    float periods = 2.0f;

    float getGain() const noexcept { return gain; }
    bool isMaximised() const noexcept { return maximised; }
    /** The last accepted period in samples, 0 before the first. */
    int getLastLag() const noexcept { return lastLag; }
    /** The frequency of the last trace that found its period, 0 when the
        last paint found none. */
    float getFrequency() const noexcept { return frequency; }
    juce::Slider& getZoomSlider() noexcept { return *zoomSlider; }
    juce::TextButton& getEnlargeButton() noexcept { return *enlargeButton; }
    juce::Label& getReadoutLabel() noexcept { return *readoutLabel; }

private:
    /** What the last paint drew from. */
    struct PaintedTrace
    {
        bool valid = false;
        const ZefCaptureBuffer* source = nullptr;
        /** The tap's published count when it was copied. */
        std::uint64_t end = 0;
        /** Whether every sample copied had one value, and which. */
        bool level = false;
        float levelValue = 0.0f;
    };

    /** Whether a paint now would draw anything but the last one did. */
    bool traceMayHaveChanged();
    /** Whether n samples (at least minimumSamples) all have one value. */
    static bool isLevel(const float* x, int n) noexcept;
    /** Draws span display samples from s across the component. */
    void drawTrace(juce::Graphics& g, int s, int span, int n) const;
    float displaySample(int j, int n) const noexcept;

    const ZefCaptureBuffer* source = nullptr;
    float gain = 1.0f;
    bool maximised = false;
    juce::Rectangle<int> savedBounds;
    std::unique_ptr<float[]> displayBuffer, detectionBuffer;
    int lastLag = 0;
    float frequency = 0.0f;
    PaintedTrace painted;
    std::unique_ptr<juce::Slider> zoomSlider;
    std::unique_ptr<juce::TextButton> enlargeButton;
    std::unique_ptr<juce::Label> readoutLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZefScopeComponent)
};
