#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ZefCaptureBuffer;

/** A small oscilloscope on one of the voice's signal taps: two periods of the
    newest samples, ending at the tap's last rising zero crossing so that the
    trace stands still. It redraws on a timer of its own; without a tap it
    draws only its screen. */
class ZefScopeComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 33;
    /** The most samples one trace shows. */
    static constexpr int workSize = 4096;
    static constexpr int periodsShown = 2;

    ZefScopeComponent();
    ~ZefScopeComponent() override;

    /** The tap to draw from the next repaint on, or null; not owned, and it
        must outlive the scope (the voice's taps live as long as the engine). */
    void setSource(const ZefCaptureBuffer* newSource);
    const ZefCaptureBuffer* getSource() const noexcept { return source; }

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    /** How many samples two periods of the tap's note take, within the work
        buffer. */
    int sweepLength() const;

    const ZefCaptureBuffer* source = nullptr;
    std::vector<float> work;
};
