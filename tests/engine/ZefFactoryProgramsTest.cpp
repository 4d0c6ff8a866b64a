/*
 * Plays the built-in programs through ZefManager with MIDI bytes and measures the sound that comes
 * out. The first test checks a four-note legato phrase for level, peak and finite samples, then
 * plays one note on a second, dry manager and compares its pitch with the one computed from the
 * edit buffer. The second test holds a note at two breath values and compares the levels with a
 * table of expected responses. Measurements start from new managers, so no tail or setting carries
 * over between programs.
 */
#include "engine/voice/ZefCore.h"
#include "engine/voice/ZefCoreParameters.h"
#include "engine/ZefGlobals.h"
#include "engine/ZefManager.h"
#include "tests/support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

void send(ZefManager& manager, int status, int data1, int data2)
{
    manager.midiIn(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                   static_cast<std::uint8_t>(data2));
}

// Renders whole blocks of 256 and returns the mean of both channels, so the result can be longer
// than asked: 0.6 s is 28800 samples, which takes 113 blocks and returns 28928.
std::vector<float> render(ZefManager& manager, double seconds)
{
    const int n = static_cast<int>(seconds * rate);
    std::vector<float> out, left(256), right(256);
    for (int done = 0; done < n; done += 256)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        manager.renderBlock(left.data(), right.data(), 256);
        for (int i = 0; i < 256; ++i)
            out.push_back(0.5f * (left[static_cast<size_t>(i)] + right[static_cast<size_t>(i)]));
    }
    return out;
}

double decibels(double level)
{
    // The floor keeps silence away from the logarithm of zero: a level of 0 reads as -240 dB.
    return 20.0 * std::log10(std::max(level, 1e-12));
}

/** Programs whose sound is mostly noise: no pitch to measure. */
const std::set<std::string> unpitched{"Noise Perc"};
} // namespace

TEST(FactoryPrograms, EachPlaysAPhraseAudiblyWithoutClippingAndInTune)
{
    std::printf("%-3s %-11s %8s %8s %8s %8s %9s\n", "#", "name", "note dB", "quiet dB", "peak", "pitch Hz",
                "cents");
    for (int program = 0; program < ZefManager::numFactoryPrograms; ++program)
    {
        // A legato phrase through the whole chain, as a player would hear it.
        ZefManager manager;
        manager.setSampleRate(rate);
        manager.setCurrentProgram(program);
        const std::string name = manager.getProgramName(program);
        send(manager, 0xB0, 2, 110);
        std::vector<float> phrase;
        double quietest = 1.0, loudest = 0.0;
        int previous = -1;
        for (int note : {60, 64, 67, 72})
        {
            // The new note starts before the old one is released, so the two overlap and the
            // phrase stays legato.
            send(manager, 0x90, note, 100);
            if (previous >= 0)
                send(manager, 0x80, previous, 0);
            previous = note;
            const auto held = render(manager, 0.6);
            // The first third, about 0.2 s, is left out so that the attack does not weigh on the
            // level. Of 28928 samples this skips 9642 and measures 19285, which ends inside the
            // buffer.
            const double level = SignalMeasure::rms(held.data() + held.size() / 3, held.size() * 2 / 3);
            quietest = std::min(quietest, level);
            loudest = std::max(loudest, level);
            phrase.insert(phrase.end(), held.begin(), held.end());
        }
        send(manager, 0x80, previous, 0);
        send(manager, 0xB0, 2, 0);
        // The half second after the release joins the phrase, so the finite and peak checks cover
        // the tail as well.
        const auto tail = render(manager, 0.5);
        phrase.insert(phrase.end(), tail.begin(), tail.end());

        // The dry voice on one note for its pitch: source 1 alone (its detuned
        // partner would bias the measurement); with sync, source 2 is the master
        // that sets the pitch.
        ZefManager dry;
        dry.setSampleRate(rate);
        dry.setCurrentProgram(program);
        const bool synced = dry.getEditBuffer().parameters[5] != 0;
        dry.setParameter(ZefCoreParameters::forSource(ZefCoreParameters::outLevel, 1), 0);
        for (int g : {17, 18, 19, 20})
            dry.setGlobalParameter(g, 1.0f);
        dry.setGlobalParameter(ZefGlobals::analogDrift, 0.0f);
        dry.setGlobalParameter(ZefGlobals::vibratoDepth, 0.0f);
        send(dry, 0xB0, 2, 110);
        send(dry, 0x90, 60, 100);
        const auto settled = render(dry, 0.8);
        // Only the last 0.3 s, 14400 samples, is measured, which gives the note half a second to
        // settle.
        const std::vector<float> steady(settled.end() - static_cast<long>(0.3 * rate), settled.end());
        const auto edit = dry.getEditBuffer().parameters;
        const int freq = synced ? 31 : 0, fine = synced ? 32 : 1;
        // Fine tuning counts in hundredths of a semitone. With all three offsets at zero the note
        // is 60, nine semitones below 440 Hz, so 440 * 2^(-9/12) gives 261.6 Hz.
        const double semitones = 60 + edit[ZefCoreParameters::transpose] + edit[freq] + edit[fine] / 100.0;
        const double expected = 440.0 * std::pow(2.0, (semitones - 69.0) / 12.0);
        const double measured = SignalMeasure::autocorrelationFrequency(steady, rate);
        // Positive cents are sharp. Without a measured pitch the result is 9999, which fails the
        // 20 cent limit of a pitched program.
        const double cents = measured > 0 ? 1200.0 * std::log2(measured / expected) : 9999.0;

        std::printf("%-3d %-11s %8.1f %8.1f %8.3f %8.1f %9.1f\n", program, name.c_str(), decibels(loudest),
                    decibels(quietest), SignalMeasure::peak(phrase), measured, cents);

        EXPECT_TRUE(SignalMeasure::allFiniteAndNormal(phrase)) << name;
        EXPECT_GT(decibels(quietest), -30.0) << name << " is too quiet";
        EXPECT_LE(SignalMeasure::peak(phrase), 1.0) << name << " clips";
        if (unpitched.count(name) == 0)
        {
            EXPECT_LT(std::abs(cents), 20.0) << name << " plays " << measured << " Hz for " << expected;
        }
        // HasFailure looks at the whole test so far, so once one program has failed, the later
        // ones write their files too.
        if (HasFailure())
            SignalMeasure::writeDebugWav(phrase, rate, "factory-" + std::to_string(program));
    }
}

namespace
{
/** Whether a built-in program's loudness is meant to follow breath. */
struct BreathResponse
{
    int program;
    const char* name;
    bool followsBreath;
};

/** Every built-in program. A wind program follows breath: at least 12 dB
    between breath 20 and 120 on a held note. The pads keep their level within
    that (breath still colours their timbre). */
const BreathResponse breathResponses[] = {
    {0, "Wind Lead", true},  {1, "Brass", true},       {2, "Soft Horn", true},   {3, "Flute", true},
    {4, "Clarinet", true},   {5, "Oboe", true},        {6, "Tenor Sax", true},   {7, "Alto Sax", true},
    {8, "Trumpet", true},    {9, "Muted Tpt", true},   {10, "Sync Lead", true},  {11, "Fat Saw", true},
    {12, "PWM Lead", true},  {13, "Sqr Bass", true},   {14, "Synth Bass", true}, {15, "Sub Bass", true},
    {16, "Warm Pad", false}, {17, "Strings", false},   {18, "Choir Ahh", false}, {19, "Breathy", true},
    {20, "Wah Lead", true},  {21, "Res Sweep", true},  {22, "Hollow", true},     {23, "Bell Wind", true},
    {24, "Echo Lead", true}, {25, "Space Lead", true}, {26, "Glide Lead", true}, {27, "Bright Saw", true},
    {28, "Dark Reed", true}, {29, "Noise Perc", true}, {30, "Init", true},
};

/** Level through the whole chain of a note started at full breath and then
    held at the given breath, once the effects' tails of the loud start have
    died away. */
double heldLevel(int program, int breath)
{
    ZefManager manager;
    manager.setSampleRate(rate);
    manager.setCurrentProgram(program);
    send(manager, 0xB0, 2, 127);
    send(manager, 0x90, 60, 100);
    render(manager, 0.3);
    send(manager, 0xB0, 2, breath);
    const auto held = render(manager, 2.0);
    // The last quarter of the 2 s, 24000 samples, is measured, which leaves the effects 1.5 s to
    // fade.
    return SignalMeasure::rms(held.data() + held.size() * 3 / 4, held.size() / 4);
}
} // namespace

TEST(FactoryPrograms, WindProgramsFollowBreathAndPadsHoldTheirLevel)
{
    // A program added to the bank without a row in the table stops the build.
    static_assert(std::size(breathResponses) == ZefManager::numFactoryPrograms);
    std::printf("%-3s %-11s %10s %9s %9s\n", "#", "name", "breath 120", "breath 20", "range dB");
    const ZefManager names;
    for (const auto& expected : breathResponses)
    {
        // A row whose number and name disagree ends the test, since its expectation would be
        // applied to another program.
        ASSERT_EQ(names.getProgramName(expected.program), expected.name);
        const double loud = decibels(heldLevel(expected.program, 120));
        const double soft = decibels(heldLevel(expected.program, 20));
        const double range = loud - soft;
        std::printf("%-3d %-11s %10.1f %9.1f %9.1f\n", expected.program, expected.name, loud, soft, range);
        // 12 dB is a factor of about four in level. A wind program must get at least that much
        // louder with breath, while a pad may move either way by less.
        if (expected.followsBreath)
            EXPECT_GE(range, 12.0) << expected.name << " hardly follows breath";
        else
            EXPECT_LT(std::abs(range), 12.0) << expected.name << " should keep its level";
    }
}
