/*
 * Checks the voice core from the outside: tests build a ZefCore, drive it through setParameter and
 * setSampleRate, and compare its public members with reference numbers, without rendering audio.
 * Table-driven cases cover the parameter layout and the values that depend on the sample rate; the
 * remaining tests follow single interactions such as sync routing or breath smoothing. Each test
 * makes its own core, so no state passes between tests. Most of them attach no interpolator and
 * read target values; the tests that need ramps attach a ZefInterpolator and advance it by hand,
 * one tick per sample.
 */
#include "engine/voice/ZefCore.h"
#include "engine/dsp/ZefInterpolator.h"
#include "engine/voice/ZefCoreParameters.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// Reference values were computed with a short independent script from the
// formulas of the voice's set-up (double precision, exact functions).

TEST(ZefCoreParameters, NamesRangesAndDefaultsMatchTheProgramLayout)
{
    // One line of the expected parameter table. The blanks are counted apart from the name because
    // padding at the end of a literal is easy to miss or to lose in an editor.
    struct Row
    {
        int index;
        const char* name; // without its padding
        int trailingBlanks;
        int min, max, defaultValue;
    };
    // The two sources use the same sequence at different offsets. Oscillator entries 0 to 4
    // reappear at 31 to 35, and entries 10 to 30 reappear at 36 to 56, so S1 VCF RESO at 11 pairs
    // with S2 VCF RESO at 37. Defaults need not match: the two FINE entries, 1 and 32, start at 0
    // and -2.
    const Row rows[] = {
        {0, "OSC-1 FREQ", 2, -12, 24, 0},
        {1, "OSC-1 FINE", 2, -100, 100, 0},
        {2, "OSC-1 WAVE", 1, 0, 3, 0},
        {3, "PULSE WIDTH", 1, 0, 100, 0},
        {4, "OSC-EG DEPTH", 0, 0, 100, 0},
        {5, "SYNCHRONIZE", 1, 0, 1, 0},
        {6, "WAVE ENV FM", 1, 0, 100, 0},
        {7, "EXT BALANCE", 0, -100, 100, 100},
        {8, "EXT SRC", 0, 0, 2, 0},
        {9, "EXT GAIN", 4, -96, 12, 0},
        {10, "S1 VCF FREQ", 0, 0, 100, 0},
        {11, "S1 VCF RESO", 0, 0, 100, 0},
        {12, "S1 VCF OSC FM", 0, 0, 100, 0},
        {13, "S1 VCF KEY TRK", 0, 0, 100, 38},
        {14, "S1 VCF HPF", 0, 0, 100, 0},
        {15, "S1 VCF EG ATTACK", 0, 0, 100, 0},
        {16, "S1 VCF EG DECAY", 0, 0, 100, 50},
        {17, "S1 VCF EG SUSTN", 0, 0, 100, 0},
        {18, "S1 VCF EG RELEAS", 0, 0, 100, 0},
        {19, "S1 VCF EG DEPTH", 0, 0, 100, 0},
        {20, "S1 VCA EG ATTACK", 0, 0, 100, 0},
        {21, "S1 VCA EG DECAY", 0, 0, 100, 0},
        {22, "S1 VCA EG SUSTN", 0, 0, 100, 100},
        {23, "S1 VCA EG RELEAS", 0, 0, 100, 10},
        {24, "S1 VCA EG DEPTH", 0, 0, 100, 100},
        {25, "S1 OUT LEVEL", 0, 0, 100, 100},
        {26, "S1 BREATH VCO", 0, -100, 100, 0},
        {27, "S1 BREATH PWM", 0, -100, 100, 0},
        {28, "S1 BREATH VCF", 0, -100, 100, 72},
        {29, "S1 BREATH RESO", 0, -100, 100, 0},
        {30, "S1 BREATH VCA", 0, -100, 100, 100},
        {31, "OSC-2 FREQ", 2, -12, 24, 0},
        {32, "OSC-2 FINE", 2, -100, 100, -2},
        {33, "OSC-2 WAVE", 1, 0, 3, 0},
        {34, "PULSE WIDTH", 1, 0, 100, 20},
        {35, "OSC-EG DEPTH", 0, 0, 100, 0},
        {36, "S2 VCF FREQ", 0, 0, 100, 0},
        {37, "S2 VCF RESO", 0, 0, 100, 0},
        {38, "S2 VCF OSC FM", 0, 0, 100, 0},
        {39, "S2 VCF KEY TRK", 0, 0, 100, 38},
        {40, "S2 VCF HPF", 0, 0, 100, 0},
        {41, "S2 VCF EG ATTACK", 0, 0, 100, 0},
        {42, "S2 VCF EG DECAY", 0, 0, 100, 0},
        {43, "S2 VCF EG SUSTN", 0, 0, 100, 0},
        {44, "S2 VCF EG RELEAS", 0, 0, 100, 0},
        {45, "S2 VCF EG DEPTH", 0, 0, 100, 0},
        {46, "S2 VCA EG ATTACK", 0, 0, 100, 0},
        {47, "S2 VCA EG DECAY", 0, 0, 100, 0},
        {48, "S2 VCA EG SUSTN", 0, 0, 100, 100},
        {49, "S2 VCA EG RELEAS", 0, 0, 100, 10},
        {50, "S2 VCA EG DEPTH", 0, 0, 100, 100},
        {51, "S2 OUT LEVEL", 0, 0, 100, 100},
        {52, "S2 BREATH VCO", 0, -100, 100, 0},
        {53, "S2 BREATH PWM", 0, -100, 100, 0},
        {54, "S2 BREATH VCF", 0, -100, 100, 72},
        {55, "S2 BREATH RESO", 0, -100, 100, 0},
        {56, "S2 BREATH VCA", 0, -100, 100, 100},
        {57, "VIB VCO", 0, -100, 100, 10},
        {58, "VIB PWM", 0, -100, 100, 0},
        {59, "VIB VCF", 0, -100, 100, 0},
        {60, "VIB VCA", 0, -100, 100, 0},
        {61, "BEND DOWN WIDTH", 0, 0, 24, 2},
        {62, "EG TRIGGER", 0, 0, 1, 1},
        {63, "FILTER", 0, 0, 3, 0},
        {64, "CHORD PLAY", 0, 0, 1, 0},
        {65, "CHORD C", 0, 0, 15, 0},
        {66, "CHORD C#", 0, 0, 15, 0},
        {67, "CHORD D", 0, 0, 15, 0},
        {68, "CHORD D#", 0, 0, 15, 0},
        {69, "CHORD E", 0, 0, 15, 0},
        {70, "CHORD F", 0, 0, 15, 0},
        {71, "CHORD F#", 0, 0, 15, 0},
        {72, "CHORD G", 0, 0, 15, 0},
        {73, "CHORD G#", 0, 0, 15, 0},
        {74, "CHORD A", 0, 0, 15, 0},
        {75, "CHORD A#", 0, 0, 15, 0},
        {76, "CHORD B", 0, 0, 15, 0},
        {77, "BEND UP WIDTH", 0, 0, 24, 2},
        {78, "GLIDE MODE", 0, 0, 2, 1},
        {79, "GLIDE TIME", 0, 0, 100, 50},
        {80, "GLIDE MIN", 0, 0, 100, 1},
        {81, "TRANSPOSE", 0, -24, 24, 0},
        {82, "BR SMOOTH", 0, 0, 100, 0},
        {83, "BR SMOOTH MODE", 0, 0, 3, 0},
        {84, "START", 0, 0, 100, 0},
        {85, "LEGATO START", 0, 0, 100, 0},
        {86, "LEGATO XFADE", 0, 0, 100, 0},
        {87, "SF TRANSPOSE", 0, -24, 24, 0},
    };

    ZefCore core;
    // The 88 rows above plus 21 reserved slots make 109. This is an ASSERT because the loops below
    // read up to index 108 and would run past a shorter table.
    ASSERT_EQ(core.getNumberOfParameters(), 109);
    for (const auto& row : rows)
    {
        // Puts the padding back, so a missing or extra blank fails the comparison: EXT GAIN must
        // come back with four blanks, twelve characters in all.
        const std::string expected =
            std::string(row.name) + std::string(static_cast<size_t>(row.trailingBlanks), ' ');
        EXPECT_EQ(std::string(core.getParameterName(row.index)), expected) << row.index;
        EXPECT_EQ(core.getParameterMin(row.index), row.min) << row.index;
        EXPECT_EQ(core.getParameterMax(row.index), row.max) << row.index;
        EXPECT_EQ(core.getParameterDefault(row.index), row.defaultValue) << row.index;
    }
    // The reserved slots fill the end of the table, and their labels run 77 behind the index: k =
    // 0 is index 88, "Reserved 11", and k = 20 is index 108, "Reserved 31". Inserting a parameter
    // before them shifts this arithmetic.
    for (int k = 0; k <= 20; ++k)
    {
        const int index = 88 + k;
        EXPECT_EQ(std::string(core.getParameterName(index)), "Reserved " + std::to_string(11 + k));
        EXPECT_EQ(core.getParameterMin(index), 0);
        EXPECT_EQ(core.getParameterMax(index), 100);
        EXPECT_EQ(core.getParameterDefault(index), 0);
    }

    // A fresh voice reports 0 everywhere until a program is applied.
    for (int i = 0; i < 109; ++i)
        ASSERT_EQ(core.getParameter(i), 0) << i;
}

// Works in both directions: the listed parameters must return exactly these names, and the
// parameters outside the list must return null with a count of 0.
TEST(ZefCoreParameters, ValueNames)
{
    struct Row
    {
        int index;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {2, {"SAW", "TRI", "PWM", "S+T"}},
        {33, {"SAW", "TRI", "PWM", "S+T"}},
        {5, {"OFF", "ON"}},
        {64, {"OFF", "ON"}},
        {8, {"INPUT", "NOISE", "SOUNDFONT"}},
        {62, {"SINGLE", "MULTI"}},
        {78, {"OFF", "VARI", "FIXED"}},
        {83, {"GLOBAL", "LPF", "LINEAR", "RER"}},
    };
    ZefCore core;
    int withNames = 0;
    for (const auto& row : rows)
    {
        // Starts at a value no list can have, so a call that leaves the count unwritten is caught.
        int count = -1;
        const char* const* names = core.getParameterValueStringArray(row.index, count);
        // The pointer and the count are ASSERTs because the loop below dereferences names[i] and
        // indexes row.names with the same i.
        ASSERT_NE(names, nullptr) << row.index;
        ASSERT_EQ(count, static_cast<int>(row.names.size())) << row.index;
        for (int i = 0; i < count; ++i)
            EXPECT_STREQ(names[i], row.names[static_cast<size_t>(i)].c_str()) << row.index;
    }
    // Goes over the whole table again instead of the rows, so a parameter that gained names
    // without being listed here raises the total.
    for (int i = 0; i < 109; ++i)
    {
        int count = -1;
        if (core.getParameterValueStringArray(i, count) != nullptr)
            ++withNames;
        else
            EXPECT_EQ(count, 0) << i;
    }
    EXPECT_EQ(withNames, 8); // FILTER (63) has four settings but no names
}

// The change flag depends on the stored value after clamping, not on the value passed in. Setting
// 40 stores 24 and raises the flag; setting 99 clamps to 24 again, equals what is stored and
// leaves the flag down.
TEST(ZefCore, SetParameterClampsStoresAndFlagsOnlyChanges)
{
    ZefCore core;
    // Cleared first so that the flag read below can only come from the call under test.
    core.changedFlag = 0;
    core.setParameter(0, 40, 0);
    EXPECT_EQ(core.getParameter(0), 24);
    EXPECT_EQ(core.changedFlag, 1);
    core.changedFlag = 0;
    core.setParameter(0, 99, 0); // clamps to the same stored value
    EXPECT_EQ(core.changedFlag, 0);
    core.setParameter(9, -200, 0);
    EXPECT_EQ(core.getParameter(9), -96);
    core.setParameter(70, 9, 0); // chord table: stored only
    EXPECT_EQ(core.getParameter(70), 9);
    core.setParameter(200, 5, 0); // outside the table: ignored
    core.setParameter(-1, 5, 0);
    EXPECT_EQ(core.getParameterName(-1), std::string());
}

// Pins what a voice holds before any program or sample rate reaches it. A changed default in the
// constructor shows up here first.
TEST(ZefCore, ConstructionState)
{
    ZefCore core;
    EXPECT_EQ(core.sampleRate, 44100.0);
    // Half a second at the initial rate: 44100 / 2 = 22050 samples.
    EXPECT_EQ(core.silenceHold, 22050);
    EXPECT_EQ(core.oversampling, 4);
    EXPECT_EQ(core.glideTickPeriod, 8);
    // One more than the period. The same period + 1 relation is what a rate change keeps when it
    // rescales a counter of 9 to 10.
    EXPECT_EQ(core.glideTickCounter, 9);
    EXPECT_EQ(core.glideNote, 60.0f);
    EXPECT_EQ(core.hpfRange.low, 50);
    EXPECT_EQ(core.hpfRange.high, 3500);
    // The active pair is a pointer to one of two sets of members, so later changes to the global
    // time are seen through it without copying. It starts on the global set, which matches BR
    // SMOOTH MODE 0.
    EXPECT_EQ(core.activeSmoothingTime, &core.globalSmoothingTime);
    EXPECT_FLOAT_EQ(core.programSmoothingTime, 0.018f);

    // Entry k is the frequency ratio of k cents, 2^(k / 1200). Entry 50 is 2^(1/24) = 1.0293, half
    // a semitone, and entry 99 stops one cent short of the full semitone ratio 1.0595.
    EXPECT_FLOAT_EQ(core.fineTuneTable[0], 1.0f);
    EXPECT_FLOAT_EQ(core.fineTuneTable[1], 1.0005777895f);
    EXPECT_FLOAT_EQ(core.fineTuneTable[50], 1.0293022366f);
    EXPECT_FLOAT_EQ(core.fineTuneTable[99], 1.0588513012f);

    // The oscillators read the voice's own members; OSC-2 runs 0.22 ahead.
    EXPECT_EQ(core.vco.sawGainInput[1], &core.sawGain[1]);
    // Addresses are compared here, not values: the oscillator must point at this very core's
    // members, or later gain and width changes would never reach it.
    EXPECT_EQ(core.vco.pulseGainInput[0], &core.pulseLevel[0]);
    EXPECT_EQ(core.vco.pulseWidthInput[0], &core.pulseShape[0]);
    EXPECT_EQ(core.vco.triangleGainInput[0], &core.triangleGain[0]);
    EXPECT_EQ(core.vco.phaseOffset[0], 0.0f);
    EXPECT_EQ(core.vco.phaseOffset[1], 0.22f);

    // Decimation low-passes at 44.1 kHz and 20 kHz until the first rate.
    EXPECT_NEAR(core.decimationLpf[0].a0, 0.855638f, 1e-5f);
    EXPECT_NEAR(core.decimationLpf[1].b1, 1.674254f, 1e-5f);
    EXPECT_NEAR(core.decimationLpf[1].b2, 0.748297f, 1e-5f);

    // The pan flute is the wave that plays.
    ASSERT_NE(core.currentPcm, nullptr);
    // The wave list owns the object and currentPcm only points into it, so the pointer is valid no
    // longer than that list entry.
    EXPECT_EQ(core.currentPcm, core.pcmWaves[0].get());
    EXPECT_EQ(core.currentPcm->length, 59028);
    EXPECT_EQ(core.currentPcm->rootKey, 72);
    EXPECT_FLOAT_EQ(core.currentPcm->fadeIn, 0.001f);
    EXPECT_FLOAT_EQ(core.pcmWaves[3]->fadeOut, 0.05f);

    // This is the wiring before SYNCHRONIZE has been applied. Setting that parameter to 0 links
    // buffer 4 to buffer 0 instead of 2, while buffer 5 stays on 3.
    EXPECT_EQ(core.scopeBuffers[4].triggerSource.load(), &core.scopeBuffers[2]);
    EXPECT_EQ(core.scopeBuffers[5].triggerSource.load(), &core.scopeBuffers[3]);
    EXPECT_FLOAT_EQ(core.scopeBuffers[0].note.load(), 69.0f);
}

namespace
{
// Expected results of one setSampleRate call at the default oversampling of 4. The table below
// fills the fields by position, so a field added or moved here needs the same change in both rows.
struct RateValues
{
    double rate;
    // The first two are durations in samples: half a second and 20 ms, so 22050 and 882 at 44.1
    // kHz. The tick period is a whole number, 8 or 9, and the scale below makes up for its
    // rounding.
    int silenceHold, idleThreshold, glideTickPeriod;
    // Equals period x 48000 / (9 x rate), which is 1 for period 9 at 48 kHz. At 44.1 kHz it is 8 x
    // 48000 / (9 x 44100) = 0.9675, because a tick there is slightly shorter.
    double glideTickScale;
    // Cycles per oversampled sample. Note 69 at 44.1 kHz gives 440 / (4 x 44100) = 0.0024943.
    float increment69, increment0, increment127;
    // For these high-passes g = (1 + a) / 2, so the two arrays must be edited together: (1 +
    // 0.9999485) / 2 = 0.9999742. The vibrato pair follows the same relation.
    float envFmA[3], envFmG[3];
    float pulseWidthCoef, pulseLevelCoef;
    float vibratoA, vibratoG, vibratoSmoothing;
    float globalBreathCoef; // global time 0.11 s
    // The three numbers satisfy a0 = (1 + b1 + b2) / 4; at 44.1 kHz that is (1 - 1.14079 +
    // 0.50737) / 4 = 0.09164. Changing one of them alone breaks the relation.
    float decimationA0, decimationB1, decimationB2;
    float ladderPoleA4;
    float bandPassB0, bandPassC1;
};

// Kept in double-precision digits and rounded to float on storage, which is why most checks
// against them allow a small tolerance.
const RateValues rateValues[] = {
    {44100.0,
     22050,
     882,
     8,
     0.9674981103552531,
     0.002494331065759637f,
     4.634806641521376e-05f,
     0.07111028317129238f,
     {0.9999484655663394f, 0.9999433122797244f, 0.9997581547159647f},
     {0.9999742327831697f, 0.9999716561398622f, 0.9998790773579824f},
     0.9994107628006401f,
     0.9941232275031557f,
     0.9997150888764174f,
     0.9998575444382087f,
     0.9976451335872099f,
     0.997858983006956f,
     0.09164449921825896f,
     -1.1407875842229454f,
     0.5073655810959812f,
     0.9844501436024162f,
     0.01225453456271127f,
     1.970480397738369f},
    {48000.0,
     24000,
     960,
     9,
     1.0,
     0.0022916666666666667f,
     4.258228601897764e-05f,
     0.06533257266362487f,
     {0.9999526526399503f, 0.9999479180370575f, 0.9997778024623784f},
     {0.999976326319975f, 0.9999739590185288f, 0.9998889012311892f},
     0.9994586253613486f,
     0.9945994234836332f,
     0.9997382348756805f,
     0.9998691174378402f,
     0.997836259329798f,
     0.9980327694129756f,
     0.07921255558707285f,
     -1.2164444497980702f,
     0.5332946721463616f,
     0.9857044482314238f,
     0.011270060323115907f,
     1.9732259859594898f},
};
} // namespace

// A fresh core per rate keeps values computed for 44.1 kHz from hiding a member that the 48 kHz
// call failed to update.
TEST(ZefCore, SetSampleRateRebuildsEveryRateDependentValue)
{
    for (const auto& e : rateValues)
    {
        ZefCore core;
        // A nonzero start makes the reset visible; a countdown already at 0 would pass even if
        // setSampleRate never touched it.
        core.silenceCountdown = 17;
        core.changedFlag = 0;
        core.setSampleRate(e.rate);
        SCOPED_TRACE(e.rate);

        EXPECT_EQ(core.changedFlag, 1);
        EXPECT_EQ(core.sampleRate, e.rate);
        EXPECT_EQ(core.oversampling, 4);
        EXPECT_EQ(core.silenceCountdown, 0);
        EXPECT_EQ(core.silenceHold, e.silenceHold);
        EXPECT_EQ(core.idleThreshold, e.idleThreshold);
        EXPECT_FLOAT_EQ(core.noteIncrement[69], e.increment69);
        EXPECT_FLOAT_EQ(core.noteIncrement[0], e.increment0);
        EXPECT_FLOAT_EQ(core.noteIncrement[127], e.increment127);
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(core.envFmHpf[k].a, e.envFmA[k], 1e-7f) << k;
            EXPECT_NEAR(core.envFmHpf[k].g, e.envFmG[k], 1e-7f) << k;
        }
        EXPECT_NEAR(core.pulseWidthSmoothCoef, e.pulseWidthCoef, 1e-7f);
        EXPECT_NEAR(core.pulseLevelSmoothCoef, e.pulseLevelCoef, 1e-7f);
        EXPECT_NEAR(core.vibratoHpfA, e.vibratoA, 1e-7f);
        EXPECT_NEAR(core.vibratoHpfG, e.vibratoG, 1e-7f);
        // Compared exactly, since the stored negative must be the same number with its sign
        // flipped, not a separately rounded result.
        EXPECT_EQ(core.vibratoHpfMinusG, -core.vibratoHpfG);
        EXPECT_NEAR(core.vibratoSmoothingCoef, e.vibratoSmoothing, 1e-7f);
        EXPECT_NEAR(core.globalSmoothingCoef, e.globalBreathCoef, 1e-7f);

        EXPECT_EQ(core.glideTickPeriod, e.glideTickPeriod);
        EXPECT_DOUBLE_EQ(core.glideTickScale, e.glideTickScale);
        EXPECT_FLOAT_EQ(core.glideTickScaleF, static_cast<float>(e.glideTickScale));
        // The envelope control holds its own copy of the period. If it were not refreshed with the
        // core's, envelopes and glide would tick at different speeds after a rate change.
        EXPECT_EQ(core.egControl.tickPeriod, e.glideTickPeriod);
        // Zero limits differ from the 50 and 3500 that construction puts in hpfRange, so after a
        // rate change the applied range no longer matches it.
        EXPECT_EQ(core.appliedHpfRange, (ZefCore::HpfRange{0, 0}));
        EXPECT_EQ(core.pcmSampleRate, static_cast<float>(e.rate));

        for (const auto& lowPass : core.decimationLpf)
        {
            // Decimation runs on the oversampled signal, so its filters are designed for 4 x 44100
            // = 176400 Hz and not for the output rate.
            EXPECT_EQ(lowPass.rate, 4 * e.rate);
            EXPECT_NEAR(lowPass.a0, e.decimationA0, 1e-6f);
            EXPECT_NEAR(lowPass.b1, e.decimationB1, 1e-6f);
            EXPECT_NEAR(lowPass.b2, e.decimationB2, 1e-6f);
        }
        // The index works out to 93, which is 24 above note 69. The entry is exp(-2 pi 440 / (4 x
        // rate)), or 0.98445 at 44.1 kHz.
        EXPECT_NEAR(core.ladderPole[93 + 24 - 24], e.ladderPoleA4, 1e-6f);
        // The entry after 172 repeats it, so reading one place further gives the same pole.
        EXPECT_EQ(core.ladderPole[173], core.ladderPole[172]);

        // The voice filter's band-pass follows the rate too (500 Hz, 0.5 octave).
        EXPECT_EQ(core.filter.rate, e.rate);
        EXPECT_NEAR(core.filter.bpB0, e.bandPassB0, 1e-6f);
        EXPECT_NEAR(core.filter.bpC1, e.bandPassC1, 1e-6f);

        for (const auto& buffer : core.scopeBuffers)
        {
            EXPECT_EQ(buffer.sampleRate.load(), static_cast<float>(e.rate));
            EXPECT_FLOAT_EQ(buffer.dcCoefficient, 1.0f - 16.0f / static_cast<float>(e.rate));
        }
    }
}

// A requested oversampling takes effect in the next setSampleRate call, which must then rebuild
// increments and filters together. At 16 times 44.1 kHz the increment of note 69 falls to 440 /
// 705600 = 0.00062358.
TEST(ZefCore, AccuracyAndRateChangesKeepTheClocksInStep)
{
    ZefCore core;
    core.requestedOversampling = 16;
    core.setSampleRate(44100.0);
    EXPECT_EQ(core.oversampling, 16);
    EXPECT_FLOAT_EQ(core.noteIncrement[69], static_cast<float>(440.0 / (16 * 44100.0)));
    EXPECT_EQ(core.decimationLpf[0].rate, 16 * 44100.0);

    // Counter 9 of period 8 becomes lround(8 * 9 / 8) + 1 of period 9.
    core.glideTickCounter = 9;
    core.setSampleRate(48000.0);
    EXPECT_EQ(core.glideTickCounter, 10);
    EXPECT_EQ(core.glideTickPeriod, 9);

    // A very low rate still ticks every block.
    core.setSampleRate(4000.0);
    // In proportion to 9 at 48 kHz this rate would want 0.75, and a period of 0 could not tick, so
    // 1 is the least. The tick is then longer than nominal, which the scale of 1.333 below
    // records.
    EXPECT_EQ(core.glideTickPeriod, 1);
    EXPECT_DOUBLE_EQ(core.glideTickScale, 16.0 / 12.0);
}

// Sets one parameter per fresh core and reads back the member it drives, at two rates. Equal
// numbers in both columns state that the value must not depend on the rate; the high-pass and
// smoothing coefficients are the ones that differ.
TEST(ZefCore, ParametersSetTheVoiceMembersAtBothRates)
{
    struct Case
    {
        int index;
        int value;
        // A function instead of a member pointer, because some cases read nested objects or fold
        // several members into one number.
        std::function<float(const ZefCore&)> member;
        float at44100;
        float at48000;
    };
    using C = const ZefCore&;
    // Worked examples: OUT LEVEL 45 gives (44 / 88)^2 = 0.25; RESO 75 gives 0.81 + 0.19 x (25 /
    // 50)^2 = 0.8575; HPF 50 cuts at 5 + 345 x 0.125 = 48.125 Hz; BR SMOOTH 30 is 60 ms, with
    // coefficient 2^(-15 / (44100 x 0.06)) = 0.99608. The wave cases add saw + 10 x triangle + PWM
    // flag, so S+T is 0.4 + 10 x 0.5 = 5.4 and PWM is 1 from the flag alone.
    const Case cases[] = {
        // OUT LEVEL: ((min(v, 89) - 1) / 88)^2, 0 below 1.
        {25, 0, [](C c) { return c.outLevel[0]; }, 0.0f, 0.0f},
        {25, 1, [](C c) { return c.outLevel[0]; }, 0.0f, 0.0f},
        {25, 45, [](C c) { return c.outLevel[0]; }, 0.25f, 0.25f},
        {51, 50, [](C c) { return c.outLevel[1]; }, 0.3100464876f, 0.3100464876f},
        {51, 89, [](C c) { return c.outLevel[1]; }, 1.0f, 1.0f},
        {51, 100, [](C c) { return c.outLevel[1]; }, 1.0f, 1.0f},
        // RESO: linear to 0.81 at 50, then a square law to 1.
        {11, 50, [](C c) { return c.resonance[0]; }, 0.81f, 0.81f},
        {11, 51, [](C c) { return c.resonance[0]; }, 0.810076f, 0.810076f},
        {37, 75, [](C c) { return c.resonance[1]; }, 0.8575f, 0.8575f},
        {37, 100, [](C c) { return c.resonance[1]; }, 1.0f, 1.0f},
        {37, 25, [](C c) { return c.resonance[1]; }, 0.405f, 0.405f},
        {37, 64, [](C c) { return c.resonanceValue[1]; }, 64.0f, 64.0f},
        // HPF: 5 Hz + 345 Hz x (v / 100)^3, first-order high-pass at the output rate.
        {14, 0, [](C c) { return c.hpfA[0]; }, 0.9992878743f, 0.9993457156f},
        {14, 50, [](C c) { return c.hpfA[0]; }, 0.9931667492f, 0.9937202114f},
        {40, 100, [](C c) { return c.hpfA[1]; }, 0.9513367008f, 0.9552034458f},
        {40, 100, [](C c) { return c.hpfG[1]; }, 0.9756683504f, 0.9776017229f},
        {40, 100, [](C c) { return c.hpfMinusG[1]; }, -0.9756683504f, -0.9776017229f},
        // EXT GAIN in dB, EXT BALANCE, WAVE ENV FM.
        {9, 0, [](C c) { return c.extGain; }, 1.0f, 1.0f},
        {9, -96, [](C c) { return c.extGain; }, 1.584893192e-05f, 1.584893192e-05f},
        {9, 12, [](C c) { return c.extGain; }, 3.981071706f, 3.981071706f},
        {9, -6, [](C c) { return c.extGain; }, 0.5011872336f, 0.5011872336f},
        {7, -100, [](C c) { return c.extBalance; }, 0.0f, 0.0f},
        {7, 0, [](C c) { return c.extBalance; }, 0.5f, 0.5f},
        {6, 37, [](C c) { return c.waveEnvFm; }, 0.37f, 0.37f},
        // EXT SRC: one-hot.
        {8, 2, [](C c) { return c.soundFontSelect; }, 1.0f, 1.0f},
        {8, 2, [](C c) { return c.inputSelect + c.noiseSelect; }, 0.0f, 0.0f},
        {8, 1, [](C c) { return c.noiseSelect; }, 1.0f, 1.0f},
        // BR SMOOTH: 2 ms per step within 0.1 ms .. 1 s, coefficient at the output rate.
        {82, 0, [](C c) { return c.programSmoothingTime; }, 0.0001f, 0.0001f},
        {82, 0, [](C c) { return c.programSmoothingCoef; }, 0.0946429895f, 0.1146255054f},
        {82, 30, [](C c) { return c.programSmoothingCoef; }, 0.9960783042f, 0.9963963672f},
        {82, 100, [](C c) { return c.programSmoothingTime; }, 0.2f, 0.2f},
        {82, 100, [](C c) { return c.programSmoothingCoef; }, 0.9988218728f, 0.9989175438f},
        // Knob tables and plain scalings.
        {10, 0, [](C c) { return c.vcfNote[0]; }, 6.6f, 6.6f},
        {10, 50, [](C c) { return c.vcfNote[0]; }, 86.0f, 86.0f},
        {36, 100, [](C c) { return c.vcfNote[1]; }, 143.0f, 143.0f},
        {36, 73, [](C c) { return c.vcfNote[1]; }, 110.0f, 110.0f},
        {12, 40, [](C c) { return c.vcfOscFm[0]; }, 0.4f, 0.4f},
        {39, 38, [](C c) { return c.keyTrack[1]; }, 0.38f, 0.38f},
        {3, 45, [](C c) { return c.pulseWidth[0]; }, 0.45f, 0.45f},
        {34, 20, [](C c) { return c.pulseWidth[1]; }, 0.2f, 0.2f},
        {26, -100, [](C c) { return c.breathToVco[0]; }, -1.0f, -1.0f},
        {27, 30, [](C c) { return c.breathToPwm[0]; }, 0.3f, 0.3f},
        {54, 72, [](C c) { return c.breathToVcf[1]; }, 0.72f, 0.72f},
        {55, -5, [](C c) { return c.breathToReso[1]; }, -0.05f, -0.05f},
        {56, 100, [](C c) { return c.breathToVca[1]; }, 1.0f, 1.0f},
        {57, 10, [](C c) { return c.vibToVco; }, 0.1f, 0.1f},
        {58, -20, [](C c) { return c.vibToPwm; }, -0.2f, -0.2f},
        {59, 55, [](C c) { return c.vibToVcf; }, 0.55f, 0.55f},
        {60, -100, [](C c) { return c.vibToVca; }, -1.0f, -1.0f},
        {61, 12, [](C c) { return c.bendDownWidth; }, 12.0f, 12.0f},
        {77, 7, [](C c) { return c.bendUpWidth; }, 7.0f, 7.0f},
        {62, 1, [](C c) { return static_cast<float>(c.multiTrigger); }, 1.0f, 1.0f},
        {63, 3, [](C c) { return static_cast<float>(c.filter.type); }, 3.0f, 3.0f},
        {78, 2, [](C c) { return static_cast<float>(c.glideMode); }, 2.0f, 2.0f},
        {79, 50, [](C c) { return c.glideTime; }, 0.5f, 0.5f},
        {80, 1, [](C c) { return c.glideMin; }, 0.01f, 0.01f},
        {81, -24, [](C c) { return c.transpose; }, -24.0f, -24.0f},
        // Envelope settings arrive unscaled in the envelope control.
        {15, 33, [](C c) { return static_cast<float>(c.egControl.source[0].vcf.attack); }, 33.0f, 33.0f},
        {44, 61, [](C c) { return static_cast<float>(c.egControl.source[1].vcf.release); }, 61.0f, 61.0f},
        {48, 100, [](C c) { return static_cast<float>(c.egControl.source[1].vca.sustain); }, 100.0f, 100.0f},
        {21, 9, [](C c) { return static_cast<float>(c.egControl.source[0].vca.decay); }, 9.0f, 9.0f},
        {19, 70, [](C c) { return static_cast<float>(c.egControl.inputs[0].vcfEgDepth); }, 70.0f, 70.0f},
        {50, 42, [](C c) { return static_cast<float>(c.egControl.inputs[1].vcaEgDepth); }, 42.0f, 42.0f},
        {35, 5, [](C c) { return static_cast<float>(c.egControl.inputs[1].oscEgDepth); }, 5.0f, 5.0f},
        // Waves: saw and triangle targets, PWM flag.
        {2, 3, [](C c) { return c.sawGainTarget[0] + 10.0f * c.triangleGainTarget[0]; }, 5.4f, 5.4f},
        {33, 1, [](C c) { return c.sawGainTarget[1] + 10.0f * c.triangleGainTarget[1]; }, 5.0f, 5.0f},
        {33, 2, [](C c) { return c.sawGainTarget[1] + 10.0f * c.triangleGainTarget[1] + c.pwmWave[1]; }, 1.0f,
         1.0f},
        {2, 0, [](C c) { return c.sawGainTarget[0] + 10.0f * c.triangleGainTarget[0] + c.pwmWave[0]; }, 0.4f,
         0.4f},
        {5, 1, [](C c) { return static_cast<float>(c.syncEnabled + c.vco.syncEnabled); }, 2.0f, 2.0f},
    };

    for (const double rate : {44100.0, 48000.0})
    {
        for (const auto& c : cases)
        {
            ZefCore core;
            core.setSampleRate(rate);
            core.setParameter(c.index, c.value, 0);
            const float expected = rate == 44100.0 ? c.at44100 : c.at48000;
            // The tolerance is relative, because expected values run from about 0.00002 to 143;
            // the small constant leaves some room where the expected value is 0.
            EXPECT_NEAR(c.member(core), expected, std::abs(expected) * 2e-6f + 1e-9f)
                << "parameter " << c.index << " = " << c.value << " at " << rate;
        }
    }
}

TEST(ZefCore, SetSampleRateDoesNotAllocate)
{
    // The per-sample loop re-runs the set-up on the audio thread when the
    // accuracy changes.
    ZefInterpolator ramps;
    // Declared after the ramps so that it is destroyed before them; the core keeps a pointer to
    // the interpolator.
    ZefCore core;
    core.setInterpolator(&ramps);
    ramps.tick(); // this thread now owns the ramps, as the audio thread does
    // A first call before counting starts, so that only repeated set-ups are measured.
    core.setSampleRate(44100.0);

    {
        // Shows that the counter registers a real allocation. Without this, a counter that never
        // counts would let the check below pass. The scope ends the probe before the real
        // measurement begins.
        AllocationCounter probe; // the counter itself sees allocations
        auto probeValue = std::make_unique<int>(1);
        EXPECT_EQ(probe.count(), 1);
    }

    // Covers a rise to 64 times, a return to 4 and a new rate, so growing and shrinking the
    // oversampling must both work in storage that already exists.
    AllocationCounter allocations;
    core.requestedOversampling = 64;
    core.setSampleRate(44100.0);
    core.requestedOversampling = 4;
    core.setSampleRate(96000.0);
    EXPECT_EQ(allocations.count(), 0);
}

// The offset is in semitones, FREQ + FINE / 100: 7 - 0.50 = 6.5 for source 1 and -12 + 1.00 = -11
// for source 2. Either parameter must recompute the sum from both stored values, whichever arrives
// first.
TEST(ZefCore, FrequencyAndFineOfEachSourceCombine)
{
    ZefCore core;
    core.setParameter(0, 7, 0);
    core.setParameter(1, -50, 0);
    core.setParameter(31, -12, 0);
    core.setParameter(32, 100, 0);
    EXPECT_FLOAT_EQ(core.oscOffset[0], 6.5f);
    EXPECT_FLOAT_EQ(core.oscOffset[1], -11.0f);
    core.setParameter(0, 0, 0); // FINE stays as stored
    EXPECT_FLOAT_EQ(core.oscOffset[0], -0.5f);
}

// A ramped parameter has two members: the target, which jumps at once, and the ramped value, which
// moves only with the interpolator's ticks. Durations turn into ticks at the initial 44.1 kHz, so
// 0.01 s is 441 and 0.1 s is 4410.
TEST(ZefCore, RampedValuesGlideAndRateChangesReapplyThem)
{
    ZefInterpolator ramps;
    ZefCore core;
    core.setInterpolator(&ramps);
    EXPECT_EQ(core.filter.interpolator, &ramps);

    core.setParameter(7, -100, 0); // EXT BALANCE 1 -> 0 over 0.1 s
    core.setParameter(2, 1, 0);    // TRI: saw 0 -> 0 and triangle 0 -> 0.5 in 0.01 s
    EXPECT_EQ(core.extBalance, 0.0f);
    EXPECT_EQ(core.extBalanceRamped, 1.0f);
    // After 441 ticks the triangle ramp is complete, while the balance has covered a tenth of its
    // way: 1 - 441 / 4410 = 0.9.
    for (int n = 0; n < 441; ++n)
        ramps.tick();
    // Compared exactly: a finished ramp must land on its target and not merely close to it. The
    // same holds for the balance reaching 0 below.
    EXPECT_EQ(core.triangleGain[0], 0.5f);
    EXPECT_NEAR(core.extBalanceRamped, 0.9f, 1e-4f);
    for (int n = 441; n < 4410; ++n)
        ramps.tick();
    EXPECT_EQ(core.extBalanceRamped, 0.0f);

    // A source change crossfades.
    core.setParameter(8, 2, 0);
    // Half of the 4410 ticks, where the old and the new source both stand at 0.5. The two gains
    // move in opposite directions over the same time, so their sum stays at 1.
    for (int n = 0; n < 2205; ++n)
        ramps.tick();
    EXPECT_NEAR(core.inputSelectRamped, 0.5f, 1e-4f);
    EXPECT_NEAR(core.soundFontSelectRamped, 0.5f, 1e-4f);
    for (int n = 2205; n < 4410; ++n)
        ramps.tick();
    EXPECT_EQ(core.soundFontSelectRamped, 1.0f);

    // A rate change re-applies the stored values with the new rate.
    core.setParameter(82, 30, 0);
    core.setParameter(14, 100, 0);
    // Only the rate is set here. The new coefficients must come from the stored knob values 30 and
    // 100, and are the same numbers the 48 kHz column expects for these settings.
    core.setSampleRate(48000.0);
    EXPECT_NEAR(core.programSmoothingCoef, 0.9963963672f, 1e-7f);
    EXPECT_NEAR(core.hpfA[0], 0.9552034458f, 1e-7f);
    EXPECT_EQ(core.soundFontSelect, 1.0f);
    EXPECT_EQ(core.getParameter(8), 2);
}

// Selecting a mode moves the active time and coefficient pointers together; if only one moved, the
// time of one set would be paired with the coefficient of the other.
TEST(ZefCore, BreathSmoothingSourcesAndSyncRouting)
{
    ZefCore core;
    core.setParameter(83, 2, 0); // LINEAR: the program's pair
    EXPECT_EQ(core.smoothingMode, 2);
    EXPECT_EQ(core.activeSmoothingTime, &core.programSmoothingTime);
    EXPECT_EQ(core.activeSmoothingCoef, &core.programSmoothingCoef);
    core.setParameter(83, 0, 0); // GLOBAL
    EXPECT_EQ(core.activeSmoothingTime, &core.globalSmoothingTime);
    EXPECT_EQ(core.activeSmoothingCoef, &core.globalSmoothingCoef);

    // Global time: the same rule with an upper limit of 0.2 s.
    core.setGlobalBreathSmoothing(100.0f);
    EXPECT_FLOAT_EQ(core.globalSmoothingTime, 0.2f);
    EXPECT_NEAR(core.globalSmoothingCoef, 0.9988218728f, 1e-7f);
    core.setGlobalBreathSmoothing(0.0f);
    EXPECT_FLOAT_EQ(core.globalSmoothingTime, 0.0001f);

    // Sync on: source 1's displays follow the master oscillator (buffer 1).
    core.pcmSyncRequest = 1;
    core.setParameter(5, 1, 0);
    for (int b : {0, 2, 4})
        EXPECT_EQ(core.scopeBuffers[static_cast<size_t>(b)].triggerSource.load(), &core.scopeBuffers[1]) << b;
    EXPECT_EQ(core.pcmSyncRequest, 1);
    core.setParameter(5, 0, 0);
    // With no trigger source a buffer goes by its own zero crossings. Buffer 0 therefore leads
    // again, and 2 and 4 follow it.
    EXPECT_EQ(core.scopeBuffers[0].triggerSource.load(), nullptr);
    EXPECT_EQ(core.scopeBuffers[2].triggerSource.load(), &core.scopeBuffers[0]);
    EXPECT_EQ(core.scopeBuffers[4].triggerSource.load(), &core.scopeBuffers[0]);
    EXPECT_EQ(core.scopeBuffers[5].triggerSource.load(), &core.scopeBuffers[3]);
    EXPECT_EQ(core.pcmSyncRequest, 0);
    EXPECT_EQ(core.vco.syncEnabled, 0);
}

TEST(ZefCore, VibratoCoefficientsFollowTheGlobals)
{
    ZefCore core;
    // The globals are plain members, and writing them alone changes no coefficient; calcVibHpf
    // derives both from them.
    core.vibratoReturnSpeed = 1.4f;
    core.vibratoSmoothingTime = 0.11f;
    // The rate comes in as an argument. The core itself is still at its initial 44.1 kHz, so these
    // results show that the argument is what counts.
    core.calcVibHpf(48000.0);
    // tan(pi 1.4 / 48000) and 2^(-15 / (48000 x 0.11)).
    EXPECT_NEAR(core.vibratoHpfA, 0.9998167572f, 1e-7f);
    // The exponent is 15 / 5280 = 0.002841, and 2 to its negative is 0.99803. The global breath
    // coefficient for 0.11 s at 48 kHz follows the same formula and has the same value.
    EXPECT_NEAR(core.vibratoSmoothingCoef, 0.9980327694f, 1e-7f);
}
