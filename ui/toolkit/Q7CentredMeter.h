#pragma once

#include "ui/toolkit/Q7Led.h"

namespace q7juce
{
/** A meter whose film strip grows its bar both ways from a centre mark (a
    position such as pitch bend or vibrato, at rest in the middle). The
    strip's mark is a few pixels of a wide picture; drawn much smaller, the
    resampling can read past it and the resting meter shows nothing. The
    meter draws the mark itself, over the frame, at least one device pixel
    wide at whatever scale it is drawn. */
class Q7CentredMeter : public Q7Led
{
public:
    /** markWidth: the mark's width in the strip's pixels, centred in it; its
        colour is read from the middle of the strip's first frame. */
    Q7CentredMeter(const juce::Image& filmStrip, int numFrames, float markWidth);

    void paint(juce::Graphics& g) override;

private:
    float markWidth;
};
} // namespace q7juce
