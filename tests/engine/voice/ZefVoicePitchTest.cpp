/*
 * Measures the frequency of rendered notes and compares it in cents with the equal-tempered pitch.
 * The settings that may move the pitch, such as tuning, transposes, oscillator offsets and bend
 * widths, are applied to a fresh VoiceRig before the note starts; sample rate and accuracy must
 * not move it. The expected pitch is a fractional note number, so that half semitones and bends
 * can be written directly.
 */
#include "tests/engine/voice/VoiceRig.h"

#include <gtest/gtest.h>

#include <string>

namespace P = ZefCoreParameters;

namespace
{
std::string describe(double rate, int accuracy, int note)
{
    return std::to_string(static_cast<int>(rate)) + " Hz, accuracy " + std::to_string(accuracy) + ", note " +
           std::to_string(note);
}

/** Pitch error allowed: the pitch converter's step (about 1 cent) and the
    fine-tune table's whole cents. */
constexpr double toleranceCents = 3.0;
} // namespace

TEST(VoicePitch, NotesSoundAtTheirPitchAtEveryRateAndAccuracy)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int accuracy : {0, 1, 2})
        {
            VoiceRig rig(rate, accuracy);
            // Asserted first, so that a pitch error further down is known to belong to the
            // oversampling factor named by the accuracy.
            ASSERT_EQ(rig.core.oversampling, accuracy == 0 ? 4 : accuracy == 1 ? 16 : 64);
            // The notes span low to high: 55 Hz, 440 Hz and about 2093 Hz.
            for (int note : {33, 69, 96})
            {
                const double f = rig.playAndMeasure(note);
                // The rig is reused for the next note, which must start detached and not tied to
                // this one.
                rig.noteOff(note);
                EXPECT_NEAR(centsFrom(f, note), 0.0, toleranceCents)
                    << describe(rate, accuracy, note) << ": " << f << " Hz";
            }
        }
}

TEST(VoicePitch, AccuracyChangeWhilePlayingKeepsThePitch)
{
    VoiceRig rig;
    const double before = rig.playAndMeasure(57);
    rig.manager.setGlobalParameter(ZefGlobals::accuracy, 2.0f);
    rig.renderSeconds(0.05);
    EXPECT_EQ(rig.core.oversampling, 64);
    const double after = rig.measurePitch(0.25);
    // The two errors are compared with each other, more tightly than either is with the ideal
    // pitch: a small constant offset is accepted, a shift caused by the change is not.
    EXPECT_NEAR(centsFrom(after, 57), centsFrom(before, 57), 1.0);
}

TEST(VoicePitch, TuningTransposeAndOscillatorOffsetsMoveThePitch)
{
    struct Case
    {
        const char* what;
        float a4;
        int transpose, globalTranspose, oscFreq, oscFine;
        double expectedNote;
    };
    // For the two tunings the expected note stays 69, because centsFrom is given the same A4 as
    // reference. The transposes add up: 69 + 7 + 3 = 79. A fine tune of -50 is half a semitone
    // down, hence 68.5.
    const Case cases[] = {
        {"A4 445 Hz", 445.0f, 0, 0, 0, 0, 69.0},
        {"A4 435 Hz", 435.0f, 0, 0, 0, 0, 69.0},
        {"TRANSPOSE +12", 440.0f, 12, 0, 0, 0, 81.0},
        {"TRANSPOSE -24", 440.0f, -24, 0, 0, 0, 45.0},
        {"global transpose -5", 440.0f, 0, -5, 0, 0, 64.0},
        {"both transposes", 440.0f, 7, 3, 0, 0, 79.0},
        {"OSC-1 FREQ +7", 440.0f, 0, 0, 7, 0, 76.0},
        {"OSC-1 FINE -50", 440.0f, 0, 0, 0, -50, 68.5},
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.manager.setGlobalParameter(ZefGlobals::tuningA4, c.a4);
        rig.manager.setGlobalParameter(ZefGlobals::globalTranspose, static_cast<float>(c.globalTranspose));
        rig.voice(P::transpose, c.transpose);
        rig.voice(P::oscFreq, c.oscFreq);
        rig.voice(P::oscFine, c.oscFine);
        const double f = rig.playAndMeasure(69);
        EXPECT_NEAR(centsFrom(f, c.expectedNote, c.a4), 0.0, toleranceCents) << c.what << ": " << f << " Hz";
    }
}

TEST(VoicePitch, PitchBendFollowsTheBendWidths)
{
    struct Case
    {
        int lsb, msb, upWidth, downWidth;
        double expectedShift;
    };
    // The upward and downward widths differ in some cases to show that each direction uses its
    // own. The half way case is 96 * 128 = 12288, which is 4096 above the centre, or 0.5 of 12
    // semitones.
    const Case cases[] = {
        {0, 64, 2, 2, 0.0},                      // centre
        {127, 127, 2, 2, 2.0 * 8191.0 / 8192.0}, // full up
        {0, 0, 2, 2, -2.0},                      // full down
        {0, 0, 2, 12, -12.0},                    // down width alone
        {127, 127, 7, 12, 7.0 * 8191.0 / 8192.0},
        {0, 96, 12, 2, 6.0}, // half way up
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.voice(P::bendUpWidth, c.upWidth);
        rig.voice(P::bendDownWidth, c.downWidth);
        // The bend is sent before the note, so it must also apply to a note that starts while the
        // wheel is already off centre.
        rig.midi(0xE0, c.lsb, c.msb);
        const double f = rig.playAndMeasure(60);
        EXPECT_NEAR(centsFrom(f, 60.0 + c.expectedShift), 0.0, toleranceCents)
            << "bend " << (c.msb * 128 + c.lsb) << ", widths " << c.upWidth << "/" << c.downWidth;
    }
}
