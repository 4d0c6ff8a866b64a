#pragma once

#include "engine/voice/ZefCore.h"
#include "engine/voice/ZefCoreParameters.h"
#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "tests/support/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

/** The whole engine set up to hear the voice alone: the four effects
    bypassed, no noise loop and no analog drift. Its own voice program is a
    clean triangle on source 1 through an open filter (source 2 silent), so
    the output's zero crossings give the pitch, and breath alone sets its
    level. */
struct VoiceRig
{
    ZefManager manager;
    ZefCore& core = manager.getCore();

    explicit VoiceRig(double rate = 44100.0, int accuracy = 0)
    {
        manager.setSampleRate(rate);
        for (int g : {ZefGlobals::bypassExciter, ZefGlobals::bypassDoubling, ZefGlobals::bypassDelay,
                      ZefGlobals::bypassReverb})
            manager.setGlobalParameter(g, 1.0f);
        manager.setGlobalParameter(ZefGlobals::noiseLevel, 0.0f);
        manager.setGlobalParameter(ZefGlobals::analogDrift, 0.0f);
        manager.setGlobalParameter(ZefGlobals::accuracy, static_cast<float>(accuracy));

        namespace P = ZefCoreParameters;
        voice(P::oscWave, 1);                   // TRI
        voice(P::vcfFreq, 100);                 // open
        voice(P::vcaEgDepth, 0);                // breath alone sets the level
        voice(P::forSource(P::outLevel, 1), 0); // source 2 silent
        voice(P::vibVco, 0);
        render(2048); // let the bypass fades and ramps settle
    }

    double rate() const { return core.sampleRate; }

    /** Sets a voice parameter through the manager (flat index = voice index). */
    void voice(int index, int value) { manager.setParameter(index, value); }

    /** A channel message to every block, as the processor sends it. */
    void midi(int status, int data1, int data2 = 0)
    {
        manager.midiIn(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                       static_cast<std::uint8_t>(data2));
    }
    void noteOn(int note, int velocity = 100) { midi(0x90, note, velocity); }
    void noteOff(int note) { midi(0x80, note, 64); }
    void controller(int number, int value) { midi(0xB0, number, value); }
    void breath(int value) { controller(2, value); }

    /** Renders n samples of silent input in blocks of up to 256; returns the
        left channel. */
    std::vector<float> render(int n)
    {
        std::vector<float> out(static_cast<size_t>(n));
        std::vector<float> right(256);
        for (int done = 0; done < n;)
        {
            const int block = std::min(256, n - done);
            std::fill(out.begin() + done, out.begin() + done + block, 0.0f);
            std::fill(right.begin(), right.begin() + block, 0.0f);
            manager.renderBlock(out.data() + done, right.data(), block);
            done += block;
        }
        return out;
    }

    std::vector<float> renderSeconds(double seconds) { return render(static_cast<int>(seconds * rate())); }

    /** Plays a note with full breath, lets it settle and returns its pitch
        measured over the given time. */
    double playAndMeasure(int note, double seconds = 0.25)
    {
        breath(127);
        noteOn(note);
        renderSeconds(0.1);
        return measurePitch(seconds);
    }

    bool filterStatesAreZero() const
    {
        for (float state : core.filter.chain)
            if (state != 0.0f)
                return false;
        return core.filter.allStatesWithin(0.0f);
    }

    double measurePitch(double seconds)
    {
        return SignalMeasure::zeroCrossingFrequency(renderSeconds(seconds), rate());
    }
};

/** Cents from the equal-tempered pitch of a (fractional) note. */
inline double centsFrom(double frequency, double note, double a4 = 440.0)
{
    const double expected = a4 * std::pow(2.0, (note - 69.0) / 12.0);
    return 1200.0 * std::log2(frequency / expected);
}
