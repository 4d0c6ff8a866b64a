#pragma once

#include "engine/effects/ZefEchoEffect.h"

/** An echo of up to 0.9 s (counted at 44.1 kHz) whose feedback passes the
    damping filter, so every repeat is darker and thinner. "DL:DAMP" moves the
    low-pass down from 20 kHz to 500 Hz and the high-pass up from 1 Hz to
    1 kHz together. */
class ZefDelay : public ZefEchoEffect
{
public:
    static constexpr int lineLength = 65536;

    ZefDelay();

    void setSampleRate(double rate) override;

    /** Sets both damping corners for a "DL:DAMP" value. */
    void setDamp(int value);

    /** The corners a "DL:DAMP" value gives, in Hz, before any limiting to
        the output rate. */
    static double lowPassCornerFor(int value) noexcept;
    static double highPassCornerFor(int value) noexcept;

    /** The echo length in samples for a "DL:TIME" value. */
    static int delaySamplesFor(int value) noexcept;

    /** The feedback gain for a "DL:FEEDBACK" value. */
    static float feedbackFor(int value) noexcept;

protected:
    void applyParameter(int index, int value) override;
};
