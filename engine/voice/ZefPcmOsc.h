#pragma once

#include <limits>

class ZefPcm;

/** The sampled-wave player: the voice keeps four voices and uses them in
    rotation, so a released voice can fade out while the next one sounds. */
struct ZefPcmOsc
{
    static constexpr int numVoices = 4;

    struct Voice
    {
        /** One output sample (0 without a wave). */
        float processOneSample() noexcept;

        /** Restarts the voice at its zero-crossing start position, fraction
            (0 to 1) of an output sample after the sync, and arranges for the
            jump in the output to be smoothed away. */
        void syncToZeroCrossing(float fraction) noexcept;

        /** The first zero crossing of the wave at or after sample 0, in
            samples: where a synced voice restarts. */
        static double findZeroCrossing(const ZefPcm* wave) noexcept;

        /** Starts this voice on a wave at a note: fades in over the wave's
            fade-in from position 0. */
        void start(const ZefPcm* newWave, float newNote, float pcmSampleRate) noexcept;

        /** Closes the gate and fades out over the wave's fade-out. */
        void release(float pcmSampleRate) noexcept;

        /** Read position in samples. Double precision: a float this far into
            a long wave would round every step by up to 0.2 %, a pitch error
            of several cents. */
        double position = 0.0;
        /** Pitch as a (fractional) MIDI note number. */
        float note = 60.0f;
        /** 1 while this is the sounding voice, 0 once released. */
        float gate = 0.0f;
        /** Fade gain 0 to 1; the output uses its square. */
        float gain = 0.0f;
        float gainStep = 0.0f;
        /** Wave sample rate / output rate. */
        float rateScale = 1.0f;
        /** A4 tuning / 440; 1 plays the wave at its own pitch. */
        float tuningRatio = 1.0f;
        const ZefPcm* wave = nullptr;
        double startPosition = 0.0;
        float declickProgress = 1.0f;
        float declickStep = 0.0f;
        float declickJump = 0.0f;
        float lastOutput = 0.0f;

    private:
        float playbackRatio() const noexcept;

        // The last exponent passed to the power function and its result:
        // a held or resting voice asks for the same one every sample.
        mutable float cachedExponent = std::numeric_limits<float>::quiet_NaN();
        mutable float cachedPower = 0.0f;
    };
};
