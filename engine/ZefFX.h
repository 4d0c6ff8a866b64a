#pragma once

#include <cstdint>

class ZefInterpolator;

/** The interface of every block in the engine's signal chain: the voice and the
    five effects. The engine manager talks to its blocks only through this class.

    The silence gate and the bypass pair live here because four of the five
    effects share them; the voice has its own idle logic. */
class ZefFX
{
public:
    ZefFX() = default;
    virtual ~ZefFX();

    ZefFX(const ZefFX&) = delete;
    ZefFX& operator=(const ZefFX&) = delete;

    virtual void setSampleRate(double rate) = 0;
    virtual int getNumberOfParameters() = 0;
    /** The third argument is unused; callers pass 0. */
    virtual void setParameter(int index, int value, int) = 0;
    virtual int getParameter(int index) = 0;
    virtual int getParameterMin(int index);
    virtual int getParameterMax(int index);
    virtual int getParameterDefault(int index);
    virtual const char* getParameterName(int index) = 0;
    /** Names of the parameter's values, or null (count = 0) when it has none. */
    virtual const char* const* getParameterValueStringArray(int index, int& count);
    /** The last argument is unused; callers pass 0. */
    virtual void midiIn(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int);
    /** Processes one stereo sample in place. */
    virtual void processOneSample(float* left, float* right) = 0;
    /** Processes numSamples stereo samples in place (left and right are
        separate buffers), with the same result as that many processOneSample
        calls, as long as no ramp moves the block's values meanwhile: the
        engine's ramps advance between samples, so a block with a running
        ramp goes sample by sample. */
    virtual void processBlock(float* left, float* right, int numSamples);
    virtual void setInterpolator(ZefInterpolator* newInterpolator);

    double sampleRate = 44100.0;
    ZefInterpolator* interpolator = nullptr;
    /** Samples of processing still owed after the last non-silent sample. */
    int silenceCountdown = 0;
    /** Half a second of samples at the current rate. */
    int silenceHold = 22050;
    /** 0 while the effect is in the chain, 1 when bypassed. */
    float bypassTarget = 0.0f;
    /** Ramped copy of bypassTarget used by the output mix. */
    float bypass = 0.0f;

protected:
    static constexpr float silenceThreshold = 1.0e-6f;

    /** Stores the rate and derives silenceHold from it. */
    void setSampleRateAndSilenceHold(double rate);

    /** First step of the silence gate: call on entry to processOneSample.
        Returns false when the sample should pass untouched. */
    bool silenceGateOpen(float left, float right) noexcept
    {
        if (left > silenceThreshold || left < -silenceThreshold || right > silenceThreshold ||
            right < -silenceThreshold)
            silenceCountdown = silenceHold;
        return silenceCountdown != 0;
    }

    /** Last step of the silence gate, after processing: tailAudible is whether
        any of the effect's tested internal values is above the threshold. */
    void silenceGateClose(bool tailAudible) noexcept
    {
        if (tailAudible)
            silenceCountdown = silenceHold;
        else if (silenceCountdown > 0)
            --silenceCountdown;
    }

    /** Whether the gate stays open for every one of the next numSamples
        samples whatever they hold: the countdown falls by at most one a
        sample, and only a closed gate (countdown 0) lets a sample pass. */
    bool gateStaysOpenFor(int numSamples) const noexcept { return silenceCountdown >= numSamples; }

    /** The silence gate after numSamples samples that all passed it, as
        silenceGateOpen and silenceGateClose would leave it: lastInput and
        lastTail are the last samples whose input or tail was audible (-1:
        none). The input resets the countdown before its sample, the tail
        after it. */
    void closeGateAfterRun(int numSamples, int lastInput, int lastTail) noexcept
    {
        if (lastTail >= lastInput)
            silenceCountdown =
                lastTail >= 0 ? silenceHold - (numSamples - 1 - lastTail) : silenceCountdown - numSamples;
        else
            silenceCountdown = silenceHold - 1 - (numSamples - 1 - lastInput);
    }

    static bool isAudible(float value) noexcept
    {
        return value > silenceThreshold || value < -silenceThreshold;
    }
};
