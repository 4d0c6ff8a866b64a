#pragma once

#include "engine/dsp/ZefDenormal.h"
#include "engine/realtime/ZefRelaxed.h"

/** The filter an echo passes through: a one-pole high-pass followed by a
    one-pole low-pass, both from the bilinear transform with a pre-warped
    corner (t = tan(pi f / rate), c = (1 - t) / (1 + t)):
        high-pass  y = g (x - x_prev) + c y_prev,  g = (1 + c) / 2
        low-pass   y = g (x + x_prev) + c y_prev,  g = (1 - c) / 2

    The coefficients may be changed from another thread while the audio thread
    filters: each one is read whole, and a one-pole section with |c| < 1 stays
    stable whatever mix of old and new values it sees for a sample. */
class ZefEchoFilter
{
public:
    /** Corners are kept below this fraction of the rate, where the one-pole
        formula has a stable pole: at 22.05 kHz a 20 kHz corner becomes about
        10 kHz, which filters the same way 20 kHz does at 44.1 kHz. From 44.1 kHz
        up every corner the effects ask for is used as it is. */
    static constexpr double maxCornerRatio = 0.46;
    /** Corners are kept at or above 1 Hz, the lowest any effect asks for. */
    static constexpr double minCorner = 1.0;

    void setHighPass(double corner, double rate) noexcept;
    void setLowPass(double corner, double rate) noexcept;

    /** Clears the filter states. */
    void reset() noexcept;

    /** Filters one sample; returns the low-pass output. */
    float process(float x) noexcept
    {
        const float ch = highPassC, gh = highPassG, cl = lowPassC, gl = lowPassG;
        const float h = zefFlushTiny(gh * (x - previousInput) + ch * previousHighPass);
        const float w = zefFlushTiny(gl * (h + previousHighPass) + cl * previousLowPass);
        previousInput = x;
        previousHighPass = h;
        previousLowPass = w;
        return w;
    }

    /** process() for n samples, from in to out (which may be the same);
        the high-pass outputs go to highPassOut. */
    void process(const float* in, float* out, float* highPassOut, int n) noexcept
    {
        const float ch = highPassC, gh = highPassG, cl = lowPassC, gl = lowPassG;
        float x1 = previousInput, h1 = previousHighPass, w1 = previousLowPass;
        for (int k = 0; k < n; ++k)
        {
            const float x = in[k];
            const float h = zefFlushTiny(gh * (x - x1) + ch * h1);
            const float w = zefFlushTiny(gl * (h + h1) + cl * w1);
            x1 = x;
            h1 = h;
            w1 = w;
            highPassOut[k] = h;
            out[k] = w;
        }
        previousInput = x1;
        previousHighPass = h1;
        previousLowPass = w1;
    }

    float getHighPassOutput() const noexcept { return previousHighPass; }
    float getLowPassOutput() const noexcept { return previousLowPass; }

    /** The pole c of a section at the given corner and rate, after limiting. */
    static double poleFor(double corner, double rate) noexcept;

    ZefRelaxed<float> highPassC{0.0f}, highPassG{1.0f};
    ZefRelaxed<float> lowPassC{0.0f}, lowPassG{0.5f};

private:
    float previousInput = 0.0f;
    float previousHighPass = 0.0f;
    float previousLowPass = 0.0f;
};
